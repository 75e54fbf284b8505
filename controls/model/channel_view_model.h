// The channel view's geometry: what it draws for a size, from a channel
// occupancy. Two plots one above the other: 2.4 GHz, where each network is a
// hill over the frequencies its signal covers, as high as its signal
// weighs; and 5 GHz, one bar per occupied channel, as high as its load. The
// least crowded of channels 1, 6 and 11 is marked with a band behind it.
#pragma once

#include <string>
#include <vector>

#include "controls/model/pixel_geometry.h"
#include "model/channel_occupancy.h"

struct ChannelTick {
  int x = 0;
  std::string label;  // the channel number
};

struct NetworkHill {
  // The signal's edges on the baseline and its top; drawn as a trapezoid
  // whose top is half as wide as its base.
  int left = 0;
  int right = 0;
  int top = 0;
  int baseline = 0;
  // The SSID over the top; empty where it would cover a stronger one's.
  std::string label;
  RgbColour colour;
};

struct ChannelBar {
  PixelRect rect;     // the bar; empty height for no load
  int labelX = 0;     // centre of the channel's slot
  std::string label;  // the channel number
  std::string count;  // networks on it, over the bar
};

struct ChannelViewPaint {
  PixelRect plot24;
  PixelRect plot5;
  std::vector<ChannelTick> ticks24;
  std::vector<NetworkHill> hills;  // in the order the scan listed them
  PixelRect leastCrowdedBand;
  std::vector<ChannelBar> bars5;
  std::string caption24;  // "2.4 GHz: least crowded of 1, 6 and 11 is 6"
  std::string caption5;   // "5 GHz" or "5 GHz: no networks"
};

class ChannelViewModel {
 public:
  static constexpr int kMargin = 8;
  static constexpr int kCaptionHeight = 16;
  static constexpr int kAxisLabelHeight = 14;
  static constexpr int kHillLabelHeight = 14;
  // The 2.4 GHz plot takes this share of the height, 5 GHz the rest.
  static constexpr int kPlot24Percent = 65;
  static constexpr RgbColour kLeastCrowdedColour{210, 240, 210};

  // `ssids` index for index with the networks the occupancy was measured on.
  void SetOccupancy(ChannelOccupancy occupancy, std::vector<std::string> ssids);
  const ChannelOccupancy& Occupancy() const { return occupancy_; }

  ChannelViewPaint Paint(int width, int height) const;

  // The view in words, for a screen reader: each occupied channel's
  // networks and load, and the least crowded of 1, 6 and 11.
  std::string Summary() const;

 private:
  void NameHills(std::vector<NetworkHill>& hills) const;

  ChannelOccupancy occupancy_ = MeasureChannelOccupancy({});
  std::vector<std::string> ssids_;
};
