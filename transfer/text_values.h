// Small pieces of reading other tools' text files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::string_view TrimBlanks(std::string_view text);

// Words separated by blanks or ';', upper-cased (ASCII), empty ones dropped.
std::vector<std::string> Words(std::string_view text);

// A decimal number of at most nine digits, else `fallback`.
int NumberOr(std::string_view text, int fallback);

// Backslash escapes. Both styles know \n \r \t; C style (wpa_supplicant's
// P"...") adds \e, \xHH and up to three octal digits, key file style
// (GLib's) adds \s for a blank. An unknown escape keeps its character, so
// \\, \" and \; stand for themselves.
enum class EscapeStyle { kC, kKeyFile };
std::string DecodeEscapes(std::string_view text, EscapeStyle style);
