/*
 * Walks the bytes one UTF-8 sequence at a time. Each well-formed sequence is copied as it is,
 * unless its code point is a control character, in which case it becomes an escape. Each byte that
 * starts no well-formed sequence becomes one U+FFFD.
 */
#include "platform/visible_text.h"

#include <cstdint>

#include "platform/utf8.h"

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

void AppendHexEscapes(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : bytes) {
    const auto byte = static_cast<uint8_t>(c);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
  }
}

void AppendControlEscape(std::string& out, uint32_t code, std::string_view sequence) {
  if (code == '\n') {
    out += "\\n";
  } else if (code == '\r') {
    out += "\\r";
  } else if (code == '\t') {
    out += "\\t";
  } else {
    AppendHexEscapes(out, sequence);
  }
}

std::string VisibleText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t at = 0; at < bytes.size();) {
    uint32_t code = 0;
    const size_t length = Utf8SequenceLength(bytes, at, code);
    if (length == 0) {
      out += kReplacement;
      // Only the lead byte is skipped, so a sequence cut short yields one replacement per byte:
      // "\xE2\x82" at the end gives two U+FFFD, because the second byte is then read as a lead and
      // fails too.
      ++at;
      continue;
    }
    const std::string_view sequence = bytes.substr(at, length);
    if (IsControlCharacter(code))
      AppendControlEscape(out, code, sequence);
    else
      out.append(sequence);
    at += length;
  }
  return out;
}
