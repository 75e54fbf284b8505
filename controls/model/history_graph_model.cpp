#include "controls/model/history_graph_model.h"

#include <algorithm>

namespace {

constexpr int64_t kSampleOffset = 4;
constexpr int64_t kLowestSample = 1;
constexpr int64_t kHighestSample = 99;
constexpr double kPixelsPerPercent = 0.76;

int SampleHeight(int32_t sample) {
  return HistoryGraphModel::kFrame.bottom - static_cast<int>(sample * kPixelsPerPercent);
}

}  // namespace

std::vector<int> HistoryGraphModel::GridLines() {
  std::vector<int> lines;
  for (int y = kFrame.top; y < kFrame.bottom; y += kGridSpacing) lines.push_back(y);
  return lines;
}

bool HistoryGraphModel::AddSample(int32_t percent) {
  latest_ = percent;
  // In 64 bits, so that a sample near the top of the 32-bit range clamps
  // instead of overflowing.
  const auto sample =
      static_cast<int32_t>(std::clamp(percent + kSampleOffset, kLowestSample, kHighestSample));
  // A full frame scrolls by one sample: the line stays the same only when
  // every sample drawn is at the new one's height. Told without building the
  // line, as this runs every second whether the graph is shown or not.
  const int height = SampleHeight(sample);
  const bool lineMoves = samples_.size() < static_cast<size_t>(kMaxSamples) ||
                         std::any_of(samples_.begin(), samples_.end(), [height](int32_t drawn) {
                           return SampleHeight(drawn) != height;
                         });
  if (samples_.empty()) samples_.push_back(0);
  samples_.push_back(sample);
  // Only the newest samples fit the frame. Dropping the rest here rather than
  // when painting draws the same line, and keeps a graph that is fed every
  // tick while its page is never shown from growing without end.
  while (samples_.size() > static_cast<size_t>(kMaxSamples)) samples_.pop_front();
  shown_ = std::min(shown_ + 1, kMaxSamples);
  return lineMoves;
}

std::optional<int> HistoryGraphModel::SampleAgeAt(int x) const {
  if (x < kFrame.left || x > kFrame.right) return std::nullopt;
  // The newest sample's level runs from the right edge to the first step;
  // each older one ends a step further left.
  const int age = std::max(0, (kFrame.right - 1 - x) / kPixelsPerSample);
  if (age >= shown_) return std::nullopt;
  return age;
}

std::vector<PixelPoint> HistoryGraphModel::Line() const {
  std::vector<PixelPoint> points;
  if (samples_.empty()) return points;
  points.reserve(samples_.size() + 1);
  int x = kFrame.right;
  points.push_back({x, SampleHeight(samples_.back())});
  for (auto sample = samples_.rbegin(); sample != samples_.rend(); ++sample) {
    x -= kPixelsPerSample;
    points.push_back({x, SampleHeight(*sample)});
  }
  return points;
}
