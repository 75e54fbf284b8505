/*
 * Grabs the graph at its minimum size and checks the black background, the grey frame, a dotted
 * grid row, the green line at the right and a green caption below the frame. It then counts
 * repaints as samples arrive. Finally it checks that clicks leave the samples alone and never
 * reach the parent widget.
 */
#include "controls/history_graph.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include "tests/support_ui/paint_counter.h"

namespace {

const QColor kBlack(0, 0, 0);
const QColor kGrey(200, 200, 200);
const QColor kGreen(0, 200, 0);

TEST(HistoryGraph, DrawsTheFrameGridAndTheNewestSampleAtTheRight) {
  HistoryGraph graph;
  EXPECT_EQ(graph.minimumSize(), QSize(290, 105));
  graph.resize(graph.minimumSize());
  graph.SetCaption(QStringLiteral("Signal Strength"));
  graph.AddSample(100);
  graph.AddSample(100);
  const QImage image = graph.grab().toImage();
  EXPECT_EQ(image.pixelColor(0, 0), kBlack);
  EXPECT_EQ(image.pixelColor(45, 50), kGrey);   // frame, left edge
  EXPECT_EQ(image.pixelColor(150, 85), kGrey);  // frame, bottom edge
  EXPECT_EQ(image.pixelColor(150, 60), kBlack);
  EXPECT_EQ(image.pixelColor(282, 11), kGreen);  // 99 stands 75 pixels above the bottom

  int grey = 0;
  int dark = 0;
  // Row 29 inside the frame alternates grey dots and dark gaps, so both counts pass 50 of the 238
  // pixels from x=46 to 283.
  for (int x = 46; x < 284; ++x) (image.pixelColor(x, 29) == kGrey ? grey : dark)++;
  EXPECT_GT(grey, 50);  // dotted
  EXPECT_GT(dark, 50);

  int caption = 0;
  // Rows 87 to 104 lie below the frame's bottom edge at 85, where only the caption can put green.
  for (int y = 87; y < 105; ++y) {
    for (int x = 0; x < 290; ++x) caption += image.pixelColor(x, y).green() > 100;
  }
  EXPECT_GT(caption, 0);
}

TEST(HistoryGraph, RepaintsWhileTheLineMovesAndNotOnceItStaysPut) {
  HistoryGraph graph;
  PaintCounter paints(graph);
  EXPECT_EQ(paints.After([&] { graph.AddSample(10); }), 1);
  // Filling every slot with 10 makes the line flat at 10, so a further 10 changes nothing drawn
  // while 60 does.
  paints.After([&] {
    for (int i = 0; i < HistoryGraphModel::kMaxSamples; ++i) graph.AddSample(10);
  });
  EXPECT_EQ(paints.After([&] { graph.AddSample(10); }), 0);
  EXPECT_EQ(paints.After([&] { graph.AddSample(60); }), 1);
}

// Counts the presses that reach the page under the graph.
class Page : public QWidget {
 public:
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST(HistoryGraph, ClicksChangeNothing) {
  Page page;
  auto* graph = new HistoryGraph(&page);
  graph->AddSample(30);
  const std::deque<int32_t> before = graph->Model().Samples();
  QTest::mouseClick(graph, Qt::LeftButton);
  QTest::mouseDClick(graph, Qt::LeftButton);
  EXPECT_EQ(graph->Model().Samples(), before);
  // Qt passes an ignored mouse event on to the parent, so zero presses on the page means the graph
  // takes the clicks itself.
  EXPECT_EQ(page.presses, 0);
}

}  // namespace
