// NDIS answer bytes for the adapter tests, laid out as the driver sends them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "tests/support/test_support.h"

namespace adapter_test {

inline std::vector<uint8_t> ConfigurationBytes(uint32_t dsConfigKHz) {
  std::vector<uint8_t> bytes(ndis::kConfigurationSize);
  WriteU32LE(bytes, 0, ndis::kConfigurationSize);
  WriteU32LE(bytes, ndis::kConfigBeaconPeriod, 100);
  WriteU32LE(bytes, ndis::kConfigDsConfig, dsConfigKHz);
  return bytes;
}

inline std::vector<uint8_t> SsidBytes(uint32_t length, const std::string& text) {
  std::vector<uint8_t> bytes(ndis::kSsidRecordSize);
  WriteU32LE(bytes, 0, length);
  WriteFixedText(bytes, 4, ndis::kSsidMaxLength, text);
  return bytes;
}

inline std::vector<uint8_t> Concat(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

struct BssFields {
  std::array<uint8_t, 6> mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  std::string ssid = "Office";
  uint32_t privacy = 1;
  int32_t rssi = -60;
  uint32_t networkType = ndis::Ndis802_11OFDM24;
  uint32_t dsConfigKHz = 2437000;
  uint32_t infrastructureMode = ndis::Ndis802_11Infrastructure;
  std::vector<uint8_t> rates = {0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24, 0x30, 0x48};
  std::vector<uint8_t> elements;  // after the 12 fixed element bytes
};

// One NDIS_WLAN_BSSID_EX record.
inline std::vector<uint8_t> BssRecordEx(const BssFields& f) {
  const uint32_t ieLength = ndis::kFixedIesSize + static_cast<uint32_t>(f.elements.size());
  std::vector<uint8_t> bytes(ndis::kBssIes + ieLength);
  WriteU32LE(bytes, ndis::kBssLength, static_cast<uint32_t>(bytes.size()));
  for (size_t i = 0; i < 6; ++i) bytes[ndis::kBssMacAddress + i] = f.mac[i];
  WriteU32LE(bytes, ndis::kBssSsid, static_cast<uint32_t>(f.ssid.size()));
  WriteFixedText(bytes, ndis::kBssSsid + 4, ndis::kSsidMaxLength, f.ssid);
  WriteU32LE(bytes, ndis::kBssPrivacy, f.privacy);
  WriteU32LE(bytes, ndis::kBssRssi, static_cast<uint32_t>(f.rssi));
  WriteU32LE(bytes, ndis::kBssNetworkTypeInUse, f.networkType);
  const auto configuration = ConfigurationBytes(f.dsConfigKHz);
  std::copy(configuration.begin(), configuration.end(), bytes.begin() + ndis::kBssConfiguration);
  WriteU32LE(bytes, ndis::kBssInfrastructureMode, f.infrastructureMode);
  for (size_t i = 0; i < f.rates.size() && i < 16; ++i)
    bytes[ndis::kBssSupportedRates + i] = f.rates[i];
  WriteU32LE(bytes, ndis::kBssIeLength, ieLength);
  std::copy(f.elements.begin(), f.elements.end(),
            bytes.begin() + ndis::kBssIes + ndis::kFixedIesSize);
  return bytes;
}

// NDIS_802_11_BSSID_LIST_EX: NumberOfItems, then the records.
inline std::vector<uint8_t> BssidList(const std::vector<std::vector<uint8_t>>& records) {
  std::vector<uint8_t> bytes = U32Bytes(static_cast<uint32_t>(records.size()));
  for (const auto& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

// The chip's channel report: 2.4 GHz channels, 0xFF, 5 GHz channels, 0.
inline std::vector<uint8_t> ChannelReport() {
  return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xFF, 36, 40, 44, 0};
}

// Answers for a complete static read of a 2.4 GHz card on channels 1-11.
inline void AnswerStaticRead(ScriptedNicLibrary& library) {
  library.Answer(ndis::OID_802_11_SUPPORTED_RATES, {0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12});
  library.Answer(ndis::OID_802_3_CURRENT_ADDRESS, {0x00, 0x0a, 0xbc, 0xde, 0xf0, 0x12});
  library.AnswerU32(ndis::OID_802_11_NETWORK_TYPE_IN_USE, ndis::Ndis802_11OFDM24);
  library.AnswerSubcodeU32(ndis::kSubcodeRegion, 0x20);
  library.AnswerSubcodeU32(ndis::kSubcodeAllChannels, 0);
  library.AnswerSubcode(ndis::kSubcodeChannelReport, ChannelReport());
}

}  // namespace adapter_test
