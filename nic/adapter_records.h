// The records the adapter object hands to the user interface: the connection
// state, the card's capabilities and one scanned network. Plain values, so a
// caller can keep a copy; texts are fixed, NUL-terminated char arrays.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "nic/ndis.h"

// Room for the driver's date and version texts (the library's own fields are
// 32 bytes) with margin for a longer driver.
inline constexpr size_t kPropertyTextSize = 64;
// "XX:XX:XX:XX:XX:XX" and its terminator.
inline constexpr size_t kMacTextSize = 18;
// An SSID of up to 32 bytes and its terminator.
inline constexpr size_t kSsidTextSize = 33;

// Band filter values (DynamicProperty::bandFilter).
inline constexpr uint32_t kBandFilterAll = 0;
inline constexpr uint32_t kBandFilterNot5GHz = 1;
inline constexpr uint32_t kBandFilterOnly5GHz = 2;

// The selected adapter's connection state, refreshed every second.
struct DynamicProperty {
  uint8_t channel = 0;    // 0 when unknown or not in the card's channel list
  uint8_t linkSpeed = 0;  // Mb/s, truncated
  uint8_t spare0 = 0;
  uint32_t mediaState = 0;  // 0 connected, 1 disconnected
  uint32_t encryptionStatus = 0;
  uint32_t authenticationMode = 0;
  uint32_t powerMode = 0;
  uint32_t infrastructureMode = 0;
  uint32_t networkTypeInUse = 0;
  uint32_t spare1 = 0;
  char ssid[kSsidTextSize] = {};
  char bssid[kMacTextSize] = {};  // upper-case hex, ':'-separated
  uint8_t spare2[6] = {};
  int32_t rssi = 0;         // dBm as the card reported it
  uint8_t signal = 0;       // percent 0-100
  uint8_t linkQuality = 0;  // percent 0-95
  uint32_t rtsThreshold = 0;
  uint32_t fragmentationThreshold = 0;
  uint32_t spare3 = 0;
  uint32_t spare4 = 0;
  uint32_t spare5 = 0;
  uint32_t bandFilter = kBandFilterAll;

  bool operator==(const DynamicProperty&) const = default;
};

// The card's capabilities, read once per adapter selection.
struct StaticProperty {
  char driverDate[kPropertyTextSize] = {};
  char driverVersion[kPropertyTextSize] = {};
  char spareText[kPropertyTextSize] = {};
  char version[kPropertyTextSize] = {};
  char macAddressText[kMacTextSize] = {};  // upper-case hex, ':'-separated
  std::array<uint8_t, 6> macAddress{};
  std::array<uint8_t, 64> channels{};        // ended by the first 0
  std::array<uint8_t, 32> supportedRates{};  // 500 kb/s units, basic bit cleared
  std::array<uint8_t, 16> spare16{};
  uint32_t extendedScanEntries = 0;  // 1: the BSSID list holds extended records
  uint32_t wpa2Supported = 0;
  std::array<uint32_t, 7> spare7{};
  std::array<uint32_t, 6> networkTypes{};  // only the first networkTypeCount count
  uint32_t networkTypeCount = 0;
  std::array<uint32_t, 8> listA{};  // zero-ended
  std::array<uint32_t, 5> listB{};  // zero-ended
  std::array<uint32_t, 4> listC{};  // zero-ended
  std::array<uint32_t, 5> listD{};  // zero-ended
  std::array<uint32_t, 5> featureFlags{};
  uint32_t spareA = 0;
  uint32_t spareB = 0;
  uint32_t spareC = 0;
  uint8_t regionCode = 0;  // IEEE 802.11 regulatory domain
  uint16_t spareU16 = 0;
  char spareTexts[2][kPropertyTextSize] = {};
  uint32_t spareU32 = 0;
  uint32_t supplicantOption = 0;

  bool operator==(const StaticProperty&) const = default;
};

// NDIS_802_11_CONFIGURATION with its frequency-hopping part.
struct NdisConfiguration {
  uint32_t length = 0;
  uint32_t beaconPeriod = 0;
  uint32_t atimWindow = 0;
  uint32_t dsConfig = 0;  // kHz
  uint32_t fhLength = 0;
  uint32_t hopPattern = 0;
  uint32_t hopSet = 0;
  uint32_t dwellTime = 0;
};

// One scanned network as the pages read it: the leading fields of the
// NDIS_WLAN_BSSID(_EX) record, then what the scan list derived.
struct BssEntry {
  uint32_t length = 0;
  std::array<uint8_t, 6> bssid{};
  std::array<uint8_t, 2> reserved{};
  uint32_t ssidLength = 0;  // NDIS_802_11_SSID
  std::array<uint8_t, 32> ssid{};
  uint32_t privacy = 0;
  int32_t rssi = 0;
  uint32_t networkTypeInUse = 0;
  NdisConfiguration configuration;
  uint32_t infrastructureMode = 0;
  std::array<uint8_t, 16> supportedRates{};
  uint8_t channel = 0;
  // Three bytes of padding follow the channel and are never written.
  uint32_t phyKind = 0;
  uint32_t wpaVersion = 0;
  uint32_t keyMgmt = 0;
  uint32_t pairwiseCipher = 0;
};

// The entry mirrors the NDIS record's leading offsets, so the fields copied
// from a scan record land where the pages expect them.
static_assert(sizeof(NdisConfiguration) == ndis::kConfigurationSize);
static_assert(sizeof(BssEntry) == 132);
static_assert(offsetof(BssEntry, bssid) == ndis::kBssMacAddress);
static_assert(offsetof(BssEntry, ssidLength) == ndis::kBssSsid);
static_assert(offsetof(BssEntry, privacy) == ndis::kBssPrivacy);
static_assert(offsetof(BssEntry, rssi) == ndis::kBssRssi);
static_assert(offsetof(BssEntry, networkTypeInUse) == ndis::kBssNetworkTypeInUse);
static_assert(offsetof(BssEntry, configuration) == ndis::kBssConfiguration);
static_assert(offsetof(BssEntry, infrastructureMode) == ndis::kBssInfrastructureMode);
static_assert(offsetof(BssEntry, supportedRates) == ndis::kBssSupportedRates);
static_assert(offsetof(BssEntry, channel) == 112);
static_assert(offsetof(BssEntry, phyKind) == 116);
static_assert(offsetof(BssEntry, pairwiseCipher) == 128);
