/*
 * Surveys the air once and prints the networks found. With --channels it prints a channel
 * occupancy summary; otherwise it prints a site-survey list of SSID, BSSID, channel, encryption,
 * network type and signal.
 */
#include "cli/channel_report.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/survey.h"
#include "model/frequency.h"
#include "pages/model/site_survey_row.h"

int RunScan(CommandContext& context) {
  if (auto message = context.args.RejectOptionsOutside({"--channels"})) {
    context.out.Message(*message);
    return kExitUsage;
  }
  Session& session = context.session;
  // The capability flag is read once and passed to BuildSiteSurveyRow for every row.
  const bool extended = session.Capabilities().extendedScanEntries != 0;
  const std::vector<BssEntry> entries = SurveyTheAir(session);
  if (context.args.Flag("--channels")) {
    PrintChannelOccupancy(context.out, entries);
    return kExitOk;
  }

  Json list = Json::array();
  std::vector<std::vector<std::string>> rows;
  for (const BssEntry& entry : entries) {
    const SiteSurveyRow row = BuildSiteSurveyRow(entry, extended);
    // The JSON form adds the channel number taken from the entry's frequency and the raw RSSI,
    // which the table leaves out.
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
