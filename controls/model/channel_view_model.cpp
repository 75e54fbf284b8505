/*
 * Turns a ChannelOccupancy and the networks' SSIDs into what the channel view draws. Paint splits
 * the height between the 2.4 GHz and 5 GHz plots and maps frequencies onto x. It then builds one
 * hill per occupancy span and one bar per 5 GHz channel, and NameHills labels the hills. Labels
 * are looked up by each span's source index, so SetOccupancy must get the SSIDs in that order.
 */
#include "controls/model/channel_view_model.h"

#include <algorithm>
#include <cstdint>

#include "model/frequency.h"

namespace {

// The plot runs from below channel 1's signal to above channel 13's (or
// 14's), so every hill fits whole.
constexpr uint32_t kBandStartKHz = 2400000;
constexpr uint32_t kBandEndKHz = 2484000;
constexpr uint32_t kBandEndWithChannel14KHz = 2496000;
// Half the distance between neighbouring channels.
constexpr uint32_t kHalfChannelKHz = 2500;

// Distinct hues that read on a white plot, cycled by the network's place.
constexpr RgbColour kPalette[] = {{200, 40, 40},  {40, 90, 200}, {30, 150, 60}, {200, 120, 0},
                                  {140, 50, 170}, {0, 140, 150}, {120, 90, 40}, {200, 60, 140}};

// At least this load fills a 5 GHz bar, so one weak network is not drawn
// as a full one.
constexpr int kMinBarScale = 100;

std::string Networks(int count) {
  // Example: 1 gives "1 network"; 0 gives "0 networks".
  return std::to_string(count) + (count == 1 ? " network" : " networks");
}

}  // namespace

void ChannelViewModel::NameHills(std::vector<NetworkHill>& hills) const {
  // Strongest first; a label goes over its hill's whole width, and only
  // where it covers no label given already, so a crowd stays readable.
  std::vector<size_t> order(hills.size());
  // hills[i] was built from occupancy_.spans[i], so the same index finds the span's source.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&hills](size_t a, size_t b) { return hills[a].top < hills[b].top; });
  std::vector<PixelRect> taken;
  for (const size_t i : order) {
    const size_t source = occupancy_.spans[i].source;
    // A span with no SSID at its source keeps an empty label and reserves no space.
    if (source >= ssids_.size()) continue;
    NetworkHill& hill = hills[i];
    const PixelRect box{hill.left, hill.top - kHillLabelHeight, hill.right, hill.top};
    const bool covers = std::any_of(taken.begin(), taken.end(), [&box](const PixelRect& other) {
      return box.left < other.right && other.left < box.right && box.top < other.bottom &&
             other.top < box.bottom;
    });
    if (covers) continue;
    hill.label = ssids_[source];
    taken.push_back(box);
  }
}

void ChannelViewModel::SetOccupancy(ChannelOccupancy occupancy, std::vector<std::string> ssids) {
  occupancy_ = std::move(occupancy);
  ssids_ = std::move(ssids);
}

