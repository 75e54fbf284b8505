#include "cli/status_report.h"

#include "app/model/adapter_selection.h"
#include "app/model/radio_switch.h"
#include "app/model/signal_history.h"
#include "platform/ip_addresses.h"

namespace {

// The main window's status tick, and how often it reads the radio.
constexpr uint32_t kStatusTickMs = 1000;
constexpr int kRadioReadEveryTicks = 5;

}  // namespace

StatusReport CollectStatus(Session& session, bool selected, long samples) {
  CUINICManager& manager = session.manager();
  StatusReport report;
  report.adapter = selected ? AdapterEntryText(session.selected()) : "";
  report.usable = selected && session.IsAdapterUsable();

  // The status ticks of the main window: connection state, the radio on the
  // first tick and every fifth after it, frame counts, the running means.
  CardStatusInput input;
  input.usable = report.usable;
  SignalHistory history;
  RadioSwitch radio;
  if (report.usable) input.capabilities = session.Capabilities();
  for (long tick = 0; report.usable && tick < samples; ++tick) {
    if (tick > 0) session.clock().Sleep(kStatusTickMs);
    manager.RefreshDynamicProperty(input.status);
    if (tick % kRadioReadEveryTicks == 0) radio.Read(manager);
    manager.GetTxRxCounts(input.transmittedFrames, input.receivedFrames);
    history.Observe(input.status.mediaState, input.status.signal, input.status.linkQuality);
  }
  input.radioOn = radio.state() != 0;
  report.connected = report.usable && input.status.mediaState == ndis::NdisMediaStateConnected;
  if (report.connected) input.ipAddress = FindIPv4AddressByMac(input.capabilities.macAddress);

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
