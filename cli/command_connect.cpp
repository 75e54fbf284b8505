#include <optional>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/join_network.h"
#include "cli/outcome_report.h"
#include "cli/status_report.h"
#include "cli/terminal_text.h"
#include "nic/ndis.h"
#include "pages/model/profile_connect.h"
#include "platform/bytes.h"

namespace {

constexpr long kDefaultTimeoutSeconds = 15;
constexpr long kMaxTimeoutSeconds = 3600;
constexpr uint32_t kPollMs = 250;
constexpr const char* kAnySsid = "ANY";

bool ConnectedTo(const DynamicProperty& status, const std::string& ssid) {
  return status.mediaState == ndis::NdisMediaStateConnected &&
         (ssid == kAnySsid || FromFixed(status.ssid) == ssid);
}

// Saves and applies the stored profile `name`, then waits up to `timeout`
// seconds for the connection and reports it.
int ConnectWithProfile(CommandContext& context, const std::string& name, long timeout) {
  Output& out = context.out;
  Session& session = context.session;
  ManagerSession& card = session.card();
  Profile profile;
  if (!card.LoadProfile(name, profile)) {
    out.Message("No profile named " + Quoted(name) + ".");
    return kExitNotFound;
  }
  // Applying uses the card's rates and supplicant option from its capabilities.
  session.Capabilities();
  // The timeout counts from here: the apply's own waits are part of it.
  Clock& clock = session.clock();
  const uint32_t start = clock.TickCount();
  const std::optional<ConnectionOutcome> before = card.LastOutcome();
  const ApplyOutcome outcome = SaveAndApplyProfile(card, session.clock(), profile);
  if (!outcome.saved) {
    out.Message(
        "Profile " + Quoted(name) +
        " was not applied: the adapter library refused to store it as the applied profile.");
    return kExitFailed;
  }
  if (outcome.attemptsActed == 0) {
    out.Message("The card did not take profile " + Quoted(name) + ".");
    return kExitFailed;
  }

  // The attempt this apply began, as the library tells it; none when the
  // library keeps no attempts or began none.
  const auto thisAttempt = [&card, &before] {
    std::optional<ConnectionOutcome> attempt = card.LastOutcome();
    if (attempt && before && attempt->attempt == before->attempt) attempt.reset();
    return attempt;
  };
  bool connected = false;
  bool refused = false;
  while (true) {
    card.RefreshStatus();
    connected = ConnectedTo(card.StatusRecord(), profile.SSID);
    if (connected || TicksSince(clock.TickCount(), start) >= timeout * 1000) break;
    // Waiting out the timeout would not change a refused key.
    const std::optional<ConnectionOutcome> running = thisAttempt();
    refused = running && running->Refused();
    if (refused) break;
    clock.Sleep(kPollMs);
  }
  std::optional<ConnectionOutcome> attempt = thisAttempt();
  if (attempt && !connected) attempt = TimedOutIfRunning(*attempt);

  std::optional<StatusReport> report;
  if (connected) {
    // The channel list was read for the band in use before the connection;
    // a network on the other band would show channel 0 against it.
    session.RereadCapabilities();
    report = CollectStatus(session, true, 1);
  }

  if (out.json()) {
    Json document{{"profile", name}, {"ssid", profile.SSID}, {"connected", connected}};
    if (report) {
      document["bssid"] = report->texts.bssid;
      document["channel"] = report->status.channel;
      document["status"] = StatusJson(*report);
    }
    if (attempt) document["outcome"] = OutcomeJson(*attempt);
    out.Document(document);
  } else if (report) {
    out.Line("Connected to " + Quoted(report->texts.ssid) + " (BSSID " + report->texts.bssid +
             ", channel " + report->texts.channel + ").");
    PrintStatus(out, *report);
    if (attempt && attempt->Connected()) out.Line("Steps: " + DurationsText(*attempt) + ".");
  }
  // A link up without an address carries nothing: the attempt failed.
  if (connected && attempt && attempt->Failed()) {
    out.Message("Associated with " + Quoted(profile.SSID) + " but not usable. " +
                TerminalText(OutcomeSentence(*attempt)));
    return kExitNotConnected;
  }
  if (connected) return kExitOk;
  // The library's detail may quote what the access point or supplicant said.
  const std::string why = attempt ? TerminalText(OutcomeSentence(*attempt))
                                  : "Check the profile's security settings and keys.";
  out.Message("Not connected: " + Quoted(profile.SSID) + " did not take profile " + Quoted(name) +
              (refused ? ". " : " within " + std::to_string(timeout) + " s. ") + why);
  return kExitNotConnected;
}

}  // namespace

int RunConnect(CommandContext& context) {
  Output& out = context.out;
  const auto& words = context.args.Positionals();
  const bool bySsid = context.args.Value("--ssid").has_value();
  if (auto message = bySsid ? RejectJoinOptions(context.args)
                            : context.args.RejectOptionsOutside({"--timeout"})) {
    out.Message(*message);
    return kExitUsage;
  }
  if (words.size() != (bySsid ? 1u : 2u)) {
    out.Message("wlan-cli connect NAME [--timeout S]\nwlan-cli connect --ssid SSID [--name NAME]");
    return kExitUsage;
  }
  const auto timeout =
      ParseNumber(context.args.Value("--timeout").value_or(std::to_string(kDefaultTimeoutSeconds)),
                  1, kMaxTimeoutSeconds);
  if (!timeout) {
    out.Message("--timeout is a number of seconds from 1 to 3600.");
    return kExitUsage;
  }
  if (!bySsid) return ConnectWithProfile(context, words[1], *timeout);
  std::string name;
  if (const int made = StoreProfileForSurveyedNetwork(context, name); made != kExitOk) return made;
  return ConnectWithProfile(context, name, *timeout);
}
