#include "cli/channel_report.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "model/frequency.h"
#include "pages/model/site_survey_row.h"

namespace {

// The Site Survey page reads the list a second after asking for a scan, and
// after its 1.4 s progress animation.
constexpr uint32_t kScanSettleMs = 2400;

}  // namespace

int RunScan(CommandContext& context) {
  if (auto message = context.args.RejectOptionsOutside({"--channels"})) {
    context.out.Message(*message);
    return kExitUsage;
  }
  Session& session = context.session;
  const bool extended = session.Capabilities().extendedScanEntries != 0;
  CAdapter& adapter = *session.manager().GetAdapter();
  adapter.StartScan();
  session.clock().Sleep(kScanSettleMs);
  adapter.RefreshBSS();

  std::vector<BssEntry> entries;
  for (int i = 0; i < adapter.GetCount(); ++i) {
    BssEntry entry;
    if (adapter.GetBSSEntry(i, entry)) entries.push_back(entry);
  }
  if (context.args.Flag("--channels")) {
    PrintChannelOccupancy(context.out, entries);
    return kExitOk;
  }

  Json list = Json::array();
  std::vector<std::vector<std::string>> rows;
  for (const BssEntry& entry : entries) {
    const SiteSurveyRow row = BuildSiteSurveyRow(entry, extended);
    list.push_back({{"ssid", row.ssid},
                    {"bssid", row.bssid},
                    {"channel", row.channel},
                    {"channelNumber", FrequencyToChannel(entry.configuration.dsConfig)},
                    {"encryption", row.encryption},
                    {"networkType", row.networkType},
                    {"signal", row.signal},
                    {"rssi", entry.rssi}});
    rows.push_back({row.ssid, row.bssid, row.channel, row.encryption, row.networkType, row.signal});
  }
  if (context.out.json())
    context.out.Document(list);
  else
    context.out.Table({"SSID", "BSSID", "CH", "Encryption", "Network Type", "Signal"}, rows);
  return kExitOk;
}
