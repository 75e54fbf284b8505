/*
 * Reads nl80211 replies into the program's records. Each reader indexes a message's attributes in
 * an AttributeTable, reads fixed-size values with AttributeValue, and descends into nested
 * attributes with smaller tables. An absent or short attribute leaves a default value or an empty
 * optional rather than failing, except for the few that a record cannot exist without. Each table
 * alias is only as wide as the highest type its reader indexes, so reading a higher type means
 * widening the alias first; indexing past that width runs off the table's array.
 */
#include "raduru/nl80211_records.h"

#include <linux/nl80211.h>

#include <algorithm>

namespace raduru {
namespace {

// Tables only as wide as the highest attribute each reader looks at.
using InterfaceTable = AttributeTable<NL80211_ATTR_SSID + 1>;
using StationTable = AttributeTable<NL80211_ATTR_STA_INFO + 1>;
using StationInfoTable =
    AttributeTable<std::max({NL80211_STA_INFO_SIGNAL, NL80211_STA_INFO_SIGNAL_AVG,
                             NL80211_STA_INFO_TX_BITRATE, NL80211_STA_INFO_BSS_PARAM,
                             NL80211_STA_INFO_STA_FLAGS}) +
                   1>;
using RateInfoTable = AttributeTable<NL80211_RATE_INFO_BITRATE32 + 1>;
using BssParamTable = AttributeTable<NL80211_STA_BSS_PARAM_BEACON_INTERVAL + 1>;
using WiphyTable = AttributeTable<NL80211_ATTR_WIPHY_RTS_THRESHOLD + 1>;
using BandTable = AttributeTable<NL80211_BAND_ATTR_RATES + 1>;
using FrequencyTable = AttributeTable<NL80211_FREQUENCY_ATTR_DISABLED + 1>;
using BitrateTable = AttributeTable<NL80211_BITRATE_ATTR_RATE + 1>;
using BssTable = AttributeTable<NL80211_BSS_LAST_SEEN_BOOTTIME + 1>;

// Returns the first attribute of that type, whereas AttributeTable keeps the last of repeated
// ones.
std::optional<ByteSpan> FindAttribute(ByteSpan area, uint16_t type) {
  AttributeIterator it(area);
  while (auto attribute = it.Next())
    if (attribute->type == type) return attribute->payload;
  return std::nullopt;
}

// Copies only the first mac.size() bytes of a longer payload; on failure, mac is left as it was.
bool ReadMac(const std::optional<ByteSpan>& payload, MacAddress& mac) {
  if (!payload || payload->size() < mac.size()) return false;
  std::copy_n(payload->begin(), mac.size(), mac.begin());
  return true;
}

// The kernel sends names with their terminating zero; a name without one
// ends at its attribute.
std::string ReadName(const std::optional<ByteSpan>& payload) {
  if (!payload) return {};
  return ReadFixedText(*payload, 0, payload->size());
}

// Widens the kernel's signed byte, so -60 stays -60.
std::optional<int32_t> ReadSignedByte(const std::optional<ByteSpan>& payload) {
  if (auto value = AttributeValue<int8_t>(payload)) return *value;
  return std::nullopt;
}

// Prefers the 32-bit rate and falls back to the 16-bit one; both are read from the nested rate
// info.
std::optional<uint32_t> ReadBitrate(const std::optional<ByteSpan>& payload) {
  if (!payload) return std::nullopt;
  const RateInfoTable rate(*payload);
  if (auto wide = AttributeValue<uint32_t>(rate[NL80211_RATE_INFO_BITRATE32])) return *wide;
  if (auto narrow = AttributeValue<uint16_t>(rate[NL80211_RATE_INFO_BITRATE])) return *narrow;
  return std::nullopt;
}

// Keeps the order in which values were first seen; a value already present is not added again.
void AddUnique(std::vector<uint32_t>& list, uint32_t value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Each frequency entry adds a channel, marked disabled when the kernel sends the disabled flag; an
// entry without a frequency is skipped. Bitrates are collected, without duplicates, only for the
// 2.4 and 5 GHz bands, so any other band adds channels alone.
void MergeBand(uint16_t band, ByteSpan area, WiphyCapabilities& wiphy) {
  const BandTable table(area);
  if (table[NL80211_BAND_ATTR_FREQS]) {
    AttributeIterator frequencies(*table[NL80211_BAND_ATTR_FREQS]);
    while (auto entry = frequencies.Next()) {
      const FrequencyTable frequency(entry->payload);
      if (auto mhz = AttributeValue<uint32_t>(frequency[NL80211_FREQUENCY_ATTR_FREQ]))
        wiphy.channels.push_back({*mhz, frequency.Has(NL80211_FREQUENCY_ATTR_DISABLED)});
    }
  }
  std::vector<uint32_t>* rates = band == NL80211_BAND_2GHZ   ? &wiphy.bitrates24
                                 : band == NL80211_BAND_5GHZ ? &wiphy.bitrates5
                                                             : nullptr;
  if (rates == nullptr || !table[NL80211_BAND_ATTR_RATES]) return;
  AttributeIterator bitrates(*table[NL80211_BAND_ATTR_RATES]);
  while (auto entry = bitrates.Next())
    if (auto rate =
            AttributeValue<uint32_t>(BitrateTable(entry->payload)[NL80211_BITRATE_ATTR_RATE]))
      AddUnique(*rates, *rate);
}

}  // namespace

// Only ifindex and iftype are required. A missing name, wiphy or frequency leaves an empty string
// or zero, and a missing MAC leaves the default.
std::optional<WirelessInterface> ParseInterface(ByteSpan attributes) {
  const InterfaceTable table(attributes);
  const auto ifindex = AttributeValue<uint32_t>(table[NL80211_ATTR_IFINDEX]);
  const auto iftype = AttributeValue<uint32_t>(table[NL80211_ATTR_IFTYPE]);
  if (!ifindex || !iftype) return std::nullopt;
  WirelessInterface interface;
  interface.ifindex = *ifindex;
  interface.iftype = *iftype;
  interface.name = ReadName(table[NL80211_ATTR_IFNAME]);
  interface.wiphy = AttributeValue<uint32_t>(table[NL80211_ATTR_WIPHY]).value_or(0);
  ReadMac(table[NL80211_ATTR_MAC], interface.mac);
  // A longer payload is cut at 32 bytes, the 802.11 limit for an SSID; the bytes are copied as
  // they are.
  if (const auto& ssid = table[NL80211_ATTR_SSID])
    interface.ssid.assign(ssid->begin(), ssid->begin() + std::min<size_t>(ssid->size(), 32));
  interface.frequencyMHz = AttributeValue<uint32_t>(table[NL80211_ATTR_WIPHY_FREQ]).value_or(0);
  return interface;
}

// A station needs its MAC. Without the nested station info, it is returned with only the MAC set.
std::optional<StationLink> ParseStation(ByteSpan attributes) {
  const StationTable table(attributes);
  StationLink station;
  if (!ReadMac(table[NL80211_ATTR_MAC], station.mac)) return std::nullopt;
  if (!table[NL80211_ATTR_STA_INFO]) return station;
  const StationInfoTable info(*table[NL80211_ATTR_STA_INFO]);
  station.signalDbm = ReadSignedByte(info[NL80211_STA_INFO_SIGNAL]);
  station.signalAverageDbm = ReadSignedByte(info[NL80211_STA_INFO_SIGNAL_AVG]);
  station.transmitRate = ReadBitrate(info[NL80211_STA_INFO_TX_BITRATE]);
  // struct nl80211_sta_flag_update: which flags are reported, then their values.
  if (const auto& flags = info[NL80211_STA_INFO_STA_FLAGS]; flags && flags->size() >= 8) {
    // Example: a mask of 0 leaves authorized as it was; mask and set both carrying the authorized
    // bit make it true, and the mask alone makes it false.
    const uint32_t mask = ReadU32LE(*flags, 0);
    const uint32_t set = ReadU32LE(*flags, 4);
    constexpr uint32_t kAuthorized = 1u << NL80211_STA_FLAG_AUTHORIZED;
    if ((mask & kAuthorized) != 0) station.authorized = (set & kAuthorized) != 0;
  }
  // The beacon interval stays empty when the BSS parameters or their interval attribute are
  // missing.
  if (const auto& parameters = info[NL80211_STA_INFO_BSS_PARAM])
    station.beaconInterval =
        AttributeValue<uint16_t>(BssParamTable(*parameters)[NL80211_STA_BSS_PARAM_BEACON_INTERVAL]);
  return station;
}

// Merges rather than assigns, so several messages can be fed into one record. Cipher suites and
// bitrates are not repeated, adHoc only ever turns on, and the thresholds are overwritten only by
// messages that carry them.
void MergeWiphy(ByteSpan attributes, WiphyCapabilities& wiphy) {
  const WiphyTable table(attributes);
  if (const auto& bands = table[NL80211_ATTR_WIPHY_BANDS]) {
    AttributeIterator it(*bands);
    while (auto band = it.Next()) MergeBand(band->type, band->payload, wiphy);
  }
  if (const auto& suites = table[NL80211_ATTR_CIPHER_SUITES]) {
    // The payload is an array of 4-byte suite values; a partial one at the end is ignored.
    for (size_t offset = 0; offset + 4 <= suites->size(); offset += 4)
      if (auto suite = AttributeValue<uint32_t>(suites->subspan(offset, 4)))
        AddUnique(wiphy.cipherSuites, *suite);
  }
  // The nested attribute's types are interface types, so finding ADHOC among them is enough.
  if (const auto& types = table[NL80211_ATTR_SUPPORTED_IFTYPES])
    wiphy.adHoc = wiphy.adHoc || FindAttribute(*types, NL80211_IFTYPE_ADHOC).has_value();
  if (auto value = AttributeValue<uint32_t>(table[NL80211_ATTR_WIPHY_FRAG_THRESHOLD]))
    wiphy.fragmentationThreshold = value;
  if (auto value = AttributeValue<uint32_t>(table[NL80211_ATTR_WIPHY_RTS_THRESHOLD]))
    wiphy.rtsThreshold = value;
}

// Both read the first matching top-level attribute; they return nothing when it is absent or too
// short.
std::optional<uint8_t> ParseDfsRegion(ByteSpan attributes) {
  return AttributeValue<uint8_t>(FindAttribute(attributes, NL80211_ATTR_DFS_REGION));
}

std::optional<uint32_t> ParsePowerSave(ByteSpan attributes) {
  return AttributeValue<uint32_t>(FindAttribute(attributes, NL80211_ATTR_PS_STATE));
}

// An entry needs the nested BSS attribute and a BSSID; any other missing value becomes zero or an
// empty optional.
std::optional<ScannedBss> ParseScannedBss(ByteSpan attributes) {
  const std::optional<ByteSpan> area = FindAttribute(attributes, NL80211_ATTR_BSS);
  if (!area) return std::nullopt;
  const BssTable table(*area);
  ScannedBss bss;
  if (!ReadMac(table[NL80211_BSS_BSSID], bss.bssid)) return std::nullopt;
  bss.frequencyMHz = AttributeValue<uint32_t>(table[NL80211_BSS_FREQUENCY]).value_or(0);
  bss.timestamp = AttributeValue<uint64_t>(table[NL80211_BSS_TSF]).value_or(0);
  bss.beaconInterval = AttributeValue<uint16_t>(table[NL80211_BSS_BEACON_INTERVAL]).value_or(0);
  bss.capability = AttributeValue<uint16_t>(table[NL80211_BSS_CAPABILITY]).value_or(0);
  // Prefers the general element list and falls back to the beacon's elements.
  if (table[NL80211_BSS_INFORMATION_ELEMENTS])
    bss.elements = *table[NL80211_BSS_INFORMATION_ELEMENTS];
  else if (table[NL80211_BSS_BEACON_IES])
    bss.elements = *table[NL80211_BSS_BEACON_IES];
  bss.signalMbm = AttributeValue<int32_t>(table[NL80211_BSS_SIGNAL_MBM]);
  bss.signalUnspec = AttributeValue<uint8_t>(table[NL80211_BSS_SIGNAL_UNSPEC]);
  bss.seenMsAgo = AttributeValue<uint32_t>(table[NL80211_BSS_SEEN_MS_AGO]);
  bss.lastFrameBootNs = AttributeValue<uint64_t>(table[NL80211_BSS_LAST_SEEN_BOOTTIME]);
  // An absent status compares unequal to both values, so an entry without one is not associated.
  const auto status = AttributeValue<uint32_t>(table[NL80211_BSS_STATUS]);
  bss.associated =
      status == NL80211_BSS_STATUS_ASSOCIATED || status == NL80211_BSS_STATUS_IBSS_JOINED;
  return bss;
}

// Replaces seenMsAgo with an age computed from the last-frame boottime, where an entry has one.
// Example: now at 5000000000 ns and a last frame at 3500000000 ns give 1500 ms; ages past 32 bits
// are clamped to UINT32_MAX.
void AgeByLastFrame(std::span<ScannedBss> entries, uint64_t bootNowNs) {
  constexpr uint64_t kNsPerMs = 1000000;
  for (ScannedBss& bss : entries) {
    if (!bss.lastFrameBootNs) continue;
    // A frame stamped after `bootNowNs` was heard just now.
    const uint64_t ageMs =
        bootNowNs > *bss.lastFrameBootNs ? (bootNowNs - *bss.lastFrameBootNs) / kNsPerMs : 0;
    bss.seenMsAgo = static_cast<uint32_t>(std::min<uint64_t>(ageMs, UINT32_MAX));
  }
}

// Only new-scan-results replies count. Any other command, and any reply without a usable BSS, is
// skipped, and entries keep the order of the dump.
std::vector<ScannedBss> ParseScanDump(ByteSpan dump) {
  std::vector<ScannedBss> entries;
  ForEachReply(dump, [&entries](uint8_t command, ByteSpan attributes) {
    if (command != NL80211_CMD_NEW_SCAN_RESULTS) return;
    if (auto bss = ParseScannedBss(attributes)) entries.push_back(*bss);
  });
  return entries;
}

}  // namespace raduru
