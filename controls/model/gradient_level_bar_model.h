// The gradient level bar's state and what it paints for a given size: either
// the empty state, or colour bands running from the start colour towards the
// end colour up to the value, with the percentage (or the caller's text)
// centred over them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "controls/model/pixel_geometry.h"

struct LevelBand {
  PixelRect rect;
  RgbColour colour;
};

enum class LevelTextPlacement {
  kLeftMiddle,  // the empty state: left-aligned, vertically centred
  kCentred,
};

struct GradientBarPaint {
  bool barShown = false;
  bool vertical = false;
  double filledExtent = 0;
  std::vector<LevelBand> bands;  // drawn in order over the background
  std::string text;              // nothing is drawn when empty
  LevelTextPlacement textPlacement = LevelTextPlacement::kLeftMiddle;
  RgbColour background;
  RgbColour textColour;
};

class GradientLevelBarModel {
 public:
  static constexpr RgbColour kStartColour{232, 232, 0};
  static constexpr RgbColour kEndColour{0, 64, 0};
  static constexpr RgbColour kTextColour{0, 0, 200};

  // The start and end colours are fixed for the life of a control.
  explicit GradientLevelBarModel(RgbColour background, RgbColour start = kStartColour,
                                 RgbColour end = kEndColour)
      : background_(background), start_(start), end_(end) {}

  // Each setter returns whether what the bar paints may have changed, so
  // that a control fed the same value every tick repaints only on a change.
  // Both bounds; the position goes back to the lower one.
  bool SetRange(int32_t lower, int32_t upper);
  // An empty text shows the percentage instead.
  bool SetPosition(int32_t value, std::string text = {});
  bool SetBackgroundColour(RgbColour colour);

  // What a control `width` × `height` pixels shows.
  GradientBarPaint Paint(int width, int height) const;

  int32_t Lower() const { return lower_; }
  int32_t Upper() const { return upper_; }
  int32_t Position() const { return position_; }
  // The percentage the bar shows (rounded half up); 0 while it shows no bar.
  int32_t Percent() const;

 private:
  bool BarShown() const;
  void AddBands(int width, int height, GradientBarPaint& paint) const;

  int32_t lower_ = 0;
  int32_t upper_ = 100;
  int32_t position_ = 0;
  RgbColour background_;
  RgbColour start_;
  RgbColour end_;
  std::string text_;
};
