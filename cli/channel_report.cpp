/*
 * Reduces each scanned entry to a channel signal and measures how crowded each channel is. It then
 * prints either one JSON document or two text tables, 2.4 GHz first. Rows and LoadsJson both read
 * the same per-channel loads. The text form adds a bar of marks and the least crowded note, while
 * the JSON form adds each 2.4 GHz network's span.
 */
#include "cli/channel_report.h"

#include <string>

#include "model/channel_occupancy.h"
#include "pages/model/site_survey_row.h"

namespace {

// One mark per this much load, so a channel's row shows its crowd at a glance.
constexpr int kLoadPerMark = 10;
// Marks are load / 10 rounded up: a load of 25 gives "###", and 0 gives none. The 5 GHz call
// passes 0 here, which marks a row only if its channel is 0.
std::vector<std::vector<std::string>> Rows(const std::vector<ChannelLoad>& loads,
                                           uint8_t leastCrowded) {
  std::vector<std::vector<std::string>> rows;
  for (const ChannelLoad& load : loads) {
    rows.push_back(
        {std::to_string(load.channel), std::to_string(load.networks), std::to_string(load.centred),
         std::to_string(load.load),
         std::string(static_cast<size_t>((load.load + kLoadPerMark - 1) / kLoadPerMark), '#') +
             (load.channel == leastCrowded ? " <- least crowded of 1, 6, 11" : "")});
  }
  return rows;
}

// The same four numbers as the text columns, without the bar.
Json LoadsJson(const std::vector<ChannelLoad>& loads) {
  Json list = Json::array();
  for (const ChannelLoad& load : loads)
    list.push_back({{"channel", load.channel},
                    {"networks", load.networks},
                    {"centred", load.centred},
                    {"load", load.load}});
  return list;
}

}  // namespace

void PrintChannelOccupancy(Output& out, const std::vector<BssEntry>& entries) {
  std::vector<ChannelSignal> signals;
  // One signal per entry, in the same order, which is why span.source can index entries below.
  for (const BssEntry& entry : entries) signals.push_back(ChannelSignalOf(entry));
  const ChannelOccupancy occupancy = MeasureChannelOccupancy(signals);

  if (out.json()) {
    Json spans = Json::array();
    for (const ChannelSpan& span : occupancy.spans)
      spans.push_back({{"ssid", BuildSiteSurveyRow(entries[span.source], false).ssid},
                       {"channel", span.channel},
                       {"firstChannel", span.firstChannel},
                       {"lastChannel", span.lastChannel},
                       {"weight", span.weight}});
    // In JSON the 5 GHz list is written even when empty, whereas the text form prints "(no
    // networks)".
    out.Document({{"band24", LoadsJson(occupancy.channels24)},
                  {"leastCrowded", occupancy.leastCrowded},
                  {"networks24", spans},
                  {"band5", LoadsJson(occupancy.channels5)}});
    return;
  }
  // The unnamed last column holds the marks.
  const std::vector<std::string> headers = {"CH", "Networks", "On channel", "Load", ""};
  out.Line("2.4 GHz");
  out.Table(headers, Rows(occupancy.channels24, occupancy.leastCrowded));
  out.Line("");
  out.Line("5 GHz");
  if (occupancy.channels5.empty())
    out.Line("(no networks)");
  else
    out.Table(headers, Rows(occupancy.channels5, 0));
}
