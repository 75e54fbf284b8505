// What the kernel's wireless interface (nl80211) tells about a card, read
// from the attributes of its replies: the interface, the station it is
// associated with, the wiphy's bands and ciphers, the regulatory region, the
// power-save state and the scan results. Every reader takes the attribute
// area of one reply and reads nothing outside it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "nic/wlan_api.h"
#include "platform/bytes.h"
#include "raduru/netlink_attributes.h"

namespace raduru {

using MacAddress = std::array<uint8_t, 6>;

// NL80211_CMD_NEW_INTERFACE (the GET_INTERFACE reply). Needs an interface
// index and type.
struct WirelessInterface {
  uint32_t ifindex = 0;
  std::string name;
  uint32_t iftype = 0;  // enum nl80211_iftype
  uint32_t wiphy = 0;
  MacAddress mac{};
  std::string ssid;           // the network in use; empty when none
  uint32_t frequencyMHz = 0;  // the channel in use; 0 when none
};
WLAN_EXPORT std::optional<WirelessInterface> ParseInterface(ByteSpan attributes);

// NL80211_CMD_NEW_STATION: in station mode, the access point. Needs its MAC.
struct StationLink {
  MacAddress mac{};
  std::optional<int32_t> signalDbm;
  std::optional<int32_t> signalAverageDbm;
  std::optional<uint32_t> transmitRate;  // 100 kb/s
  std::optional<uint16_t> beaconInterval;
  // The port passes data: WPA's handshake is done. Unknown on old kernels.
  std::optional<bool> authorized;
};
WLAN_EXPORT std::optional<StationLink> ParseStation(ByteSpan attributes);

struct WiphyChannel {
  uint32_t frequencyMHz = 0;
  bool disabled = false;
};

// NL80211_CMD_NEW_WIPHY. A split dump spreads one wiphy over several
// replies; each is merged into the same record.
struct WiphyCapabilities {
  std::vector<WiphyChannel> channels;              // every band, in the kernel's order
  std::vector<uint32_t> bitrates24;                // 100 kb/s, 2.4 GHz band
  std::vector<uint32_t> bitrates5;                 // 100 kb/s, 5 GHz band
  std::vector<uint32_t> cipherSuites;              // OUI << 8 | type
  bool adHoc = false;                              // IBSS among the supported interface types
  std::optional<uint32_t> fragmentationThreshold;  // (u32)-1: off
  std::optional<uint32_t> rtsThreshold;            // (u32)-1: off
};
WLAN_EXPORT void MergeWiphy(ByteSpan attributes, WiphyCapabilities& wiphy);

// NL80211_CMD_GET_REG: enum nl80211_dfs_regions, when the reply names one.
WLAN_EXPORT std::optional<uint8_t> ParseDfsRegion(ByteSpan attributes);
// NL80211_CMD_GET_POWER_SAVE: enum nl80211_ps_state.
WLAN_EXPORT std::optional<uint32_t> ParsePowerSave(ByteSpan attributes);

// One entry of a NL80211_CMD_GET_SCAN dump. `elements` points into the dump.
struct ScannedBss {
  MacAddress bssid{};
  uint32_t frequencyMHz = 0;
  uint64_t timestamp = 0;
  uint16_t beaconInterval = 0;
  uint16_t capability = 0;
  ByteSpan elements;                        // the probe response's, else the beacon's
  std::optional<int32_t> signalMbm;         // 1/100 dBm
  std::optional<uint8_t> signalUnspec;      // 0-100
  bool associated = false;                  // the BSS the interface is associated with
  std::optional<uint32_t> seenMsAgo;        // since the kernel last updated the entry
  std::optional<uint64_t> lastFrameBootNs;  // CLOCK_BOOTTIME of its last beacon or probe response
};
std::optional<ScannedBss> ParseScannedBss(ByteSpan attributes);

// Ages the entries by their last frame where the kernel gives its time: the
// kernel's own age counts from its last update of the entry, which a scan
// that began while an access point was still there can make seconds after
// its last frame, so a network just gone (or renamed) looked just heard.
WLAN_EXPORT void AgeByLastFrame(std::span<ScannedBss> entries, uint64_t bootNowNs);

// Calls `visit(command, attributes)` for each generic netlink message of the
// replies in `bytes`, skipping control messages.
template <typename Visit>
void ForEachReply(ByteSpan bytes, Visit visit) {
  constexpr uint16_t kFirstFamilyType = 0x10;  // NLMSG_MIN_TYPE: below are control messages
  NetlinkMessageIterator messages(bytes);
  while (auto message = messages.Next()) {
    if (message->type < kFirstFamilyType) continue;
    if (auto body = GenericBody(*message)) visit(body->command, body->attributes);
  }
}

// The entries of a scan dump, in the kernel's order.
WLAN_EXPORT std::vector<ScannedBss> ParseScanDump(ByteSpan dump);

}  // namespace raduru
