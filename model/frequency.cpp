/*
 * Maps centre frequencies to channel numbers and back in 5 MHz steps from each band's base, and
 * classifies a MAC address by its all-zero, group-bit and all-ones patterns.
 */
#include "model/frequency.h"

#include <algorithm>

uint8_t FrequencyToChannel(uint32_t kHz) {
  const uint32_t mhz = kHz / 1000;
  if (mhz >= 2412 && mhz <= 2484)
    return static_cast<uint8_t>(std::min<uint32_t>((mhz - 2412) / 5 + 1, 14));
  if (mhz >= 5000 && mhz <= 6000)
    return static_cast<uint8_t>(std::min<uint32_t>((mhz - 5000) / 5, 199));
  // 4995 MHz gives 85 / 5 + 238 = 255, the largest value uint8_t holds.
  if (mhz >= 4910 && mhz <= 4995) return static_cast<uint8_t>((mhz - 4910) / 5 + 238);
  return 0;
}

uint32_t ChannelToFrequency(uint8_t channel) {
  uint32_t mhz = 0;
  if (channel >= 1 && channel <= 13) {
    mhz = 2412 + 5 * (channel - 1);
  } else if (channel == 14) {
    mhz = 2484;
  } else if (channel <= 199) {
    mhz = 5000 + 5 * channel;
  } else if (channel >= 238) {
    mhz = 4910 + 5 * (channel - 238);
  }
  return mhz * 1000;
}

bool IsFiveGigahertzFrequency(uint32_t kHz) {
  const uint32_t mhz = kHz / 1000;
  return (mhz >= 5000 && mhz <= 6000) || (mhz >= 4910 && mhz <= 4995);
}

BssidClass ClassifyBssid(const uint8_t mac[6]) {
  const bool allZero = std::all_of(mac, mac + 6, [](uint8_t b) { return b == 0x00; });
  if (allZero) return BssidClass::kZero;
  // A clear group bit means unicast whatever the other bytes; all-ones is tested only for group
  // addresses.
  if ((mac[0] & 0x01) == 0) return BssidClass::kUnicast;
  const bool allOnes = std::all_of(mac, mac + 6, [](uint8_t b) { return b == 0xFF; });
  return allOnes ? BssidClass::kBroadcast : BssidClass::kMulticast;
}
