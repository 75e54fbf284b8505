// How crowded each channel is, from a scan: where to put a network.
//
// In 2.4 GHz neighbouring channels are 5 MHz apart while a signal is 20 MHz
// (OFDM) or 22 MHz (DSSS, 802.11b only) wide, so a network occupies every
// channel whose centre lies within half its width of its own centre: the
// two channels on either side as well as its own. In 5 GHz channels do not
// overlap and a network occupies its own channel only.
//
// A network weighs by its signal: a strong neighbour crowds a channel more
// than one at the edge of hearing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct ChannelSignal {
  uint32_t frequencyKHz = 0;  // centre, as NDIS reports DSConfig
  int32_t rssiDbm = 0;
  bool dsss = false;  // 802.11b rates only: 22 MHz wide instead of 20
};

// One 2.4 GHz network as the channel view draws it.
struct ChannelSpan {
  size_t source = 0;  // index into the networks measured
  uint32_t lowKHz = 0;
  uint32_t highKHz = 0;
  uint8_t channel = 0;  // its own channel
  uint8_t firstChannel = 0;
  uint8_t lastChannel = 0;  // of the channels it occupies
  int weight = 0;
};

struct ChannelLoad {
  uint8_t channel = 0;
  int networks = 0;  // networks occupying the channel
  int centred = 0;   // of them, the ones on the channel itself
  int load = 0;      // sum of their weights
};

struct ChannelOccupancy {
  std::vector<ChannelSpan> spans;       // 2.4 GHz networks, in the order given
  std::vector<ChannelLoad> channels24;  // 1-13, and 14 when a network occupies it
  std::vector<ChannelLoad> channels5;   // 5 GHz channels with a network, ascending
  uint8_t leastCrowded = 1;             // of the non-overlapping channels 1, 6 and 11
};

inline constexpr uint32_t kOfdmWidthKHz = 20000;
inline constexpr uint32_t kDsssWidthKHz = 22000;
inline constexpr int kMaxSignalWeight = 100;

// 1 at -100 dBm or below, rising evenly to kMaxSignalWeight at -40 dBm and
// above: every network heard counts for something.
int SignalWeight(int32_t rssiDbm);

// Networks whose frequency is in neither band are left out.
ChannelOccupancy MeasureChannelOccupancy(std::span<const ChannelSignal> networks);
