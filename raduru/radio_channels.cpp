/*
 * Converts between kHz centre frequencies and channel numbers per band, and keeps the channels a
 * card can tune in one bitset per band. CanTune and FirstFrequencyKHz pick the set by the band the
 * frequency falls in.
 */
#include "raduru/radio_channels.h"

#include <array>

namespace raduru {
namespace {

constexpr std::array<uint8_t, 34> kFiveGigahertzPlan = {
    8,   12,  16,  34,  36,  38,  40,  42,  44,  46,  48,  52,  56,  60,  64,  100, 104,
    108, 112, 116, 120, 124, 128, 132, 136, 140, 149, 153, 157, 161, 184, 188, 192, 196};
constexpr uint8_t kChannelSeparator = 0xFF;

}  // namespace

uint8_t ChannelOfFrequency(uint32_t kHz) {
  // The frequency is truncated to MHz; 2437 MHz gives (2437 - 2412) / 5 + 1 = 6, while 2484 MHz
  // lies off that 5 MHz step and is taken as 14 alone.
  const uint32_t mhz = kHz / 1000;
  if (mhz >= 2412 && mhz <= 2484)
    return mhz == 2484 ? 14 : static_cast<uint8_t>((mhz - 2412) / 5 + 1);
  if (mhz >= 5000 && mhz <= 6000) {
    const uint32_t channel = (mhz - 5000) / 5;
    // 6000 MHz would give 200 and is reported as 199.
    return static_cast<uint8_t>(channel > 199 ? 199 : channel);
  }
  // 4.9 GHz counts up from 238: 4920 MHz gives 240.
  if (mhz >= 4910 && mhz <= 4995) return static_cast<uint8_t>((mhz - 4910) / 5 + 238);
  return 0;
}

uint32_t FrequencyOfChannel(uint8_t channel) {
  uint32_t mhz = 0;
  if (channel >= 1 && channel <= 13)
    mhz = 2412 + 5 * (channel - 1);
  else if (channel == 14)
    mhz = 2484;
  else if (channel >= 15 && channel <= 199)
    mhz = 5000 + 5 * channel;
  else if (channel >= 238)
    mhz = 4910 + 5 * (channel - 238);
  return mhz * 1000;
}

bool IsFiveGigahertz(uint32_t kHz) {
  const uint32_t mhz = kHz / 1000;
  return (mhz >= 5000 && mhz <= 6000) || (mhz >= 4910 && mhz <= 4995);
}

TunableChannels::TunableChannels(std::span<const uint8_t> channelReport, uint32_t allChannels) {
  // A nonzero all-channels value ignores the report entirely.
  if (allChannels != 0) {
    for (uint8_t channel = 1; channel <= 14; ++channel) lowBand_.set(channel);
    for (uint8_t channel : kFiveGigahertzPlan) highBand_.set(channel);
    return;
  }
  bool highPart = false;
  for (uint8_t channel : channelReport) {
    // A 0 ends the report early; everything after the 0xFF separator goes to the 5 GHz set.
    if (channel == 0) break;
    if (channel == kChannelSeparator) {
      highPart = true;
      continue;
    }
    (highPart ? highBand_ : lowBand_).set(channel);
  }
}

bool TunableChannels::CanTune(uint32_t kHz) const {
  const uint8_t channel = ChannelOfFrequency(kHz);
  if (channel == 0) return false;
  return IsFiveGigahertz(kHz) ? highBand_.test(channel) : lowBand_.test(channel);
}

uint32_t TunableChannels::FirstFrequencyKHz() const {
  for (uint32_t channel = 1; channel <= 14; ++channel)
    if (lowBand_.test(channel)) return FrequencyOfChannel(static_cast<uint8_t>(channel));
  for (uint32_t channel = 1; channel < 256; ++channel) {
    if (!highBand_.test(channel)) continue;
    // Low 5 GHz channel numbers overlap the 2.4 GHz ones, so map them directly.
    return channel >= 238 ? FrequencyOfChannel(static_cast<uint8_t>(channel))
                          : (5000 + 5 * channel) * 1000;
  }
  // With both sets empty, channel 1's centre, 2412000 kHz.
  return FrequencyOfChannel(1);
}

}  // namespace raduru
