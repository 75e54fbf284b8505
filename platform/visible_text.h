// Texts from the air (SSIDs) and from other programs (profile names) may hold
// any bytes. Before a window or the tray shows one, control characters become
// their visible Unicode pictures (a newline cannot break a row, an escape
// sequence cannot reach anything) and bytes that are not UTF-8 become U+FFFD.
#pragma once

#include <string>
#include <string_view>

// Valid UTF-8 whatever the input.
std::string VisibleText(std::string_view bytes);
