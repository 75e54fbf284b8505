// Builds BSSID-list records and 802.11 elements byte by byte, as a card
// would put them on the wire, so tests exercise the parsers on real layouts.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "model/bss_description_list.h"
#include "nic/ndis.h"
#include "platform/bytes.h"

namespace bss_test {

using Bytes = std::vector<uint8_t>;

// Adds the bytes of more to the end of out in their order; every builder below grows its output
// this way.
inline void Append(Bytes& out, const Bytes& more) {
  out.insert(out.end(), more.begin(), more.end());
}

// Lays out one element as an id byte, a one-byte length and the body: for example Element(3, {6})
// gives 03 01 06. The length is body.size() cast to uint8_t.
inline Bytes Element(uint8_t id, const Bytes& body) {
  Bytes out{id, static_cast<uint8_t>(body.size())};
  Append(out, body);
  return out;
}

// Writes a two-byte little-endian count, whose low byte is the number of types and whose high byte
// is zero, then one four-byte selector per type: the OUI followed by the type. For example,
// kWpaOui with {2, 4} gives 02 00 00 50 F2 02 00 50 F2 04.
inline void AppendSuites(Bytes& body, std::array<uint8_t, 3> oui,
                         std::initializer_list<uint8_t> types) {
  body.push_back(static_cast<uint8_t>(types.size()));
  body.push_back(0);
  for (uint8_t type : types) body.insert(body.end(), {oui[0], oui[1], oui[2], type});
}

inline constexpr std::array<uint8_t, 3> kWpaOui{0x00, 0x50, 0xF2};
inline constexpr std::array<uint8_t, 3> kRsnOui{0x00, 0x0F, 0xAC};

// Vendor element 221: OUI 00-50-F2 type 1, version 1, group, pairwise list, key-management list.
inline Bytes WpaElement(uint8_t group, std::initializer_list<uint8_t> pairwise,
                        std::initializer_list<uint8_t> keyMgmt) {
  // The body opens with the OUI and type 1, version 01 00 and the group selector, which makes 10
  // bytes. The pairwise count therefore starts at body offset 10, which the tests reach as element
  // byte 2 + 10.
  Bytes body{0x00, 0x50, 0xF2, 0x01, 0x01, 0x00, 0x00, 0x50, 0xF2, group};
  AppendSuites(body, kWpaOui, pairwise);
  AppendSuites(body, kWpaOui, keyMgmt);
  return Element(ndis::kElementVendor, body);
}

// RSN element 48: version 1, group, pairwise list, key-management list, capabilities.
inline Bytes RsnElement(uint8_t group, std::initializer_list<uint8_t> pairwise,
                        std::initializer_list<uint8_t> keyMgmt) {
  // Version 01 00 and the group selector make 6 bytes, so the pairwise count starts at body offset
  // 6, which the tests reach as element byte 2 + 6.
  Bytes body{0x01, 0x00, 0x00, 0x0F, 0xAC, group};
  AppendSuites(body, kRsnOui, pairwise);
  AppendSuites(body, kRsnOui, keyMgmt);
  // Two zero bytes for the capabilities field. They make the body 20 bytes long when there is one
  // pairwise suite and one key-management suite.
  body.insert(body.end(), {0x00, 0x00});
  return Element(ndis::kElementRsn, body);
}

// One NDIS_WLAN_BSSID (Plain) or NDIS_WLAN_BSSID_EX (Extended) record.
struct BssRecordBuilder {
  std::array<uint8_t, 6> mac{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  std::string ssid = "home";
  // When set, this value goes into the record's SSID length field in place of ssid.size(), so a
  // test can make that field disagree with the stored bytes.
  std::optional<uint32_t> ssidLength;  // default: ssid.size()
  uint32_t privacy = 0;
  int32_t rssi = -50;
  uint32_t networkType = ndis::Ndis802_11DS;
  // By default this is 2437000 kHz, which FrequencyToChannel maps to channel 6.
  uint32_t dsConfigKHz = 2437000;
  uint32_t mode = ndis::Ndis802_11Infrastructure;
  Bytes rates{0x82, 0x84, 0x8B, 0x96};
  Bytes elements;                    // after the 12 fixed element bytes
  // When set, this value is written to the record's length field in place of the size that was
  // actually built.
  std::optional<uint32_t> length;    // default: the record's real size
  std::optional<uint32_t> ieLength;  // default: 12 + elements

  // Each setter stores its argument and returns *this, so calls chain, for example
  // BssRecordBuilder().Ssid("x").Elements(e).Extended().
  BssRecordBuilder& Mac(std::array<uint8_t, 6> m) {
    mac = m;
    return *this;
  }
  BssRecordBuilder& Ssid(std::string s) {
    ssid = std::move(s);
    return *this;
  }
  BssRecordBuilder& Type(uint32_t t) {
    networkType = t;
    return *this;
  }
  BssRecordBuilder& Frequency(uint32_t kHz) {
    dsConfigKHz = kHz;
    return *this;
  }
  BssRecordBuilder& Mode(uint32_t m) {
    mode = m;
    return *this;
  }
  BssRecordBuilder& Rates(Bytes r) {
    rates = std::move(r);
    return *this;
  }
  BssRecordBuilder& Elements(Bytes e) {
    elements = std::move(e);
    return *this;
  }

  // Plain builds only the fixed NDIS_WLAN_BSSID layout. Extended builds the longer fixed part and
  // then the fixed element bytes and the elements.
  Bytes Plain() const { return Build(false); }
  Bytes Extended() const { return Build(true); }

 private:
  Bytes Build(bool extended) const {
    const size_t fixed = extended ? ndis::kBssIes : ndis::kBssPlainSize;
    // The fixed part starts zero-filled, so any field not written below reads as zero.
    Bytes out(fixed, 0);
    WriteU32LE(out, ndis::kBssSsid, ssidLength.value_or(static_cast<uint32_t>(ssid.size())));
    std::copy_n(mac.begin(), 6, out.begin() + ndis::kBssMacAddress);
    // At most 32 SSID bytes are copied after the 4-byte length field. The length field still holds
    // the full ssid.size(), or the override, so a longer ssid gives a length above 32.
    std::copy_n(ssid.begin(), std::min<size_t>(ssid.size(), 32), out.begin() + ndis::kBssSsid + 4);
    WriteU32LE(out, ndis::kBssPrivacy, privacy);
    // The signed RSSI is stored as its two's-complement bits: -50 becomes 0xFFFFFFCE.
    WriteU32LE(out, ndis::kBssRssi, static_cast<uint32_t>(rssi));
    WriteU32LE(out, ndis::kBssNetworkTypeInUse, networkType);
    WriteU32LE(out, ndis::kBssConfiguration, ndis::kConfigurationSize);
    WriteU32LE(out, ndis::kBssConfiguration + ndis::kConfigBeaconPeriod, 100);
    WriteU32LE(out, ndis::kBssConfiguration + ndis::kConfigDsConfig, dsConfigKHz);
    WriteU32LE(out, ndis::kBssInfrastructureMode, mode);
    // The rate table holds 8 bytes in the plain layout and 16 in the extended one; any rates past
    // that room are dropped.
    const size_t rateRoom = extended ? 16 : 8;
    std::copy_n(rates.begin(), std::min(rates.size(), rateRoom),
                out.begin() + ndis::kBssSupportedRates);
    if (extended) {
      // Bytes 0 to 7 of the fixed element bytes stay zero. Beacon interval 100 and the capability
      // word go little-endian at offsets 8 and 10.
      Bytes fixedIes(ndis::kFixedIesSize, 0);
      WriteU16LE(fixedIes, 8, 100);      // beacon interval
      WriteU16LE(fixedIes, 10, 0x0401);  // capabilities
      Append(out, fixedIes);
      Append(out, elements);
      // The element length is written after both parts have been appended. By default it is
      // kFixedIesSize + elements.size(): with no elements it is 12.
      WriteU32LE(out, ndis::kBssIeLength,
                 ieLength.value_or(static_cast<uint32_t>(ndis::kFixedIesSize + elements.size())));
    }
    // This is written last, so the default counts everything appended, fixed part and elements
    // alike.
    WriteU32LE(out, ndis::kBssLength, length.value_or(static_cast<uint32_t>(out.size())));
    return out;
  }
};

// A scan list without the adapter's filters: every network type and channel
// passes, so records reach the copy and the element parsing.
class AcceptingList final : public CBSSDescriptionList {
 public:
  using CBSSDescriptionList::CBSSDescriptionList;
  // Accepting every type and every channel lets a test reach the record copy and the element
  // parsing whatever it writes into those fields.
  bool IsValidNetworkType(uint32_t) override { return true; }
  bool IsValidChannel(uint8_t) override { return true; }
};

// Joins records or elements back to back with no padding, the way a list of them is laid out in
// one buffer.
inline Bytes Concat(std::initializer_list<Bytes> records) {
  Bytes out;
  for (const Bytes& record : records) Append(out, record);
  return out;
}

}  // namespace bss_test
