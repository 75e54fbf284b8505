// One Site Survey fill: 150 scanned networks turned into rows of the sortable
// list, then one sort by the channel column. Target: < 15 ms.
#include <benchmark/benchmark.h>

#include <QHeaderView>
#include <QStringList>
#include <algorithm>
#include <string>
#include <vector>

#include "controls/sortable_list_view.h"
#include "nic/adapter_records.h"
#include "pages/model/site_survey_row.h"

namespace {

// Six columns, in the same order as the six strings each AddRow call below passes.
constexpr int kNetworks = 150;
const char kColumns[] = "SSID,80;BSSID,80;CH,80;Encryption,80;Network Type,80;Signal,80";

std::vector<BssEntry> ScannedNetworks() {
  // Entry i takes the frequency at i % 6, so the rows spread over six channels across both bands
  // and the channel sort has many equal keys.
  static const uint32_t kChannelsKHz[] = {2412000, 2437000, 2462000, 2472000, 5180000, 5240000};
  std::vector<BssEntry> entries(kNetworks);
  for (int i = 0; i < kNetworks; ++i) {
    BssEntry& entry = entries[static_cast<size_t>(i)];
    // Only the last two bytes vary, taken from i (the high one stays 0 below 256), so all 150
    // BSSIDs differ.
    entry.bssid = {0x00, 0x1A, 0x2B, 0x3C, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)};
    // 7919 shares no factor with 150, so the names are a reordering of 0 to 149: each appears
    // once, out of row order. For i = 1 this gives 7919 % 150 = 119, "Network 119".
    const std::string ssid = "Network " + std::to_string(i * 7919 % kNetworks);
    entry.ssidLength = static_cast<uint32_t>(ssid.size());
    std::copy(ssid.begin(), ssid.end(), entry.ssid.begin());
    // Privacy and WPA version both follow i % 3: one entry in three is open with version 0, and
    // the rest are split between versions 1 and 2.
    entry.privacy = i % 3 != 0;
    entry.wpaVersion = static_cast<uint32_t>(i % 3);
    // Signal runs from -50 down to -89 and repeats every 40 entries.
    entry.rssi = -50 - i % 40;
    entry.infrastructureMode = i % 5 != 0;
    entry.configuration.dsConfig = kChannelsKHz[i % 6];
    entry.supportedRates = {0x82, 0x84, 0x8B, 0x96};
    if (i % 2 != 0) entry.supportedRates[4] = 0x6C;  // 54 Mbit/s
  }
  return entries;
}

// Every iteration starts from an empty list, so each measures a whole fill of 150 rows, not an
// append.
void BM_SiteSurveyFillAndChannelSort(benchmark::State& state) {
  const std::vector<BssEntry> entries = ScannedNetworks();
  SortableListView list;
  list.resize(600, 300);
  list.AddColumns(QString::fromLatin1(kColumns));
  list.show();
  for (auto _ : state) {
    list.DeleteAllRows();
    for (const BssEntry& entry : entries) {
      const SiteSurveyRow row = BuildSiteSurveyRow(entry, true);
      list.AddRow(row.image,
                  {QString::fromStdString(row.ssid), QString::fromStdString(row.bssid),
                   QString::fromStdString(row.channel), QString::fromStdString(row.encryption),
                   QString::fromStdString(row.networkType), QString::fromStdString(row.signal)});
    }
    // Emitting the header's click signal runs the same sort a click on the CH header would.
    emit list.horizontalHeader()->sectionClicked(kChannelColumn);
    // Rows on screen: the list's repaint after the fill.
    list.repaint();
  }
}
BENCHMARK(BM_SiteSurveyFillAndChannelSort)->Unit(benchmark::kMillisecond);

}  // namespace
