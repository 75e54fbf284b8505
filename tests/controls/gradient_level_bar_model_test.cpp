/*
 * Checks what GradientLevelBarModel::Paint gives for a range, a position and an optional caller
 * text. A position strictly inside the range shows a bar: a centred percentage or the caller's
 * text, and one gradient band per pixel step up to the filled extent. A position at or outside the
 * bounds, or an empty or reversed range, hides the bar and shows only the caller's text. Tests
 * that build through BarAt call SetRange before SetPosition, since SetRange moves the position
 * back to the lower bound.
 */
#include "controls/model/gradient_level_bar_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// The background colour given to every bar; a hidden bar must still paint with it.
constexpr RgbColour kButtonFace{240, 240, 240};
// The extreme int32 bounds check that the percentage does not overflow over a range wider than
// int32_t can hold.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

GradientLevelBarModel BarAt(int32_t lower, int32_t upper, int32_t position, std::string text = {}) {
  GradientLevelBarModel bar(kButtonFace);
  bar.SetRange(lower, upper);
  bar.SetPosition(position, std::move(text));
  return bar;
}

TEST(GradientLevelBarModel, OutsideTheRangeShowsOnlyTheCallersTextLeftAligned) {
  struct Case {
    const char* name;
    int32_t lower, upper, position;
    std::string text;
  };
  const Case cases[] = {
      {"at the lower bound", 0, 100, 0, ""}, {"at the lower bound with a text", 0, 100, 0, "Off"},
      {"below the range", 10, 100, 5, ""},   {"above the upper bound", 0, 100, 101, ""},
      {"equal bounds", 50, 50, 50, "x"},     {"reversed bounds", 100, 0, 50, ""},
  };
  for (const Case& c : cases) {
    // Each case sits at the lower bound, outside the range, or on equal or reversed bounds, so
    // none of them shows a bar.
    const GradientBarPaint paint = BarAt(c.lower, c.upper, c.position, c.text).Paint(100, 20);
    EXPECT_FALSE(paint.barShown) << c.name;
    EXPECT_TRUE(paint.bands.empty()) << c.name;
    EXPECT_EQ(paint.text, c.text) << c.name;
    EXPECT_EQ(paint.textPlacement, LevelTextPlacement::kLeftMiddle) << c.name;
    EXPECT_EQ(paint.background, kButtonFace) << c.name;
  }
}

TEST(GradientLevelBarModel, PercentageIsRoundedToTheNearestWholeNumber) {
  struct Case {
    int32_t lower, upper, position;
    const char* text;
  };
  // Rounding examples: 1 of 3 is 33.3 and gives 33, 2 of 3 is 66.7 and gives 67, 1 of 200 is 0.5
  // and rounds up to 1. Over the full int32 range, position 0 lies 2147483648 of 4294967295 from
  // the bottom, just over half, so it gives 50.
  const Case cases[] = {
      {0, 100, 50, "50 %"},        {0, 100, 100, "100 %"}, {0, 3, 1, "33 %"},
      {0, 3, 2, "67 %"},           {0, 200, 1, "1 %"},     {-50, 50, 0, "50 %"},
      {kMin, kMax, kMax, "100 %"},  // the full 32-bit range does not overflow
      {kMin, kMax, 0, "50 %"},
  };
  for (const Case& c : cases) {
    const GradientBarPaint paint = BarAt(c.lower, c.upper, c.position).Paint(100, 20);
    EXPECT_TRUE(paint.barShown) << c.text;
    EXPECT_EQ(paint.text, c.text);
    EXPECT_EQ(paint.textPlacement, LevelTextPlacement::kCentred) << c.text;
    EXPECT_EQ(paint.textColour, (RgbColour{0, 0, 200}));
  }
  // A caller's text replaces the percentage while the bar is shown.
  EXPECT_EQ(BarAt(0, 100, 40, "Good").Paint(100, 20).text, "Good");
}

TEST(GradientLevelBarModel, BandsRunFromTheStartColourUpToTheValue) {
  // 232 pixels for 232 bands: one pixel each, the full height plus one.
  const GradientBarPaint half = BarAt(0, 100, 50).Paint(232, 20);
  EXPECT_FALSE(half.vertical);
  EXPECT_DOUBLE_EQ(half.filledExtent, 116.0);
  ASSERT_EQ(half.bands.size(), 117u);
  EXPECT_EQ(half.bands[0].rect, (PixelRect{0, 0, 1, 21}));
  EXPECT_EQ(half.bands[0].colour, (RgbColour{232, 232, 0}));
  EXPECT_EQ(half.bands[100].colour, (RgbColour{132, 159, 0}));
  EXPECT_EQ(half.bands[116].rect, (PixelRect{116, 0, 117, 21}));

  const GradientBarPaint full = BarAt(0, 100, 100).Paint(232, 20);
  ASSERT_EQ(full.bands.size(), 232u);
  EXPECT_EQ(full.bands.back().rect, (PixelRect{231, 0, 232, 21}));
  EXPECT_EQ(full.bands.back().colour, (RgbColour{1, 64, 0}));
}

TEST(GradientLevelBarModel, LastBandMayReachOneBandPastTheValue) {
  // 100 pixels: bands of 0.43 pixels; the filled extent is 50.
  const GradientBarPaint paint = BarAt(0, 100, 50).Paint(100, 20);
  // Bands here are 100/232 of a pixel wide, and the last one ends at 51, one pixel past the extent
  // of 50.
  ASSERT_EQ(paint.bands.size(), 119u);
  EXPECT_EQ(paint.bands.back().rect.right, 51);
  EXPECT_EQ(paint.bands[paint.bands.size() - 2].rect.right, 50);
}

TEST(GradientLevelBarModel, TallControlGrowsFromTheTopDown) {
  // Height above width makes the bar vertical. 25 % of 232 is 58, and bands stack down from y 0,
  // each 21 wide.
  const GradientBarPaint paint = BarAt(0, 100, 25).Paint(20, 232);
  EXPECT_TRUE(paint.vertical);
  EXPECT_DOUBLE_EQ(paint.filledExtent, 58.0);
  ASSERT_EQ(paint.bands.size(), 59u);
  EXPECT_EQ(paint.bands[0].rect, (PixelRect{0, 0, 21, 1}));
  EXPECT_EQ(paint.bands[58].rect, (PixelRect{0, 58, 21, 59}));
}

TEST(GradientLevelBarModel, OneColourDrawsNoBandsButStillThePercentage) {
  // Equal start and end colours draw no bands. With the default range, position 50 still reads "50
  // %".
  GradientLevelBarModel bar(kButtonFace, {10, 20, 30}, {10, 20, 30});
  bar.SetPosition(50);
  const GradientBarPaint paint = bar.Paint(100, 20);
  EXPECT_TRUE(paint.barShown);
  EXPECT_TRUE(paint.bands.empty());
  EXPECT_EQ(paint.text, "50 %");
}

TEST(GradientLevelBarModel, SetRangeReturnsThePositionToTheLowerBound) {
  GradientLevelBarModel bar = BarAt(0, 100, 70);
  bar.SetRange(20, 40);
  EXPECT_EQ(bar.Position(), 20);
  EXPECT_FALSE(bar.Paint(100, 20).barShown);
}

}  // namespace
