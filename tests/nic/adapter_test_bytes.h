// NDIS answer bytes for the adapter tests, laid out as the driver sends them.
#pragma once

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
