#include "cli/status_report.h"

#include "nic/adapter_selection.h"
#include "pages/model/signal_history.h"

namespace {

// The main window's status tick, and how often it reads the radio.
constexpr uint32_t kStatusTickMs = 1000;
constexpr int kRadioReadEveryTicks = 5;

}  // namespace

StatusReport CollectStatus(Session& session, bool selected, long samples) {
  ManagerSession& card = session.card();
  StatusReport report;
  report.adapter = selected ? AdapterEntryText(session.selected()) : "";
  report.usable = selected && session.IsAdapterUsable();

  // The status ticks of the main window: connection state, the radio on the
  // first tick and every fifth after it, frame rates, the running means.
  // Each tick reads the frames sent since the one before, a rate as the
  // window shows it; the first read is only the start of the count.
  SignalHistory history;
  if (report.usable) {
    session.Capabilities();
    card.RefreshFrames();
  }
  for (long tick = 0; report.usable && tick < samples; ++tick) {
    session.clock().Sleep(kStatusTickMs);
    card.RefreshStatus();
    if (tick % kRadioReadEveryTicks == 0) card.ReadRadio();
    card.RefreshFrames();
    const DynamicProperty& status = card.StatusRecord();
    history.Observe(status.mediaState, status.signal, status.linkQuality);
  }
  AddressLookupPace lookup;  // a fresh pace: the one report looks the address up
  const CardStatusInput input =
      report.usable ? ReadCardStatusInput(card, &lookup) : CardStatusInput{};
  report.connected = report.usable && input.status.mediaState == ndis::NdisMediaStateConnected;

  report.status = input.status;
  report.texts.Refresh(input);
  report.signalMean = history.SignalMean();
  report.linkMean = history.LinkMean();
  report.samples = history.SampleCount();
  report.radioOn = input.radioOn;
  return report;
}

Json StatusJson(const StatusReport& report) {
  const CardStatusTexts& texts = report.texts;
  return Json{{"adapter", report.adapter},
              {"usable", report.usable},
              {"connected", report.connected},
              {"ssid", texts.ssid},
              {"bssid", texts.bssid},
              {"channel", texts.channel},
              {"linkSpeedTx", texts.txLinkSpeed},
              {"linkSpeedRx", texts.rxLinkSpeed},
              {"throughputTx", texts.txThroughput},
              {"throughputRx", texts.rxThroughput},
              {"domain", texts.domain},
              {"ipAddress", texts.ipAddress},
              {"signal", report.signalMean},
              {"linkQuality", report.linkMean},
              {"radio", report.radioOn ? "on" : "off"},
              {"samples", report.samples}};
}

void PrintStatus(Output& out, const StatusReport& report) {
  const CardStatusTexts& texts = report.texts;
  out.Fields({{"Adapter:", report.adapter},
              {"SSID:", texts.ssid},
              {"BSSID:", texts.bssid},
              {"Current Channel:", texts.channel},
              {"Link Speed Tx (Mbit/s):", texts.txLinkSpeed},
              {"Link Speed Rx (Mbit/s):", texts.rxLinkSpeed},
              {"Throughput Tx (Frames/s):", texts.txThroughput},
              {"Throughput Rx (Frames/s):", texts.rxThroughput},
              {"Freq. Domain:", texts.domain},
              {"IP Address:", texts.ipAddress},
              {"Signal Level:", std::to_string(report.signalMean)},
              {"Link Quality:", std::to_string(report.linkMean)},
              {"Radio:", report.radioOn ? "On" : "Off"}});
}
