/*
 * Escapes text for printing on a terminal and measures its width in columns. TerminalText walks
 * UTF-8 sequences, hex-escaping malformed bytes, doubling backslashes and escaping control
 * characters. Quoted wraps the result of TerminalText in quotes. DisplayWidth sums wcwidth over
 * the sequences under a C.UTF-8 locale.
 */
#include "cli/terminal_text.h"

#include <locale.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cwchar>

#include "platform/utf8.h"
#include "platform/visible_text.h"

namespace {

struct Decoded {
  uint32_t code = 0;
  size_t length = 0;  // 0: not a well-formed sequence
};

Decoded DecodeUtf8(std::string_view text, size_t at) {
  Decoded decoded;
  decoded.length = Utf8SequenceLength(text, at, decoded.code);
  return decoded;
}

// wcwidth answers for Unicode only under a UTF-8 character type, whatever
// the user's locale.
locale_t Utf8Locale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

std::string TerminalText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const Decoded decoded = DecodeUtf8(text, at);
    const uint32_t code = decoded.code;
    // A malformed byte is escaped alone and the walk resumes at the next byte, so one bad byte
    // does not swallow the characters after it.
    if (decoded.length == 0) {
      AppendHexEscapes(out, text.substr(at, 1));
      ++at;
      continue;
    }
    // Doubling keeps a literal backslash distinct from the escapes.
    if (code == '\\') {
      out += "\\\\";
    } else if (IsControlCharacter(code)) {
      AppendControlEscape(out, code, text.substr(at, decoded.length));
    } else {
      out.append(text.substr(at, decoded.length));
    }
    at += decoded.length;
  }
  return out;
}

std::string Quoted(std::string_view text) { return "\"" + TerminalText(text) + "\""; }

std::string ForStandardOutput(std::string_view line) {
  return isatty(STDOUT_FILENO) != 0 ? TerminalText(line) : std::string(line);
}

size_t DisplayWidth(std::string_view safeText) {
  const locale_t utf8 = Utf8Locale();
  // uselocale switches this thread only and is undone at the end. Without C.UTF-8, each sequence
  // counts as one column.
  const locale_t previous = utf8 != static_cast<locale_t>(0) ? uselocale(utf8) : nullptr;
  size_t width = 0;
  for (size_t at = 0; at < safeText.size();) {
    const Decoded decoded = DecodeUtf8(safeText, at);
    const size_t length = decoded.length == 0 ? 1 : decoded.length;
    const int columns = utf8 != static_cast<locale_t>(0) && decoded.length != 0
                            ? wcwidth(static_cast<wchar_t>(decoded.code))
                            : 1;
    // Code points where wcwidth returns -1 count as one column.
    width += columns < 0 ? 1 : static_cast<size_t>(columns);
    at += length;
  }
  if (previous != nullptr) uselocale(previous);
  return width;
}
