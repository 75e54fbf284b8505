/*
 * Checks HistoryGraphModel: how AddSample stores samples, how Line turns them into pixel points,
 * and how SampleAgeAt maps an x back to a sample's age. Samples always begin with a leading 0 that
 * scrolls out once the history is full. Line puts the newest sample at x 285 and steps 2 pixels
 * left per older sample. AddSample reports whether the drawn line changed.
 */
#include "controls/model/history_graph_model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace {

TEST(HistoryGraphModel, StoresTheSampleRaisedByFourWithinOneToNinetyNine) {
  struct Case {
    int32_t sample;
    int32_t stored;
  };
  // Each stored value is the sample plus 4, clamped to 1..99: 95 gives 99, -3 gives 1, and -4
  // gives 0, raised to 1.
  const Case cases[] = {
      {0, 4},     {50, 54},
      {95, 99},   {96, 99},
      {1000, 99}, {std::numeric_limits<int32_t>::max(), 99},
      {-3, 1},    {-4, 1},
      {-5, 1},    {std::numeric_limits<int32_t>::min(), 1},
  };
  for (const Case& c : cases) {
    HistoryGraphModel graph;
    graph.AddSample(c.sample);
    EXPECT_EQ(graph.Samples(), (std::deque<int32_t>{0, c.stored})) << c.sample;
  }
}

TEST(HistoryGraphModel, LineStartsAtTheRightEdgeWithTheNewestSample) {
  HistoryGraphModel graph;
  EXPECT_TRUE(graph.Line().empty());
  graph.AddSample(50);   // 54: 41 pixels up
  graph.AddSample(100);  // 99: 75 pixels up
  // There is one more point than samples: the newest value is drawn at both 285 and 283. Stored 99
  // lands at y 11, 54 at y 45, and the leading 0 at the bottom, y 86.
  const std::vector<PixelPoint> expected{{285, 11}, {283, 11}, {281, 45}, {279, 86}};
  EXPECT_EQ(graph.Line(), expected);
}

TEST(HistoryGraphModel, FindsTheSampleUnderAPixel) {
  HistoryGraphModel graph;
  EXPECT_EQ(graph.SampleAgeAt(284), std::nullopt);
  graph.AddSample(50);
  graph.AddSample(100);
  // The newest from the right edge to x 283, the one before to 281, then
  // the leading zero and the empty frame.
  const struct {
    int x;
    std::optional<int> age;
  } cases[] = {{286, std::nullopt}, {285, 0},           {283, 0},          {282, 1}, {281, 1},
               {280, std::nullopt}, {45, std::nullopt}, {44, std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(graph.SampleAgeAt(c.x), c.age) << c.x;

  // Full: the oldest shown sits at the frame's left edge.
  for (int i = 0; i < HistoryGraphModel::kMaxSamples * 2; ++i) graph.AddSample(i % 100);
  EXPECT_EQ(graph.SampleAgeAt(HistoryGraphModel::kFrame.left + 1),
            HistoryGraphModel::kMaxSamples - 1);
  EXPECT_EQ(graph.SampleAgeAt(HistoryGraphModel::kFrame.left - 1), std::nullopt);
}

TEST(HistoryGraphModel, IdleSampleDrawsJustAboveTheFrameBottom) {
  HistoryGraphModel graph;
  graph.AddSample(0);
  // A sample of 0 is stored as 4, so it lands at y 83, three pixels above the bottom at 86.
  EXPECT_EQ(graph.Line().front(), (PixelPoint{285, 83}));
}

TEST(HistoryGraphModel, KeepsTheNewestHundredAndTwentySamplesAcrossTheFrame) {
  HistoryGraphModel graph;
  for (int i = 0; i < 119; ++i) graph.AddSample(10);
  // The leading 0 still pulls the left end down to the frame.
  EXPECT_EQ(graph.Samples().size(), 120u);
  EXPECT_EQ(graph.Line().back(), (PixelPoint{45, 86}));

  graph.AddSample(20);
  graph.AddSample(30);
  ASSERT_EQ(graph.Samples().size(), 120u);
  // Two more samples push out the leading 0 and one stored 14. The oldest is now 14 and the newest
  // is 30 + 4 = 34.
  EXPECT_EQ(graph.Samples().front(), 14);
  EXPECT_EQ(graph.Samples().back(), 34);
  const std::vector<PixelPoint> line = graph.Line();
  EXPECT_EQ(line.size(), 121u);
  EXPECT_EQ(line.back(), (PixelPoint{45, 86 - 10}));
}

TEST(HistoryGraphModel, ASteadyValueMovesTheLineUntilTheLeadingZeroScrollsAway) {
  HistoryGraphModel graph;
  for (int i = 0; i < 119; ++i) EXPECT_TRUE(graph.AddSample(10)) << "sample " << i;
  // The 0 in front of the first sample leaves the frame with this one.
  EXPECT_TRUE(graph.AddSample(10));
  EXPECT_FALSE(graph.AddSample(10));
  EXPECT_FALSE(graph.AddSample(10));
  EXPECT_TRUE(graph.AddSample(30));
}

TEST(HistoryGraphModel, GridLinesEveryNineteenPixelsFromTheFrameTop) {
  EXPECT_EQ(HistoryGraphModel::GridLines(), (std::vector<int>{10, 29, 48, 67}));
}

}  // namespace
