// Stored names reach an edit through VisibleText, which may change their
// bytes (control characters become pictures, invalid UTF-8 becomes U+FFFD).
// An edit left as shown must give the stored bytes back, not the pictures.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The stored text when `shown` is its visible form; otherwise `shown`, cut to
// `maxBytes` without splitting a UTF-8 character.
std::string TextFromEdit(std::string_view shown, const std::string& stored, size_t maxBytes);

// `text` cut to at most `maxBytes`, ending before a character that does not fit.
std::string_view CutAtCharacter(std::string_view text, size_t maxBytes);
