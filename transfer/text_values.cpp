/*
 * Small text helpers for the import readers: trimming blanks, splitting into upper-cased words,
 * reading small decimal numbers and decoding backslash escapes in C style or the other style.
 */
#include "transfer/text_values.h"

#include "platform/bytes.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string> Words(std::string_view text) {
  // Starts with one empty word and opens another at each run of blanks or semicolons, upper-casing
  // ASCII letters only; e.g. "a; b" gives A and B, and empty text gives no words.
  std::vector<std::string> words(1);
  for (const char c : text) {
    if (IsBlank(c) || c == ';') {
      if (!words.back().empty()) words.emplace_back();
    } else {
      words.back().push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

int NumberOr(std::string_view text, int fallback) {
  // At most nine digits keeps the value below 10^9, inside an int; a sign, blank or any other
  // character gives the fallback.
  if (text.empty() || text.size() > 9) return fallback;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return fallback;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string DecodeEscapes(std::string_view text, EscapeStyle style) {
  const bool cStyle = style == EscapeStyle::kC;
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes.push_back(text[i]);
      continue;
    }
    const char c = text[++i];
    if (c == 'n') {
      bytes.push_back('\n');
    } else if (c == 'r') {
      bytes.push_back('\r');
    } else if (c == 't') {
      bytes.push_back('\t');
    } else if (c == 's' && !cStyle) {
      bytes.push_back(' ');
    } else if (c == 'e' && cStyle) {
      bytes.push_back('\x1b');
    } else if (c == 'x' && cStyle) {
      int value = 0;
      size_t digits = 0;
      // At most two hex digits are taken, e.g. \x41z gives A then z; with none the result is a
      // plain x.
      while (digits < 2 && i + 1 < text.size() && HexDigitValue(text[i + 1]) >= 0) {
        value = value * 16 + HexDigitValue(text[++i]);
        ++digits;
      }
      bytes.push_back(digits == 0 ? 'x' : static_cast<char>(value));
    } else if (IsOctal(c) && cStyle) {
      int value = c - '0';
      // Up to three octal digits, masked to a byte, e.g. \101 gives A and \777 gives 0xFF.
      for (size_t digits = 1; digits < 3 && i + 1 < text.size() && IsOctal(text[i + 1]); ++digits)
        value = value * 8 + (text[++i] - '0');
      bytes.push_back(static_cast<char>(value & 0xFF));
    } else {
      // Any other escaped character stands for itself, so a doubled backslash gives one backslash.
      bytes.push_back(c);
    }
  }
  return bytes;
}
