/*
 * Checks the pixel layout ChannelViewModel::Paint gives for the 2.4 GHz hill plot and the 5 GHz
 * bar plot, and the text of Summary. Every test builds its model with ModelOf, which passes
 * MeasureChannelOccupancy's result and one made-up SSID per network to SetOccupancy. The tests
 * then paint at kWidth, so expected positions come out as round pixel counts.
 */
#include "controls/model/channel_view_model.h"

#include <gtest/gtest.h>

#include "model/frequency.h"

namespace {

ChannelViewModel ModelOf(const std::vector<ChannelSignal>& networks) {
  ChannelViewModel model;
  std::vector<std::string> ssids;
  // SSIDs are "net0", "net1" and so on, in input order, so an expected label names the index of
  // the network it belongs to.
  for (size_t i = 0; i < networks.size(); ++i) ssids.push_back("net" + std::to_string(i));
  model.SetOccupancy(MeasureChannelOccupancy(networks), ssids);
  return model;
}

ChannelSignal On(uint8_t channel, int32_t rssiDbm) {
  // Turns a channel number into its centre frequency with ChannelToFrequency and pairs it with the
  // RSSI in dBm.
  return {ChannelToFrequency(channel), rssiDbm};
}

// 2400-2484 MHz over a plot 840 pixels wide: 10 pixels a MHz.
constexpr int kWidth = 840 + 2 * ChannelViewModel::kMargin;

TEST(ChannelViewModel, HillsSpanTheirSignalAndRiseWithIt) {
  const ChannelViewModel model =
      ModelOf({On(1, -40), On(6, -70), On(13, -100), On(36, -40), On(6, -60), On(6, -60)});
  const ChannelViewPaint paint = model.Paint(kWidth, 400);
  const int left = ChannelViewModel::kMargin;
  ASSERT_EQ(paint.plot24.right - paint.plot24.left, 840);
  ASSERT_EQ(paint.hills.size(), 5u);
  const struct {
    int left;
    int right;
    int weight;
  } expected[] = {{20, 220, 100}, {270, 470, 50}, {620, 820, 1}};
  const int rise = paint.plot24.bottom - paint.plot24.top - ChannelViewModel::kHillLabelHeight;
  for (size_t i : {0u, 1u, 2u}) {
    const NetworkHill& hill = paint.hills[i];
    EXPECT_EQ(hill.left, left + expected[i].left) << i;
    EXPECT_EQ(hill.right, left + expected[i].right) << i;
    EXPECT_EQ(hill.baseline, paint.plot24.bottom);
    EXPECT_EQ(hill.top, paint.plot24.bottom - expected[i].weight * rise / 100) << i;
  }
  // A label that would cover a stronger network's is left out: the two
  // equal ones on 6 share a place, the weaker one below them has its own.
  EXPECT_EQ(paint.hills[3].label, "net4");
  EXPECT_EQ(paint.hills[4].label, "");
  EXPECT_EQ(paint.hills[1].label, "net1");
  // The tallest hill still leaves room for its label under the caption.
  EXPECT_GE(paint.hills[0].top - ChannelViewModel::kHillLabelHeight, paint.plot24.top);
  EXPECT_EQ(paint.hills[0].label, "net0");
  EXPECT_EQ(paint.hills[2].label, "net2");
  EXPECT_NE(paint.hills[0].colour, paint.hills[1].colour);

  ASSERT_EQ(paint.ticks24.size(), 13u);
  // The 13 ticks sit at the channel centres: channel 1 at 120, channel 13 at 720.
  EXPECT_EQ(paint.ticks24[0].x, left + 120);
  EXPECT_EQ(paint.ticks24[12].x, left + 720);
  EXPECT_EQ(paint.ticks24[5].label, "6");
  // Channel 11 is the free one: its band spans half a channel either side.
  EXPECT_EQ(paint.caption24, "2.4 GHz: least crowded of 1, 6 and 11 is 11");
  EXPECT_EQ(paint.leastCrowdedBand,
            (PixelRect{left + 595, paint.plot24.top, left + 645, paint.plot24.bottom}));
}

TEST(ChannelViewModel, FiveGigahertzBarsShareThePlotAndScaleToTheBusiest) {
  const ChannelViewModel model = ModelOf({On(36, -40), On(36, -70), On(149, -70)});
  const ChannelViewPaint paint = model.Paint(kWidth, 400);
  ASSERT_EQ(paint.bars5.size(), 2u);
  EXPECT_EQ(paint.caption5, "5 GHz");
  const int rise = paint.plot5.bottom - paint.plot5.top - ChannelViewModel::kHillLabelHeight;
  // Channel 36 carries -40 and -70, loads 100 + 50 = 150. Channel 149 carries 50, so its bar rises
  // 50 of 150.
  EXPECT_EQ(paint.bars5[0].rect.top, paint.plot5.bottom - rise);  // load 150 fills it
  EXPECT_EQ(paint.bars5[1].rect.top, paint.plot5.bottom - 50 * rise / 150);
  EXPECT_EQ(paint.bars5[0].count, "2");
  EXPECT_EQ(paint.bars5[1].label, "149");
  EXPECT_LE(paint.bars5[0].rect.right, paint.bars5[1].rect.left);
  EXPECT_GE(paint.plot5.top, paint.plot24.bottom);

  // One weak network does not fill its bar.
  const ChannelViewPaint weak = ModelOf({On(36, -97)}).Paint(kWidth, 400);
  // Uses rise from the first paint, which holds because plot5 depends only on the paint size. A
  // single -97 dBm network weighs 5 and fills 5 of 100.
  EXPECT_EQ(weak.bars5[0].rect.top, weak.plot5.bottom - 5 * rise / 100);
  EXPECT_EQ(ModelOf({}).Paint(kWidth, 400).caption5, "5 GHz: no networks");
}

TEST(ChannelViewModel, TinyAndEmptySizesStayOrdered) {
  const ChannelViewModel model = ModelOf({On(6, -40), On(36, -40)});
  // Zero, tiny and negative sizes give no exact layout; only each edge pair must stay ordered.
  for (const auto& [width, height] : {std::pair{0, 0}, std::pair{10, 10}, std::pair{-5, 30}}) {
    const ChannelViewPaint paint = model.Paint(width, height);
    EXPECT_LE(paint.plot24.left, paint.plot24.right);
    EXPECT_LE(paint.plot24.top, paint.plot24.bottom);
    EXPECT_LE(paint.plot5.top, paint.plot5.bottom);
    for (const NetworkHill& hill : paint.hills) EXPECT_LE(hill.top, hill.baseline);
    for (const ChannelBar& bar : paint.bars5) EXPECT_LE(bar.rect.top, bar.rect.bottom);
  }
}

TEST(ChannelViewModel, SummaryNamesOccupiedChannelsAndTheFreeOne) {
  // A channel 1 network is counted on channels 1, 2 and 3 as well. With no networks the three
  // candidate channels tie, and channel 1 is named.
  EXPECT_EQ(ModelOf({On(1, -40), On(36, -70)}).Summary(),
            "2.4 GHz: channel 1, 1 network, load 100; channel 2, 1 network, load 100; channel 3, "
            "1 network, load 100; least crowded of 1, 6 and 11: channel 6. 5 GHz: channel 36, 1 "
            "network, load 50;");
  EXPECT_EQ(ModelOf({}).Summary(),
            "2.4 GHz: least crowded of 1, 6 and 11: channel 1. 5 GHz: no networks.");
}

}  // namespace
