/*
 * Renders the level bar off screen with grab() and checks single pixels and a count of
 * text-coloured pixels. This pins the gradient fill, the background, the percentage text and the
 * top-to-bottom layout of a tall bar to exact colours. A paint counter then checks that each
 * setter repaints only when its value changes.
 */
#include "controls/gradient_level_bar.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPalette>
#include <functional>

#include "tests/support_ui/paint_counter.h"

namespace {

QColor PixelAt(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

// Pixels much bluer than red: the text colour, which no band or button face has.
int TextPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor colour = image.pixelColor(x, y);
      // The margin of 60 over both red and green keeps every band colour out of the count, since
      // each band expected below has blue 0.
      if (colour.blue() > colour.red() + 60 && colour.blue() > colour.green() + 60) ++count;
    }
  }
  return count;
}

TEST(GradientLevelBar, PaintsTheBandsUpToTheValueWithThePercentage) {
  GradientLevelBar bar;
  bar.resize(232, 20);
  const QColor face = bar.palette().color(QPalette::Button);
  bar.SetPosition(50);
  const QImage image = bar.grab().toImage();
  // Red drops one step per pixel along the bar: 232 at x=0, 132 at x=100, 122 at x=110. Green
  // falls more slowly, 73 over the first 100 pixels and 7 over the next 10.
  EXPECT_EQ(PixelAt(image, 0, 1), QColor(232, 232, 0));
  EXPECT_EQ(PixelAt(image, 100, 1), QColor(132, 159, 0));
  EXPECT_EQ(PixelAt(image, 110, 1), QColor(122, 152, 0));
  // At position 50 the fill ends before x=118, which already shows the button face, like the far
  // corner.
  EXPECT_EQ(PixelAt(image, 118, 1), face);
  EXPECT_EQ(PixelAt(image, 231, 19), face);
  EXPECT_GT(TextPixels(image), 0);
}

TEST(GradientLevelBar, EmptyStateIsTheBackgroundAlone) {
  GradientLevelBar bar;
  bar.resize(232, 20);
  bar.SetBackgroundColour(Qt::white);
  bar.SetPosition(0);
  const QImage image = bar.grab().toImage();
  EXPECT_EQ(PixelAt(image, 0, 1), QColor(Qt::white));
  EXPECT_EQ(PixelAt(image, 116, 10), QColor(Qt::white));
  // At position 0 no percentage is drawn at all; passing a text makes text appear even at zero.
  EXPECT_EQ(TextPixels(image), 0);

  bar.SetPosition(0, QStringLiteral("No Signal"));
  EXPECT_GT(TextPixels(bar.grab().toImage()), 0);
}

TEST(GradientLevelBar, TallBarGrowsDownwards) {
  GradientLevelBar bar;
  bar.resize(20, 232);
  bar.SetBackgroundColour(Qt::white);
  bar.SetRange(0, 4);
  bar.SetPosition(1);
  const QImage image = bar.grab().toImage();
  // Range 0 to 4 at position 1 fills a quarter of 232 rows, rows 0 to 57. Row 57 has red 232 - 57
  // = 175, the same one-per-pixel step as the wide bar, now running downwards.
  EXPECT_EQ(PixelAt(image, 1, 0), QColor(232, 232, 0));
  EXPECT_EQ(PixelAt(image, 19, 57), QColor(175, 190, 0));
  EXPECT_EQ(PixelAt(image, 1, 200), QColor(Qt::white));
}

TEST(GradientLevelBar, RepaintsOnlyWhenWhatItShowsChanges) {
  GradientLevelBar bar;
  bar.resize(232, 20);
  PaintCounter paints(bar);
  const struct {
    const char* name;
    std::function<void()> set;
    int paints;
  } steps[] = {
      {"a new position", [&] { bar.SetPosition(40); }, 1},
      {"the same position", [&] { bar.SetPosition(40); }, 0},
      {"a text", [&] { bar.SetPosition(40, QStringLiteral("Weak")); }, 1},
      {"the same text", [&] { bar.SetPosition(40, QStringLiteral("Weak")); }, 0},
      {"a range, which resets the position", [&] { bar.SetRange(0, 50); }, 1},
      {"the same range", [&] { bar.SetRange(0, 50); }, 0},
      {"a background", [&] { bar.SetBackgroundColour(Qt::white); }, 1},
      {"the same background", [&] { bar.SetBackgroundColour(Qt::white); }, 0},
  };
  // The steps run in order against one bar, so each "same" step repeats the state its predecessor
  // set and must cost no paint.
  for (const auto& step : steps) {
    EXPECT_EQ(paints.After(step.set), step.paints) << step.name;
  }
}

}  // namespace
