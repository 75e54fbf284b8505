// Conversions between a centre frequency in kHz (as NDIS reports DSConfig)
// and an 802.11 channel number, and the class of a MAC address.
#pragma once

#include <cstdint>

// 2.4 GHz 2412-2484 MHz -> 1..14, 5 GHz 5000-6000 MHz -> 0..199,
// 4.9 GHz 4910-4995 MHz -> 238..255; anything else -> 0.
uint8_t FrequencyToChannel(uint32_t kHz);

// The reverse: channel number -> kHz; channels 200..237 have no frequency (0).
uint32_t ChannelToFrequency(uint8_t channel);

// True for the frequencies FrequencyToChannel places in the 5 GHz or 4.9 GHz band.
bool IsFiveGigahertzFrequency(uint32_t kHz);

enum class BssidClass : uint8_t {
  kZero = 0,       // 00-00-00-00-00-00
  kUnicast = 1,    // group bit of the first byte clear
  kMulticast = 2,  // group bit set
  kBroadcast = 3,  // FF-FF-FF-FF-FF-FF
};

BssidClass ClassifyBssid(const uint8_t mac[6]);
