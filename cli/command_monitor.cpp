// wlan-cli monitor: the status tick's samples as they come, with roams,
// drops and reconnections marked, until the count is reached or Ctrl+C.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/terminal_text.h"
#include "nic/link_history.h"
#include "nic/link_history_csv.h"

namespace {

constexpr long kMaxIntervalSeconds = 3600;
constexpr long kMaxCount = 1'000'000'000;
// How often a wait looks whether Ctrl+C was pressed.
constexpr uint32_t kStopCheckMs = 100;
constexpr int kRadioReadEveryTicks = 5;

volatile std::sig_atomic_t stopRequested = 0;

extern "C" void RequestStop(int /*signal*/) { stopRequested = 1; }

// Ctrl+C (and a polite kill) end the stream between samples, so the last
// line is whole and the process exits as on --count.
class StopOnInterrupt {
 public:
  StopOnInterrupt() {
    stopRequested = 0;
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
  }
  ~StopOnInterrupt() {
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
  }
  StopOnInterrupt(const StopOnInterrupt&) = delete;
  StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

 private:
  struct sigaction previousInt_ {};
  struct sigaction previousTerm_ {};
};

// Waits `milliseconds`, or less when a stop is asked for; false then.
bool WaitUnlessStopped(Clock& clock, uint32_t milliseconds) {
  const uint32_t start = clock.TickCount();
  while (stopRequested == 0) {
    const uint32_t waited = TicksSince(clock.TickCount(), start);
    if (waited >= milliseconds) return true;
    clock.Sleep(std::min(kStopCheckMs, milliseconds - waited));
  }
  return false;
}

Json SampleJson(const LinkSample& sample) {
  return Json{{"time", UtcTimeText(sample.time)},
              {"connected", sample.connected},
              {"ssid", sample.ssid},
              {"bssid", sample.bssid},
              {"channel", sample.channel},
              {"signalDbm", sample.signalDbm},
              {"signal", sample.signalPercent},
              {"linkQuality", sample.linkQuality},
              {"txRateMbps", sample.txRateMbps},
              {"framesTx", sample.framesTx},
              {"framesRx", sample.framesRx},
              {"event", LinkEventName(sample.event)}};
}

std::string PaddedLeft(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// Lined up with TableRow's columns.
std::string TableHeader() {
  return "TIME (UTC)          " + PaddedLeft("dBm", 5) + PaddedLeft("%", 5) + PaddedLeft("LQ", 4) +
         PaddedLeft("Mb/s", 6) + PaddedLeft("TX", 7) + PaddedLeft("RX", 7) + PaddedLeft("CH", 4) +
         "  BSSID              SSID";
}

std::string TableRow(const LinkSample& sample) {
  std::string row = UtcTimeText(sample.time) + ' ';
  if (sample.connected) {
    row += PaddedLeft(std::to_string(sample.signalDbm), 4) + ' ' +
           PaddedLeft(std::to_string(sample.signalPercent), 4) + ' ' +
           PaddedLeft(std::to_string(sample.linkQuality), 3) + ' ' +
           PaddedLeft(std::to_string(sample.txRateMbps), 5);
  } else {
    row += PaddedLeft("-", 4) + PaddedLeft("-", 5) + PaddedLeft("-", 4) + PaddedLeft("-", 6);
  }
  row += ' ' + PaddedLeft(std::to_string(sample.framesTx), 6) + ' ' +
         PaddedLeft(std::to_string(sample.framesRx), 6) + ' ';
  if (sample.connected)
    row += PaddedLeft(std::to_string(sample.channel), 3) + "  " + sample.bssid + "  " +
           Quoted(sample.ssid);
  else
    row += PaddedLeft("-", 3) + "  " + "(not connected)";
  if (sample.event != LinkEvent::kNone) row += std::string("  ") + LinkEventName(sample.event);
  return row;
}

}  // namespace

int RunMonitor(CommandContext& context) {
  Output& out = context.out;
  if (auto message = context.args.RejectOptionsOutside({"--interval", "--count", "--csv"})) {
    out.Message(*message);
    return kExitUsage;
  }
  if (context.args.Positionals().size() != 1) {
    out.Message("wlan-cli monitor [--interval S] [--count N] [--csv]");
    return kExitUsage;
  }
  const auto interval =
      ParseNumber(context.args.Value("--interval").value_or("1"), 1, kMaxIntervalSeconds);
  if (!interval) {
    out.Message("--interval is a number of seconds from 1 to 3600.");
    return kExitUsage;
  }
  const std::optional<std::string> countText = context.args.Value("--count");
  const auto count = countText ? ParseNumber(*countText, 1, kMaxCount) : std::optional<long>(0);
  if (!count) {
    out.Message("--count is a number of samples from 1.");
    return kExitUsage;
  }
  const bool csv = context.args.Flag("--csv");
  if (csv && out.json()) {
    out.Message("--csv and --json are two forms of the same lines; choose one.");
    return kExitUsage;
  }

  ManagerSession& card = context.session.card();
  Clock& clock = context.session.clock();
  StopOnInterrupt stopOnInterrupt;
  LinkHistory history(1);  // only the previous sample matters for the events
  // The frame counters count from the previous read: read them once first,
  // so no sample shows every frame since the card started.
  card.RefreshFrames();
  // The status names its channel from the card's channel list.
  context.session.RereadCapabilities();

  if (csv)
    out.Line(kLinkCsvHeader);
  else if (!out.json())
    out.Line(TableHeader());
  std::cout.flush();
  for (long taken = 0; *count == 0 || taken < *count; ++taken) {
    if (stopRequested != 0) break;
    if (taken > 0 && !WaitUnlessStopped(clock, static_cast<uint32_t>(*interval) * 1000)) break;
    card.RefreshStatus();
    if (taken % kRadioReadEveryTicks == 0) card.ReadRadio();
    card.RefreshFrames();
    LinkSample sample =
        SampleFromStatus(std::time(nullptr), card.StatusRecord(), card.GetTxRxFrames());
    sample.event = history.Add(sample);
    if (csv)
      out.Line(ForStandardOutput(LinkCsvRow(sample)));
    else if (out.json())
      out.Line(SampleJson(sample).dump(-1, ' ', false, Json::error_handler_t::replace));
    else
      out.Line(TableRow(sample));
    std::cout.flush();
  }
  return kExitOk;
}
