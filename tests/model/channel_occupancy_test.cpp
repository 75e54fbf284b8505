/*
 * Tests SignalWeight and MeasureChannelOccupancy against tables of signals built with On, which
 * turns a channel number into its centre frequency. Each table row carries a name or a dBm value
 * that is streamed into the failure message. The cases check the 2.4 GHz span of each network,
 * which channels it touches and with what weight, how 5 GHz channels are listed, how the least
 * crowded of 1, 6 and 11 is chosen, and how frequencies outside both bands are dropped.
 */
#include "model/channel_occupancy.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/frequency.h"

namespace {

ChannelSignal On(uint8_t channel, int32_t rssiDbm, bool dsss = false) {
  return {ChannelToFrequency(channel), rssiDbm, dsss};
}

// Weight is 1 at or below -99 dBm and capped at 100 from -40 dBm upward, rising in between; for
// example -70 gives 50.
TEST(SignalWeight, RisesFromOneToTheCapAcrossTheHeardRange) {
  const struct {
    int32_t dbm;
    int weight;
  } cases[] = {{-120, 1}, {-100, 1}, {-99, 1},   {-97, 5},
               {-70, 50}, {-41, 98}, {-40, 100}, {0, 100}};
  for (const auto& c : cases) EXPECT_EQ(SignalWeight(c.dbm), c.weight) << c.dbm;
}

// An OFDM span reaches 10 MHz either side of the centre and a DSSS span 11 MHz. Channel 6 sits at
// 2437000, giving 2427000 to 2447000, so channels 4 (2427000) to 8 (2447000) are covered. An
// off-grid 2439000 gives 2429000 to 2449000, which covers channels 5 to 8.
TEST(ChannelOccupancy, TwoPointFourGigahertzSpansCoverTheChannelsInsideTheSignal) {
  const struct {
    const char* name;
    ChannelSignal network;
    uint8_t first;
    uint8_t last;
    uint32_t lowKHz;
    uint32_t highKHz;
  } cases[] = {
      {"OFDM mid-band", On(6, -40), 4, 8, 2427000, 2447000},
      {"DSSS mid-band", On(6, -40, true), 4, 8, 2426000, 2448000},
      {"lower edge", On(1, -40), 1, 3, 2402000, 2422000},
      {"upper edge", On(13, -40), 11, 13, 2462000, 2482000},
      // Channel 14 lies 12 MHz above 13: a DSSS signal on it covers only itself.
      {"channel 14", On(14, -40, true), 14, 14, 2473000, 2495000},
      {"between channels", {2439000, -40, false}, 5, 8, 2429000, 2449000},
  };
  for (const auto& c : cases) {
    const ChannelOccupancy occupancy = MeasureChannelOccupancy(std::vector{c.network});
    ASSERT_EQ(occupancy.spans.size(), 1u) << c.name;
    const ChannelSpan& span = occupancy.spans[0];
    EXPECT_EQ(span.firstChannel, c.first) << c.name;
    EXPECT_EQ(span.lastChannel, c.last) << c.name;
    EXPECT_EQ(span.lowKHz, c.lowKHz) << c.name;
    EXPECT_EQ(span.highKHz, c.highKHz) << c.name;
    // Every 2.4 GHz channel is checked, not only the ones in the span. Channels inside get one
    // network and the full weight of -40 dBm; all others stay at zero.
    for (const ChannelLoad& load : occupancy.channels24) {
      const bool inside = load.channel >= c.first && load.channel <= c.last;
      EXPECT_EQ(load.networks, inside ? 1 : 0) << c.name << " channel " << int(load.channel);
      EXPECT_EQ(load.load, inside ? kMaxSignalWeight : 0) << c.name;
    }
  }
}

// On channel 6 the weights 100, 50 and 1 for -40, -70 and -100 dBm add up to 151. The channel-8
// network spills onto 6, where it is counted among networks but not among centred ones. It reaches
// channel 10 but not 11.
TEST(ChannelOccupancy, LoadsAddWeightsAndCountCentredNetworksApart) {
  const std::vector<ChannelSignal> networks = {On(6, -40),  On(6, -70),  On(8, -100),
                                               On(36, -70), On(36, -40), On(149, -100)};
  const ChannelOccupancy occupancy = MeasureChannelOccupancy(networks);
  // Slot i holds channel i + 1, which is why channel 6 is at [5].
  ASSERT_EQ(occupancy.channels24.size(), 13u);  // 14 only when occupied
  const ChannelLoad& six = occupancy.channels24[5];
  EXPECT_EQ(six.networks, 3);
  EXPECT_EQ(six.centred, 2);
  EXPECT_EQ(six.load, 100 + 50 + 1);
  const ChannelLoad& ten = occupancy.channels24[9];
  EXPECT_EQ(ten.networks, 1);
  EXPECT_EQ(ten.centred, 0);
  EXPECT_EQ(occupancy.channels24[10].networks, 0);

  // Only occupied 5 GHz channels appear, here 36 then 149. Channel 36's load is 50 + 100 = 150.
  ASSERT_EQ(occupancy.channels5.size(), 2u);
  EXPECT_EQ(occupancy.channels5[0].channel, 36);
  EXPECT_EQ(occupancy.channels5[0].networks, 2);
  EXPECT_EQ(occupancy.channels5[0].load, 150);
  EXPECT_EQ(occupancy.channels5[1].channel, 149);
  EXPECT_EQ(occupancy.channels5[1].load, 1);
  // 5 GHz networks are not drawn as 2.4 GHz spans.
  EXPECT_EQ(occupancy.spans.size(), 3u);
}

// Only channels 1, 6 and 11 compete. Lower load wins, then fewer networks, then the lower channel,
// which is why empty air gives 1. In the weak crowd, channel 1 carries two weights of 1 against
// 100 on each of the others.
TEST(ChannelOccupancy, LeastCrowdedOfOneSixAndElevenGoesByLoadThenCountThenLowerChannel) {
  const struct {
    const char* name;
    std::vector<ChannelSignal> networks;
    uint8_t leastCrowded;
  } cases[] = {
      {"empty air", {}, 1},
      {"one strong on 1", {On(1, -40)}, 6},
      {"strong on 1 and 6", {On(1, -40), On(6, -40)}, 11},
      // Channel 3 spills onto 1 as well as 5; 9 onto 11 and 7.
      {"neighbours spill over", {On(3, -40), On(9, -40), On(6, -90)}, 6},
      {"weak crowd beats one strong", {On(1, -99), On(1, -99), On(6, -40), On(11, -40)}, 1},
      {"equal load, fewer networks", {On(1, -85), On(1, -85), On(6, -40), On(11, -70)}, 11},
      {"full tie takes the lower", {On(1, -70), On(6, -70), On(11, -70)}, 1},
      {"5 GHz does not count", {On(1, -40), On(6, -40), On(36, -40)}, 11},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MeasureChannelOccupancy(c.networks).leastCrowded, c.leastCrowded) << c.name;
}

// 0 Hz, 2400000 (below channel 1's range) and 6100000 (above the 5 GHz range) are all dropped. The
// span's source of 3 is the channel-14 network's index in the input, and channel 14's presence
// grows channels24 to 14 entries.
TEST(ChannelOccupancy, FrequenciesOutsideBothBandsAreLeftOut) {
  const std::vector<ChannelSignal> networks = {
      {0, -40, false}, {2400000, -40, false}, {6100000, -40, false}, On(14, -60)};
  const ChannelOccupancy occupancy = MeasureChannelOccupancy(networks);
  ASSERT_EQ(occupancy.spans.size(), 1u);
  EXPECT_EQ(occupancy.spans[0].source, 3u);
  EXPECT_TRUE(occupancy.channels5.empty());
  ASSERT_EQ(occupancy.channels24.size(), 14u);
  EXPECT_EQ(occupancy.channels24[13].networks, 1);
}

}  // namespace
