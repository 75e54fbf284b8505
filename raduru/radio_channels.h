// Channel numbers and centre frequencies as the card's radio knows them, and
// the channel plans it falls back to when told it may use every channel.
#pragma once

#include <bitset>
#include <cstdint>
#include <span>

namespace raduru {

// kHz centre frequency to channel: 2.4 GHz 1-14, 5 GHz 0-199, 4.9 GHz 238-255;
// 0 for any other frequency.
uint8_t ChannelOfFrequency(uint32_t kHz);
// Channel to kHz: 1-14 on 2.4 GHz, 15-199 on 5 GHz (5000 + 5 x channel MHz),
// 238-255 on 4.9 GHz; 0 for channel 0 and 200-237.
uint32_t FrequencyOfChannel(uint8_t channel);
bool IsFiveGigahertz(uint32_t kHz);

// The channels a card can tune to, per band (a channel number alone is
// ambiguous: 8 is a 2.4 GHz and a 5 GHz channel).
class TunableChannels {
 public:
  // From the card's channel report (2.4 GHz channels, a 0xFF separator, 5 GHz
  // channels, a 0 ending it) or, with the all-channels value set, the full
  // 2.4 GHz and 5 GHz plans.
  TunableChannels(std::span<const uint8_t> channelReport, uint32_t allChannels);
  bool CanTune(uint32_t kHz) const;
  // Centre of the first 2.4 GHz channel, else of the first 5 GHz one, else
  // of channel 1.
  uint32_t FirstFrequencyKHz() const;

 private:
  std::bitset<256> lowBand_;
  std::bitset<256> highBand_;
};

}  // namespace raduru
