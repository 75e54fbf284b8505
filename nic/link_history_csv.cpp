/*
 * Turns link samples into CSV text. Each row comes from one LinkSample, with its time written as
 * UTC text. LinkHistoryCsv puts the header and then every kept sample, oldest first.
 * ExportLinkHistoryCsv hands that whole text to ReplaceFileAtomically. LinkCsvLog writes the same
 * header and rows, so a streamed log and an export have the same columns.
 */
#include "nic/link_history_csv.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/atomic_file.h"

const char* const kLinkCsvHeader =
    "time,connected,ssid,bssid,channel,signal_dbm,signal_percent,link_quality,tx_rate_mbps,"
    "frames_tx,frames_rx,event";

namespace {

std::string CsvCell(const std::string& text) {
  std::string cell = text;
  // A spreadsheet takes a cell starting with one of these for a formula
  // (a tab or carriage return before one too).
  if (!cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos)
    cell.insert(0, "'");
  // The apostrophe goes in before quoting, so it ends up inside the quotes: `=a,b` becomes
  // `"'=a,b"`, and `a"b,c` becomes `"a""b,c"`.
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

std::string UtcTimeText(int64_t time) {
  const auto seconds = static_cast<std::time_t>(time);
  std::tm parts{};
  char text[32] = {};
  // When the time cannot be broken down or does not fit the buffer, the row still gets a time: the
  // plain number of seconds.
  if (gmtime_r(&seconds, &parts) == nullptr ||
      std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) == 0)
    return std::to_string(time);
  return text;
}

std::string LinkCsvRow(const LinkSample& sample) {
  // Only the SSID goes through CsvCell; the other cells are written as they stand.
  return UtcTimeText(sample.time) + ',' + (sample.connected ? "1" : "0") + ',' +
         CsvCell(sample.ssid) + ',' + sample.bssid + ',' + std::to_string(sample.channel) + ',' +
         std::to_string(sample.signalDbm) + ',' + std::to_string(sample.signalPercent) + ',' +
         std::to_string(sample.linkQuality) + ',' + std::to_string(sample.txRateMbps) + ',' +
         std::to_string(sample.framesTx) + ',' + std::to_string(sample.framesRx) + ',' +
         LinkEventName(sample.event);
}

std::string LinkHistoryCsv(const LinkHistory& history) {
  std::string text = std::string(kLinkCsvHeader) + '\n';
  for (size_t i = 0; i < history.size(); ++i) text += LinkCsvRow(history.At(i)) + '\n';
  return text;
}

bool ExportLinkHistoryCsv(const LinkHistory& history, const std::string& path, std::string* error) {
  // errno is cleared first so that a failure which sets none gives a message without a leftover
  // reason.
  errno = 0;
  if (ReplaceFileAtomically(path, LinkHistoryCsv(history))) return true;
  if (error != nullptr)
    *error =
        "Could not write " + path + (errno != 0 ? ": " + std::string(std::strerror(errno)) : "");
  return false;
}
