#include "controls/drawn_once_group_box.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "tests/support_ui/paint_counter.h"

namespace {

// The group box as a plain one of the same state draws it.
// The largest difference of one colour channel between two pictures of one
// size: drawing the translucent frame into a picture first, then onto the
// window, may round a shade differently.
int LargestDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 255;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QColor p = a.pixelColor(x, y);
      const QColor q = b.pixelColor(x, y);
      for (const int d : {p.red() - q.red(), p.green() - q.green(), p.blue() - q.blue()})
        largest = std::max(largest, std::abs(d));
    }
  }
  return largest;
}

QImage AsPlainGroupBox(const DrawnOnceGroupBox& box) {
  QGroupBox plain(box.title());
  plain.setFont(box.font());
  plain.setPalette(box.palette());
  plain.setEnabled(box.isEnabled());
  plain.resize(box.size());
  return plain.grab().toImage();
}

TEST(DrawnOnceGroupBox, TextsChangingInsideDoNotDrawItAgain) {
  DrawnOnceGroupBox box(QStringLiteral("Throughput ( Frames / Sec )"));
  box.resize(260, 70);
  PaintCounter paints(box);
  ASSERT_EQ(box.drawings(), 1);
  EXPECT_LE(LargestDifference(box.grab().toImage(), AsPlainGroupBox(box)), 2);
  auto* rate = new QLabel(QStringLiteral("0"), &box);
  rate->setGeometry(20, 30, 100, 16);
  rate->show();

  // Each new text repaints the box under the label, from its picture.
  for (int frames = 1; frames <= 5; ++frames) {
    EXPECT_GT(paints.After([&] { rate->setText(QString::number(frames)); }), 0);
  }
  EXPECT_EQ(box.drawings(), 1);
}

// Only the frame and title are kept; the inside, one colour, is filled. The
// whole picture would be 260 x 140 x 4 bytes.
TEST(DrawnOnceGroupBox, KeepsOnlyItsFrameAndTitle) {
  DrawnOnceGroupBox box(QStringLiteral("Throughput ( Frames / Sec )"));
  box.resize(260, 140);
  box.grab();
  ASSERT_EQ(box.drawings(), 1);
  EXPECT_GT(box.keptBytes(), 260 * 4 * 10);
  EXPECT_LT(box.keptBytes(), 260 * 140 * 4 / 3);
  EXPECT_LE(LargestDifference(box.grab().toImage(), AsPlainGroupBox(box)), 2);
}

TEST(DrawnOnceGroupBox, IsDrawnAgainWhenWhatItShowsChanges) {
  DrawnOnceGroupBox box(QStringLiteral("Link Speed"));
  box.resize(200, 60);
  PaintCounter paints(box);
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  const Change changes[] = {
      {"title", [&] { box.setTitle(QStringLiteral("Link Speed ( Mbit / Sec )")); }},
      {"size", [&] { box.resize(240, 80); }},
      {"disabled", [&] { box.setEnabled(false); }},
      {"font",
       [&] {
         QFont font = box.font();
         font.setPointSize(font.pointSize() + 4);
         box.setFont(font);
       }},
      {"palette",
       [&] {
         QPalette palette = box.palette();
         palette.setColor(QPalette::WindowText, Qt::red);
         box.setPalette(palette);
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    const int before = box.drawings();
    paints.After(change.make);
    EXPECT_EQ(box.drawings(), before + 1);
    EXPECT_LE(LargestDifference(box.grab().toImage(), AsPlainGroupBox(box)), 2);
  }
}

}  // namespace
