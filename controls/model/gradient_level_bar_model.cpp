/*
 * Holds a level bar's range, position, text and background and turns them into paint instructions
 * for a size. The setters report whether the paint may change. Paint returns the empty state, or
 * it measures the filled extent along the longer side and has AddBands lay colour bands up to it.
 */
#include "controls/model/gradient_level_bar_model.h"

#include <algorithm>
#include <cstdlib>

namespace {

uint8_t ChannelAt(uint8_t start, double step, int band) {
  // Truncates toward zero; e.g. start 232 with step -1 gives 232 - band.
  return static_cast<uint8_t>(static_cast<int>(start + band * step));
}

}  // namespace

bool GradientLevelBarModel::SetRange(int32_t lower, int32_t upper) {
  // This is false only when the range is unchanged and the position already sits at the lower
  // bound.
  if (lower == lower_ && upper == upper_ && position_ == lower) return false;
  lower_ = lower;
  upper_ = upper;
  position_ = lower;
  return true;
}

bool GradientLevelBarModel::SetPosition(int32_t value, std::string text) {
  if (value == position_ && text == text_) return false;
  position_ = value;
  text_ = std::move(text);
  return true;
}

bool GradientLevelBarModel::SetBackgroundColour(RgbColour colour) {
  if (colour == background_) return false;
  background_ = colour;
  return true;
}

GradientBarPaint GradientLevelBarModel::Paint(int width, int height) const {
  GradientBarPaint paint;
  paint.background = background_;
  paint.textColour = kTextColour;
  paint.text = text_;
  // At or below the lower bound, above the upper one, or with lower equal to upper, only the
  // background and text_ show, left-aligned.
  if (!BarShown()) return paint;

  paint.barShown = true;
  // A square or wider control fills left to right.
  paint.vertical = width < height;
  // In 64 bits: the differences of two 32-bit values overflow 32 bits.
  const double span = static_cast<double>(int64_t{upper_} - lower_);
  const double offset = static_cast<double>(int64_t{position_} - lower_);
  // Example: range 0..200, position 50, 100 × 20: horizontal, filledExtent 25.
  paint.filledExtent = offset / span * (paint.vertical ? height : width);
  AddBands(width, height, paint);
  paint.textPlacement = LevelTextPlacement::kCentred;
  if (paint.text.empty()) paint.text = std::to_string(Percent()) + " %";
  return paint;
}

bool GradientLevelBarModel::BarShown() const {
  return lower_ < position_ && position_ <= upper_ && lower_ != upper_;
}

int32_t GradientLevelBarModel::Percent() const {
  if (!BarShown()) return 0;
  const double span = static_cast<double>(int64_t{upper_} - lower_);
  const double offset = static_cast<double>(int64_t{position_} - lower_);
  // Half up by adding 0.5 and truncating, as the percentage is defined; the
  // value is never negative here.
  const double percent = offset * 100 / span + 0.5;
  return static_cast<int32_t>(percent);
}

void GradientLevelBarModel::AddBands(int width, int height, GradientBarPaint& paint) const {
  const int deltaRed = end_.red - start_.red;
  const int deltaGreen = end_.green - start_.green;
  const int deltaBlue = end_.blue - start_.blue;
  // There is one band per step of the channel that changes most; the default colours differ by 232
  // in red, so 232 bands.
  const int bandCount = std::max({std::abs(deltaRed), std::abs(deltaGreen), std::abs(deltaBlue)});
  if (bandCount == 0) return;  // one colour: the bar area keeps the background

  const int fullExtent = paint.vertical ? height : width;
  const int across = (paint.vertical ? width : height) + 1;
  // Bands divide the whole length, not the filled part, so each colour keeps its place whatever
  // the value.
  const double bandSize = static_cast<double>(fullExtent) / bandCount;
  const double stepRed = static_cast<double>(deltaRed) / bandCount;
  const double stepGreen = static_cast<double>(deltaGreen) / bandCount;
  const double stepBlue = static_cast<double>(deltaBlue) / bandCount;
  const int filled = static_cast<int>(paint.filledExtent);
  for (int band = 0; band < bandCount; ++band) {
    const int nearEdge = static_cast<int>(band * bandSize);
    const int farEdge = static_cast<int>((band + 1) * bandSize);
    LevelBand level;
    level.rect = paint.vertical ? PixelRect{0, nearEdge, across, farEdge}
                                : PixelRect{nearEdge, 0, farEdge, across};
    level.colour = {ChannelAt(start_.red, stepRed, band), ChannelAt(start_.green, stepGreen, band),
                    ChannelAt(start_.blue, stepBlue, band)};
    paint.bands.push_back(level);
    // The band that crosses the filled extent is still drawn whole.
    if (filled < farEdge) break;
  }
}