ChannelViewPaint ChannelViewModel::Paint(int width, int height) const {
  ChannelViewPaint paint;
  // Example: height 300 gives split 195, plot24 from y 24 to 181 and plot5 from 211 to 278. The
  // max calls keep each bottom at or below its top on a tiny control.
  const int split = height * kPlot24Percent / 100;
  paint.plot24 = {kMargin, kMargin + kCaptionHeight, std::max(kMargin, width - kMargin),
                  std::max(kMargin + kCaptionHeight, split - kAxisLabelHeight)};
  paint.plot5 = {paint.plot24.left, split + kCaptionHeight, paint.plot24.right,
                 std::max(split + kCaptionHeight, height - kMargin - kAxisLabelHeight)};

  const PixelRect& plot = paint.plot24;
  // More than 13 listed channels widen the band to fit channel 14.
  const uint32_t end = occupancy_.channels24.size() > 13 ? kBandEndWithChannel14KHz : kBandEndKHz;
  const auto x = [&plot, end](uint32_t kHz) {
    // The frequency is clamped to the band, then scaled in 64 bits. Example: a plot from 8 to 392
    // puts 2442000 kHz at 8 + 42000 × 384 / 84000 = 200.
    const int64_t offset =
        static_cast<int64_t>(std::clamp(kHz, kBandStartKHz, end)) - kBandStartKHz;
    return plot.left + static_cast<int>(offset * (plot.right - plot.left) / (end - kBandStartKHz));
  };
  for (const ChannelLoad& load : occupancy_.channels24)
    paint.ticks24.push_back({x(ChannelToFrequency(load.channel)), std::to_string(load.channel)});
  const uint32_t least = ChannelToFrequency(occupancy_.leastCrowded);
  paint.leastCrowdedBand = {x(least - kHalfChannelKHz), plot.top, x(least + kHalfChannelKHz),
                            plot.bottom};
  // A hill of kMaxSignalWeight tops out kHillLabelHeight below plot.top, so its label still fits
  // inside the plot.
  const int rise = std::max(0, plot.bottom - plot.top - kHillLabelHeight);
  for (const ChannelSpan& span : occupancy_.spans) {
    NetworkHill hill;
    hill.left = x(span.lowKHz);
    hill.right = x(span.highKHz);
    hill.baseline = plot.bottom;
    hill.top = plot.bottom - span.weight * rise / kMaxSignalWeight;
    hill.colour = kPalette[span.source % std::size(kPalette)];
    paint.hills.push_back(std::move(hill));
  }
  NameHills(paint.hills);
  paint.caption24 =
      "2.4 GHz: least crowded of 1, 6 and 11 is " + std::to_string(occupancy_.leastCrowded);

  const PixelRect& plot5 = paint.plot5;
  const auto& channels5 = occupancy_.channels5;
  paint.caption5 = channels5.empty() ? "5 GHz: no networks" : "5 GHz";
  // The scale is the largest load, but never below 100. Example: loads 30 and 50 scale to 100, so
  // the 50 bar rises half of rise5.
  int scale = kMinBarScale;
  for (const ChannelLoad& load : channels5) scale = std::max(scale, load.load);
  const int slots = static_cast<int>(channels5.size());
  const int rise5 = std::max(0, plot5.bottom - plot5.top - kHillLabelHeight);
  for (int i = 0; i < slots; ++i) {
    const ChannelLoad& load = channels5[static_cast<size_t>(i)];
    // Example: width 384 from x 8 with 3 channels gives a first slot of 8..136, inset 25, so the
    // bar spans 33..111.
    const int slotLeft = plot5.left + i * (plot5.right - plot5.left) / slots;
    const int slotRight = plot5.left + (i + 1) * (plot5.right - plot5.left) / slots;
    const int inset = (slotRight - slotLeft) / 5;
    ChannelBar bar;
    bar.rect = {slotLeft + inset, plot5.bottom - load.load * rise5 / scale, slotRight - inset,
                plot5.bottom};
    bar.labelX = (slotLeft + slotRight) / 2;
    bar.label = std::to_string(load.channel);
    bar.count = std::to_string(load.networks);
    paint.bars5.push_back(bar);
  }
  return paint;
}

std::string ChannelViewModel::Summary() const {
  std::string text = "2.4 GHz:";
  for (const ChannelLoad& load : occupancy_.channels24)
    if (load.networks > 0)
      text += " channel " + std::to_string(load.channel) + ", " + Networks(load.networks) +
              ", load " + std::to_string(load.load) + ";";
  text += " least crowded of 1, 6 and 11: channel " + std::to_string(occupancy_.leastCrowded) +
          ". 5 GHz:";
  // 2.4 GHz names only channels with networks; every 5 GHz channel given is named.
  if (occupancy_.channels5.empty()) text += " no networks.";
  for (const ChannelLoad& load : occupancy_.channels5)
    text += " channel " + std::to_string(load.channel) + ", " + Networks(load.networks) +
            ", load " + std::to_string(load.load) + ";";
  return text;
}
