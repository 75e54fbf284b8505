/*
 * Table tests for the frequency and channel helpers and for ClassifyBssid. They pin each band's
 * edges, the unused channel numbers that map to zero, and a round trip over every channel number
 * that has a frequency.
 */
#include "model/frequency.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Channel 14 covers 2484000 to 2484999. Both 5995000 and 6000000 map to 199. 4910000 to 4995000
// map to 238 to 255. Anything outside these ranges gives 0.
TEST(FrequencyToChannel, MapsEachBandAndItsEdges) {
  struct Case {
    uint32_t kHz;
    uint8_t channel;
  };
  const Case cases[] = {
      {2412000, 1},   {2437000, 6}, {2467000, 12},   {2472000, 13},  {2484000, 14},  {2484999, 14},
      {2400000, 0},   {2411999, 0}, {2485000, 0},    {5180000, 36},  {5000000, 0},   {5995000, 199},
      {6000000, 199}, {6001000, 0}, {4920000, 240},  {4910000, 238}, {4995000, 255}, {4909000, 0},
      {4996000, 0},   {0, 0},       {0xFFFFFFFF, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FrequencyToChannel(c.kHz), c.channel) << c.kHz;
}

// 5 GHz channels run at 5000000 + 5000 kHz per channel, so channel 0 gives 5000000 and 15 gives
// 5075000. Channels 200 to 237 have no frequency and give 0.
TEST(ChannelToFrequency, MapsEachBandAndTheGap) {
  struct Case {
    uint8_t channel;
    uint32_t kHz;
  };
  const Case cases[] = {
      {1, 2412000},   {12, 2467000},  {13, 2472000},  {14, 2484000}, {0, 5000000},
      {15, 5075000},  {36, 5180000},  {199, 5995000}, {200, 0},      {237, 0},
      {238, 4910000}, {240, 4920000}, {255, 4995000},
  };
  for (const Case& c : cases) EXPECT_EQ(ChannelToFrequency(c.channel), c.kHz) << int(c.channel);
}

// Channels without a frequency are skipped, so only channels 1 to 199 and 238 to 255 must map back
// to themselves.
TEST(ChannelToFrequency, RoundTripsEveryNamedChannel) {
  for (int channel = 1; channel <= 255; ++channel) {
    const uint32_t kHz = ChannelToFrequency(static_cast<uint8_t>(channel));
    if (kHz == 0) continue;
    EXPECT_EQ(FrequencyToChannel(kHz), channel);
  }
}

TEST(IsFiveGigahertzFrequency, CoversBothUpperBands) {
  EXPECT_TRUE(IsFiveGigahertzFrequency(5180000));
  EXPECT_TRUE(IsFiveGigahertzFrequency(4920000));
  EXPECT_FALSE(IsFiveGigahertzFrequency(2437000));
  // 4999000 lies above the 4.9 GHz top of 4995000 and below 5000000, so it belongs to neither
  // band.
  EXPECT_FALSE(IsFiveGigahertzFrequency(4999000));
}

// Only the low bit of the first byte marks multicast; the 0x02 bit alone leaves an address
// unicast. All-FF is broadcast, while FF..FE is multicast.
TEST(ClassifyBssid, SeparatesZeroUnicastMulticastBroadcast) {
  struct Case {
    std::array<uint8_t, 6> mac;
    BssidClass expected;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0}, BssidClass::kZero},
      {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, BssidClass::kUnicast},
      {{0x02, 0, 0, 0, 0, 0}, BssidClass::kUnicast},  // locally administered, still unicast
      {{0x01, 0x00, 0x5E, 0x00, 0x00, 0x01}, BssidClass::kMulticast},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, BssidClass::kMulticast},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, BssidClass::kBroadcast},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyBssid(c.mac.data()), c.expected);
}

}  // namespace
