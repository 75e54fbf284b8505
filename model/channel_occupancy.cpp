/*
 * Turns scanned networks into per-channel loads. Each network gets a weight from its RSSI. A 5 GHz
 * network adds only to its own channel. A 2.4 GHz network adds to every channel whose centre lies
 * within half its width, and that reach is recorded as a span. The 2.4 GHz table is filled for
 * channels 1-14 and drops 14 when unused, then the least crowded of channels 1, 6 and 11 is picked
 * from it.
 */
#include "model/channel_occupancy.h"

#include <algorithm>
#include <map>

#include "model/frequency.h"

namespace {

constexpr int32_t kWeakestDbm = -100;
constexpr int32_t kStrongestDbm = -40;
constexpr uint8_t kJapanOnlyChannel = 14;
constexpr uint8_t kNonOverlapping[] = {1, 6, 11};

bool IsTwoPointFourGigahertz(uint32_t kHz) {
  const uint8_t channel = FrequencyToChannel(kHz);
  return channel >= 1 && channel <= kJapanOnlyChannel && !IsFiveGigahertzFrequency(kHz);
}

}  // namespace

int SignalWeight(int32_t rssiDbm) {
  const int32_t clamped = std::clamp(rssiDbm, kWeakestDbm, kStrongestDbm);
  // E.g. -70 dBm: (-70 + 100) * 100 / 60 = 50; at -100 dBm the weight is 0 and is raised to 1
  // below.
  const int weight = (clamped - kWeakestDbm) * kMaxSignalWeight / (kStrongestDbm - kWeakestDbm);
  return std::max(weight, 1);
}

ChannelOccupancy MeasureChannelOccupancy(std::span<const ChannelSignal> networks) {
  ChannelOccupancy result;
  // Channel 14 is only listed when occupied, so 1-13 are always there.
  std::vector<ChannelLoad> loads24(kJapanOnlyChannel);
  for (size_t i = 0; i < loads24.size(); ++i) loads24[i].channel = static_cast<uint8_t>(i + 1);
  std::map<uint8_t, ChannelLoad> loads5;

  for (size_t i = 0; i < networks.size(); ++i) {
    const ChannelSignal& network = networks[i];
    const int weight = SignalWeight(network.rssiDbm);
    const uint8_t channel = FrequencyToChannel(network.frequencyKHz);
    if (IsFiveGigahertzFrequency(network.frequencyKHz)) {
      // std::map keeps 5 GHz entries in ascending channel order, which channels5 inherits when
      // copied out.
      ChannelLoad& load = loads5[channel];
      load.channel = channel;
      ++load.networks;
      ++load.centred;
      load.load += weight;
      continue;
    }
    // Frequencies that map to no 2.4 GHz channel, 0 kHz included, are skipped and get no span.
    if (!IsTwoPointFourGigahertz(network.frequencyKHz)) continue;

    // E.g. channel 6 at 2437000 kHz, OFDM: half is 10000, so the span is 2427000-2447000 and
    // reaches channels 4 to 8; DSSS widens it to 2426000-2448000, still channels 4 to 8.
    const uint32_t half = (network.dsss ? kDsssWidthKHz : kOfdmWidthKHz) / 2;
    ChannelSpan span;
    span.source = i;
    span.channel = channel;
    span.lowKHz = network.frequencyKHz - half;
    span.highKHz = network.frequencyKHz + half;
    span.weight = weight;
    for (ChannelLoad& load : loads24) {
      const uint32_t centre = ChannelToFrequency(load.channel);
      if (centre < span.lowKHz || centre > span.highKHz) continue;
      // loads24 is walked in channel order, so the first hit is the lowest channel reached and the
      // last hit the highest.
      if (span.firstChannel == 0) span.firstChannel = load.channel;
      span.lastChannel = load.channel;
      ++load.networks;
      if (load.channel == channel) ++load.centred;
      load.load += weight;
    }
    result.spans.push_back(span);
  }

  // Channel 14 is the last entry, so dropping it alone keeps channels 1-13 at index channel - 1
  // for the lookup below.
  if (loads24.back().networks == 0) loads24.pop_back();
  result.channels24 = std::move(loads24);
  for (const auto& [channel, load] : loads5) result.channels5.push_back(load);

  // Fewest by load, then by networks; the lower channel on a tie.
  const ChannelLoad* best = nullptr;
  for (const uint8_t channel : kNonOverlapping) {
    const ChannelLoad& load = result.channels24[channel - 1];
    if (best == nullptr || load.load < best->load ||
        (load.load == best->load && load.networks < best->networks))
      best = &load;
  }
  // best cannot be null here: the loop visits three channels and takes the first unconditionally.
  result.leastCrowded = best->channel;
  return result;
}
