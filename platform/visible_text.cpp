#include "platform/visible_text.h"

#include <cstdint>

#include "platform/utf8.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

void AppendCodePoint(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::string VisibleText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<uint8_t>(bytes[at]);
    if (byte < 0x20) {
      AppendCodePoint(out, 0x2400 + byte);
      ++at;
    } else if (byte == 0x7F) {
      AppendCodePoint(out, 0x2421);
      ++at;
    } else if (byte < 0x80) {
      out += static_cast<char>(byte);
      ++at;
    } else {
      uint32_t code = 0;
      const size_t length = Utf8SequenceLength(bytes, at, code);
      if (length == 0) {
        out += kReplacement;
        ++at;
      } else if (code >= 0x80 && code < 0xA0) {
        // C1 controls are escape sequences to some terminals too.
        out += kReplacement;
        at += length;
      } else {
        out.append(bytes.substr(at, length));
        at += length;
      }
    }
  }
  return out;
}
