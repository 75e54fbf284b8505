// The history graph's samples and its fixed layout: a plot frame with grid
// lines and scale labels, and a line from the newest sample at the right edge
// back through the older ones, two pixels per sample.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/model/pixel_geometry.h"

class HistoryGraphModel {
 public:
  static constexpr PixelRect kFrame{45, 10, 285, 86};
  static constexpr int kPixelsPerSample = 2;
  static constexpr int kMaxSamples = (kFrame.right - kFrame.left) / kPixelsPerSample;
  static constexpr int kGridSpacing = 19;
  static constexpr RgbColour kBackground{0, 0, 0};
  static constexpr RgbColour kFrameColour{200, 200, 200};  // frame, grid and scale labels
  static constexpr RgbColour kLineColour{0, 200, 0};       // line and caption
  static constexpr std::string_view kTopLabel = "100.0";
  static constexpr std::string_view kBottomLabel = "0.0";
  // Right-aligned; the top label sits on the bottom of its box, the bottom
  // label at the top of its box, which reaches the control's bottom.
  static constexpr PixelRect kTopLabelBox{0, 0, 43, 20};
  static PixelRect BottomLabelBox(int height) { return {0, 76, 43, height}; }
  // The caption is centred in the band below the frame.
  static PixelRect CaptionBox(int width, int height) { return {0, kFrame.bottom, width, height}; }
  // Heights of the dotted horizontal grid lines.
  static std::vector<int> GridLines();

  void SetCaption(std::string caption) { caption_ = std::move(caption); }
  const std::string& Caption() const { return caption_; }

  // Stores `percent` + 4 within 1..99; the first sample is preceded by a 0
  // that pulls the line's left end down to the frame until it scrolls away.
  // Returns whether the line moved: a full graph of one steady value scrolls
  // into the same line.
  bool AddSample(int32_t percent);
  // Oldest first.
  const std::deque<int32_t>& Samples() const { return samples_; }
  // The percentage last added, as it was given; 0 before the first.
  int32_t Latest() const { return latest_; }

  // The line's points from the right edge leftwards; empty without samples.
  std::vector<PixelPoint> Line() const;
  // How many samples before the newest the line shows at `x` (the nearest
  // one); nullopt outside the frame or left of the oldest sample shown.
  std::optional<int> SampleAgeAt(int x) const;

 private:
  std::string caption_;
  std::deque<int32_t> samples_;
  int32_t latest_ = 0;
  int shown_ = 0;  // samples given that the line still shows
};
