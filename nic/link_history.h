// The link's recent past: one sample per status tick in a bounded ring, 24
// hours at one a second in well under 4 MiB. A sample is packed to 20 bytes:
// its SSID, BSSID and channel are kept once in a small table of networks and
// named by index. Marks roams, drops and reconnections as samples arrive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nic/link_sample.h"

class LinkHistory {
 public:
  static constexpr size_t kDayOfSeconds = 24 * 60 * 60;
  // Networks named at once; past it the table is compacted to the networks
  // the kept samples name, and a sample that still finds no room keeps no
  // SSID or BSSID.
  static constexpr size_t kMaxNetworks = 1024;

  explicit LinkHistory(size_t capacity = kDayOfSeconds);

  // Marks the sample's event from the one before it, keeps it (dropping the
  // oldest when full) and returns the event.
  LinkEvent Add(LinkSample sample);
  void Clear();

  size_t size() const { return count_; }
  size_t capacity() const { return capacity_; }
  // Index 0 is the oldest kept.
  LinkSample At(size_t index) const;
  std::optional<LinkSample> Latest() const;
  // The newest sample taken at or before `time`; nullopt when none is.
  std::optional<LinkSample> AtTime(int64_t time) const;
  // Bytes held by the samples and the network table.
  size_t MemoryBytes() const;

 private:
  struct Network {
    std::string ssid;
    std::string bssid;
    uint8_t channel = 0;
  };
  struct PackedSample {
    uint32_t time;  // seconds since the epoch; unsigned, so good until 2106
    uint32_t framesTx;
    uint32_t framesRx;
    uint16_t network;
    uint16_t txRateMbps;
    int8_t signalDbm;
    uint8_t signalPercent;
    uint8_t linkQuality;
    uint8_t flags;  // connected and the event
  };
  static_assert(sizeof(PackedSample) == 20);
  static constexpr uint16_t kNoNetwork = 0xFFFF;

  // The sample's fields narrowed to their packed widths, clamped rather
  // than wrapped; its network named by `network`.
  static PackedSample Pack(const LinkSample& sample, uint16_t network);
  uint16_t NetworkIndex(const LinkSample& sample);
  void CompactNetworks();
  PackedSample& Slot(size_t index);
  const PackedSample& Slot(size_t index) const;

  size_t capacity_;
  size_t first_ = 0;
  size_t count_ = 0;
  std::vector<PackedSample> samples_;  // grows to the capacity, then wraps
  std::vector<Network> networks_;
  std::optional<LinkSample> previous_;
  bool dropped_ = false;  // disconnected since a connection
};
