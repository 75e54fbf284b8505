// The outcome of one OID request and the ways a card writes its answer: into
// the caller's buffer and never past its end, or a status that says why not
// (with the length needed where NDIS carries one).
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "nic/wlan_api.h"
#include "platform/bytes.h"

namespace raduru {

// NDIS status, and the bytes written or read (or needed, when the buffer
// was too short).
struct OidAnswer {
  uint32_t status = WLAN_NDIS_STATUS_SUCCESS;
  uint32_t bytes = 0;
};

inline OidAnswer Success(uint32_t bytes) { return {WLAN_NDIS_STATUS_SUCCESS, bytes}; }
inline OidAnswer Failure(uint32_t status, uint32_t bytes = 0) { return {status, bytes}; }
inline OidAnswer TooShort(size_t needed) {
  return Failure(WLAN_NDIS_STATUS_BUFFER_TOO_SHORT, static_cast<uint32_t>(needed));
}
inline OidAnswer BadLength(size_t needed) {
  return Failure(WLAN_NDIS_STATUS_INVALID_LENGTH,
                 static_cast<uint32_t>(std::min<size_t>(needed, UINT32_MAX)));
}
inline OidAnswer BadData() { return Failure(WLAN_NDIS_STATUS_INVALID_DATA); }
inline OidAnswer NotSupported() { return Failure(WLAN_NDIS_STATUS_NOT_SUPPORTED); }
inline OidAnswer NotReady() { return Failure(WLAN_NDIS_STATUS_ADAPTER_NOT_READY); }

inline OidAnswer AnswerU32(MutableByteSpan buffer, uint32_t value) {
  if (buffer.size() < 4) return TooShort(4);
  WriteU32LE(buffer, 0, value);
  return Success(4);
}

inline OidAnswer AnswerBytes(MutableByteSpan buffer, ByteSpan bytes) {
  if (buffer.size() < bytes.size()) return TooShort(bytes.size());
  std::copy(bytes.begin(), bytes.end(), buffer.begin());
  return Success(static_cast<uint32_t>(bytes.size()));
}

// Statistics counters answer 8 bytes, or their low half in a 4-byte buffer.
inline OidAnswer AnswerCounter(MutableByteSpan buffer, uint64_t value) {
  if (buffer.size() >= 8) {
    WriteU64LE(buffer, 0, value);
    return Success(8);
  }
  if (buffer.size() >= 4) {
    WriteU32LE(buffer, 0, static_cast<uint32_t>(value));
    return Success(4);
  }
  return TooShort(8);
}

struct AuthEncryptionPair {
  uint32_t authentication = 0;  // NDIS authentication mode
  uint32_t encryption = 0;      // NDIS encryption status
};

// NDIS_802_11_SSID: the 36-byte record; an empty `ssid` reads as no network.
OidAnswer AnswerSsid(MutableByteSpan buffer, ByteSpan ssid);
// NDIS_802_11_CONFIGURATION with an empty frequency-hopping part.
OidAnswer AnswerConfiguration(MutableByteSpan buffer, uint32_t beaconPeriod, uint32_t atimWindow,
                              uint32_t dsConfigKHz);
// NDIS_802_11_CAPABILITY without a PMKID cache.
OidAnswer AnswerCapability(MutableByteSpan buffer, std::span<const AuthEncryptionPair> pairs);
// NDIS_802_11_NETWORK_TYPE_LIST: NumberOfItems, then the types.
OidAnswer AnswerNetworkTypes(MutableByteSpan buffer, std::span<const uint32_t> types);

// The vendor OID's buffer: u32 buffer length, u32 sub-code, then the data.
struct CustomRequest {
  uint32_t subcode = 0;
  MutableByteSpan data;
};
// Nothing when the buffer cannot hold the header and one u32 of data; then
// `refusal` says so (a query's needed length, a set's invalid length).
std::optional<CustomRequest> ReadCustomRequest(MutableByteSpan buffer, bool query,
                                               OidAnswer& refusal);
// An answer about the data area, counted from the start of the buffer.
OidAnswer WithCustomHeader(OidAnswer answer);
// Sub-code 51's data: the report, ended by a 0 when there is room for one.
OidAnswer AnswerChannelReport(MutableByteSpan data, ByteSpan report);

}  // namespace raduru
