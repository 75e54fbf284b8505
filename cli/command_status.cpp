#include "app/model/adapter_selection.h"
#include "app/model/card_status.h"
#include "app/model/radio_switch.h"
#include "app/model/signal_history.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "platform/ip_addresses.h"

namespace {

// The main window's status tick, and how often it reads the radio.
constexpr uint32_t kStatusTickMs = 1000;
constexpr int kRadioReadEveryTicks = 5;
constexpr long kMaxSamples = 3600;

}  // namespace

int RunStatus(CommandContext& context) {
  if (auto message = context.args.RejectOptionsOutside({"--samples"})) {
    context.out.Message(*message);
    return kExitUsage;
  }
  const auto samples = ParseNumber(context.args.Value("--samples").value_or("1"), 1, kMaxSamples);
  if (!samples) {
    context.out.Message("--samples is a number from 1 to 3600.");
    return kExitUsage;
  }

  Session& session = context.session;
  CUINICManager& manager = session.manager();
  const bool usable = context.selected && session.IsAdapterUsable();

  // The status ticks of the main window: connection state, the radio on the
  // first tick and every fifth after it, frame counts, the running means.
  CardStatusInput input;
  input.usable = usable;
  SignalHistory history;
  RadioSwitch radio;
  if (usable) input.capabilities = session.Capabilities();
  for (long tick = 0; usable && tick < *samples; ++tick) {
    if (tick > 0) session.clock().Sleep(kStatusTickMs);
    manager.RefreshDynamicProperty(input.status);
    if (tick % kRadioReadEveryTicks == 0) radio.Read(manager);
    manager.GetTxRxCounts(input.transmittedFrames, input.receivedFrames);
    history.Observe(input.status.mediaState, input.status.signal, input.status.linkQuality);
  }
  input.radioOn = radio.state() != 0;
  const bool connected = usable && input.status.mediaState == ndis::NdisMediaStateConnected;
  if (connected) input.ipAddress = FindIPv4AddressByMac(input.capabilities.macAddress);

  CardStatusTexts texts;
  texts.Refresh(input);
  const std::string adapter = context.selected ? AdapterEntryText(session.selected()) : "";
  if (context.out.json()) {
    context.out.Document(Json{{"adapter", adapter},
                              {"usable", usable},
                              {"connected", connected},
                              {"ssid", texts.ssid},
                              {"bssid", texts.bssid},
                              {"channel", texts.channel},
                              {"linkSpeedTx", texts.txLinkSpeed},
                              {"linkSpeedRx", texts.rxLinkSpeed},
                              {"throughputTx", texts.txThroughput},
                              {"throughputRx", texts.rxThroughput},
                              {"domain", texts.domain},
                              {"ipAddress", texts.ipAddress},
                              {"signal", history.SignalMean()},
                              {"linkQuality", history.LinkMean()},
                              {"radio", input.radioOn ? "on" : "off"},
                              {"samples", history.SampleCount()}});
  } else {
    context.out.Fields({{"Adapter:", adapter},
                        {"SSID:", texts.ssid},
                        {"BSSID:", texts.bssid},
                        {"Current Channel:", texts.channel},
                        {"Link Speed Tx (Mbit/s):", texts.txLinkSpeed},
                        {"Link Speed Rx (Mbit/s):", texts.rxLinkSpeed},
                        {"Throughput Tx (Frames/s):", texts.txThroughput},
                        {"Throughput Rx (Frames/s):", texts.rxThroughput},
                        {"Freq. Domain:", texts.domain},
                        {"IP Address:", texts.ipAddress},
                        {"Signal Level:", std::to_string(history.SignalMean())},
                        {"Link Quality:", std::to_string(history.LinkMean())},
                        {"Radio:", input.radioOn ? "On" : "Off"}});
  }
  if (usable) return kExitOk;
  if (context.selected) context.out.Message("The adapter is not usable.");
  return kExitNoAdapter;
}
