/*
 * Keeps link samples as 20-byte records in a ring that grows in steps up to its capacity and then
 * overwrites the oldest, with first_ marking logical index 0. Add marks each sample's event
 * against the one before it and stores the SSID, BSSID and channel once in networks_, keeping only
 * an index in the record. At rebuilds a sample through the same ForEachNumber list that packing
 * uses. When the network table is full, CompactNetworks rebuilds it from the networks the kept
 * samples still name and rewrites their indices.
 */
#include "nic/link_history.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "nic/ndis.h"
#include "platform/bytes.h"

namespace {

constexpr uint8_t kConnectedFlag = 0x80;
constexpr uint8_t kEventMask = 0x03;

template <typename T>
T Clamped(int64_t value) {
  return static_cast<T>(
      std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

LinkEvent EventBetween(const std::optional<LinkSample>& previous, const LinkSample& sample,
                       bool dropped) {
  // The first sample after construction or Clear has no event. A roam needs both samples connected
  // with differing BSSIDs. A reconnection is marked only after a drop, so the first connection
  // after start marks nothing.
  if (!previous) return LinkEvent::kNone;
  if (previous->connected && !sample.connected) return LinkEvent::kDrop;
  if (previous->connected && sample.connected && previous->bssid != sample.bssid)
    return LinkEvent::kRoam;
  if (!previous->connected && sample.connected && dropped) return LinkEvent::kReconnect;
  return LinkEvent::kNone;
}

}  // namespace

LinkSample SampleFromStatus(int64_t time, const DynamicProperty& status, FrameRates frames) {
  LinkSample sample;
  sample.time = time;
  sample.connected = status.mediaState == ndis::NdisMediaStateConnected;
  if (sample.connected) {
    sample.ssid = FromFixed(status.ssid);
    sample.bssid = FromFixed(status.bssid);
    sample.channel = status.channel;
    sample.signalDbm = status.rssi;
    sample.signalPercent = status.signal;
    sample.linkQuality = status.linkQuality;
    sample.txRateMbps = status.linkSpeed;
  }
  // Frame rates are kept even while disconnected; the network fields stay empty and zero.
  sample.framesTx = frames.transmitted;
  sample.framesRx = frames.received;
  return sample;
}

const char* LinkEventName(LinkEvent event) {
  switch (event) {
    case LinkEvent::kNone:
      return "";
    case LinkEvent::kRoam:
      return "roam";
    case LinkEvent::kDrop:
      return "drop";
    case LinkEvent::kReconnect:
      return "reconnect";
  }
  return "";
}

LinkHistory::LinkHistory(size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {}

LinkEvent LinkHistory::Add(LinkSample sample) {
  sample.event = EventBetween(previous_, sample, dropped_);
  // dropped_ stays set through any run of disconnected samples, so exactly one reconnect follows a
  // drop.
  if (sample.event == LinkEvent::kDrop) dropped_ = true;
  if (sample.event == LinkEvent::kReconnect) dropped_ = false;

  // With a full ring, the slot about to be overwritten still counts as kept if NetworkIndex
  // compacts, so its network survives until this sample replaces it.
  const PackedSample packed = Pack(sample, NetworkIndex(sample));
  if (count_ < capacity_) {
    // Grow by steps, so an idle program does not hold a day's room at once
    // and the vector never reserves past the capacity.
    if (samples_.size() == samples_.capacity())
      samples_.reserve(std::min(capacity_, std::max<size_t>(samples_.size() * 2, 256)));
    // Reserve steps for a capacity of 86400: 256, 512, …, 65536, then 86400.
    samples_.push_back(packed);
    ++count_;
  } else {
    // The oldest slot takes the new sample and first_ moves past it, so that slot becomes the
    // newest and the next one the oldest.
    samples_[first_] = packed;
    first_ = (first_ + 1) % capacity_;
  }
  previous_ = std::move(sample);
  return previous_->event;
}

void LinkHistory::Clear() {
  samples_.clear();
  // clear alone would keep the ring's reserved room, which MemoryBytes counts; shrink_to_fit asks
  // for it back.
  samples_.shrink_to_fit();
  networks_.clear();
  first_ = 0;
  count_ = 0;
  previous_.reset();
  dropped_ = false;
}

LinkHistory::PackedSample& LinkHistory::Slot(size_t index) {
  // Logical to physical index: with capacity 5 and first_ 3, index 2 is slot (3 + 2) % 5 = 0.
  // Until the ring is full, first_ is 0, so the mapping is the identity.
  return samples_[(first_ + index) % capacity_];
}

const LinkHistory::PackedSample& LinkHistory::Slot(size_t index) const {
  return samples_[(first_ + index) % capacity_];
}

// The unsigned numbers a sample and its packed form share, one row each, so
// that packing and unpacking walk the same list (the signal, the one signed
// number, is copied by itself).
template <typename Sample, typename Packed, typename Copy>
void ForEachNumber(Sample& sample, Packed& packed, Copy copy) {
  copy(sample.time, packed.time);
  copy(sample.framesTx, packed.framesTx);
  copy(sample.framesRx, packed.framesRx);
  copy(sample.txRateMbps, packed.txRateMbps);
  copy(sample.signalPercent, packed.signalPercent);
  copy(sample.linkQuality, packed.linkQuality);
}

LinkHistory::PackedSample LinkHistory::Pack(const LinkSample& sample, uint16_t network) {
  PackedSample packed{};
  ForEachNumber(sample, packed, [](const auto& from, auto& to) {
    // The destination's own type chooses the clamp range, so txRateMbps stops at 65535 and
    // signalPercent at 255.
    to = Clamped<std::remove_reference_t<decltype(to)>>(from);
  });
  packed.network = network;
  packed.signalDbm = Clamped<int8_t>(sample.signalDbm);
  // The connected bit is 0x80 and the event takes the low two bits; the four LinkEvent values 0 to
  // 3 fit kEventMask.
  packed.flags = static_cast<uint8_t>((sample.connected ? kConnectedFlag : 0) |
                                      static_cast<uint8_t>(sample.event));
  return packed;
}

LinkSample LinkHistory::At(size_t index) const {
  const PackedSample& packed = Slot(index);
  LinkSample sample;
  ForEachNumber(sample, packed, [](auto& to, const auto& from) { to = from; });
  // A signed dBm figure, not a character.
  sample.signalDbm = packed.signalDbm;  // NOLINT(bugprone-signed-char-misuse)
  sample.connected = (packed.flags & kConnectedFlag) != 0;
  // kNoNetwork (0xFFFF) is past any table size, which is at most kMaxNetworks, so such a sample
  // comes back with empty SSID and BSSID and channel 0.
  if (packed.network < networks_.size()) {
    const Network& network = networks_[packed.network];
    sample.ssid = network.ssid;
    sample.bssid = network.bssid;
    sample.channel = network.channel;
  }
  sample.event = static_cast<LinkEvent>(packed.flags & kEventMask);
  return sample;
}

std::optional<LinkSample> LinkHistory::Latest() const {
  if (count_ == 0) return std::nullopt;
  return At(count_ - 1);
}

std::optional<LinkSample> LinkHistory::AtTime(int64_t time) const {
  // Samples are kept in the order taken, so their times only grow.
  size_t low = 0;
  size_t high = count_;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (Slot(middle).time <= time)
      low = middle + 1;
    else
      high = middle;
  }
  if (low == 0) return std::nullopt;
  return At(low - 1);
}

size_t LinkHistory::MemoryBytes() const {
  // Capacities, not sizes, so reserved but unused room is counted too.
  size_t bytes =
      samples_.capacity() * sizeof(PackedSample) + networks_.capacity() * sizeof(Network);
  for (const Network& network : networks_)
    bytes += network.ssid.capacity() + network.bssid.capacity();
  return bytes;
}

uint16_t LinkHistory::NetworkIndex(const LinkSample& sample) {
  if (!sample.connected) return kNoNetwork;
  // Only an exact match of BSSID, SSID and channel reuses a row; a roam or a channel change adds a
  // new one.
  const auto matches = [&](const Network& network) {
    return network.bssid == sample.bssid && network.ssid == sample.ssid &&
           network.channel == sample.channel;
  };
  auto found = std::find_if(networks_.begin(), networks_.end(), matches);
  if (found == networks_.end() && networks_.size() >= kMaxNetworks) {
    CompactNetworks();
    // Compaction replaces networks_, which invalidates the iterator; the network was absent before
    // and compaction only removes rows, so it is still absent.
    found = networks_.end();
  }
  if (found != networks_.end()) return static_cast<uint16_t>(found - networks_.begin());
  if (networks_.size() >= kMaxNetworks) return kNoNetwork;
  networks_.push_back({sample.ssid, sample.bssid, Clamped<uint8_t>(sample.channel)});
  return static_cast<uint16_t>(networks_.size() - 1);
}

void LinkHistory::CompactNetworks() {
  // New indices follow first use from the oldest kept sample; rows that no kept sample names are
  // dropped, and samples with kNoNetwork are skipped.
  std::vector<uint16_t> remap(networks_.size(), kNoNetwork);
  std::vector<Network> kept;
  for (size_t i = 0; i < count_; ++i) {
    PackedSample& packed = Slot(i);
    if (packed.network >= networks_.size()) continue;
    if (remap[packed.network] == kNoNetwork) {
      remap[packed.network] = static_cast<uint16_t>(kept.size());
      kept.push_back(std::move(networks_[packed.network]));
    }
    packed.network = remap[packed.network];
  }
  networks_ = std::move(kept);
}
