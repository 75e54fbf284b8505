// The link history as CSV, for a spreadsheet or an administrator: one header
// line, then one line per sample. Times are UTC ("2026-12-13T11:42:59Z").
// Cells holding a comma, a quote or a line break are quoted, quotes doubled;
// a cell that a spreadsheet would run as a formula (=, +, -, @ first) gets a
// leading apostrophe, so an SSID from the air never becomes one.
#pragma once

#include <string>

#include "nic/link_history.h"

extern const char* const kLinkCsvHeader;

std::string LinkCsvRow(const LinkSample& sample);
// The whole ring, oldest first, header included.
std::string LinkHistoryCsv(const LinkHistory& history);
// Writes it atomically; false with `error` set when it was not written.
bool ExportLinkHistoryCsv(const LinkHistory& history, const std::string& path, std::string* error);
// "2026-12-13T11:42:59Z".
std::string UtcTimeText(int64_t time);
