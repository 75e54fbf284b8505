// Texts from the air (SSIDs) and from other programs (profile names) may hold
// any bytes. Before a window or the tray shows one, control characters become
// escapes as the companion prints them ("\n", "\x01": a newline cannot break
// a row, an escape sequence cannot reach anything, and two different controls
// never look alike, as the fonts' control pictures do) and bytes that are not
// UTF-8 become U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Valid UTF-8 whatever the input.
std::string VisibleText(std::string_view bytes);

// C0 controls, DEL and the C1 controls.
constexpr bool IsControlCharacter(uint32_t code) {
  return code < 0x20 || (code >= 0x7F && code < 0xA0);
}

// Appends "\\xNN" for each byte.
void AppendHexEscapes(std::string& out, std::string_view bytes);

// Appends the escape of the control character `code`, whose UTF-8 bytes are
// `sequence`: "\n", "\r", "\t", else "\xNN" for each byte.
void AppendControlEscape(std::string& out, uint32_t code, std::string_view sequence);
