// Text from the air (SSIDs) and from the store (profile names) as a terminal
// may show it: control bytes, C1 controls, backslashes and bytes that are not
// UTF-8 are escaped ("\x1b", "\n", "\\"), so a name can neither move the
// cursor nor break a row; and the columns it takes, so rows line up.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::string TerminalText(std::string_view text);

// `text` escaped and in double quotes, as messages name things.
std::string Quoted(std::string_view text);

// A line of data (a CSV row, a QR text) as standard output takes it: escaped
// on a terminal, whose controls its bytes could reach; as it is in a file or
// a pipe, so that a program reads back the same bytes.
std::string ForStandardOutput(std::string_view line);

// Terminal columns of text that TerminalText has made safe: wide characters
// take two, combining marks none.
size_t DisplayWidth(std::string_view safeText);
