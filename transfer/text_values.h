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

// C escapes as wpa_supplicant's P"..." spells them: \\ \" \n \r \t \e,
// \xHH and up to three octal digits. An unknown escape keeps its character.
std::string DecodeCEscapes(std::string_view text);
