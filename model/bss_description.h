// One scanned network: the NDIS_WLAN_BSSID_EX record as received plus what
// the scan list derived from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/bytes.h"

// One NDIS_WLAN_BSSID_EX fixed part (116 bytes) and room for 276 element bytes.
inline constexpr size_t kBssRecordSize = 392;

class CBSSDescription {
 public:
  CBSSDescription() = default;
  explicit CBSSDescription(uint32_t tick) : CreateTick(tick), UpdateTick(tick) {}
  // Entries are copied whole, and often (the list keeps them by value); the
  // record area goes through memcpy rather than a byte loop.
  CBSSDescription(const CBSSDescription& other) { CopyFrom(other); }
  CBSSDescription& operator=(const CBSSDescription& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  virtual ~CBSSDescription();

  uint8_t BssRecord[kBssRecordSize]{};
  uint8_t Channel = 0;
  uint32_t PhyKind = 0;
  uint32_t CreateTick = 0;
  uint32_t UpdateTick = 0;
  uint32_t WpaVersion = 0;
  uint32_t KeyMgmt = 0;
  uint32_t PairwiseCipher = 0;

  // Fields of BssRecord, read little-endian.
  ByteSpan Record() const { return ByteSpan(BssRecord); }
  uint32_t Length() const;
  std::array<uint8_t, 6> MacAddress() const;
  uint32_t SsidLength() const;
  std::string Ssid() const;  // the first SsidLength bytes, at most 32
  uint32_t Privacy() const;
  int32_t Rssi() const;
  uint32_t NetworkTypeInUse() const;
  uint32_t DsConfig() const;  // kHz
  uint32_t InfrastructureMode() const;
  ByteSpan SupportedRates() const;  // 16 bytes; 9-16 are zero for a plain record
  uint32_t IeLength() const;        // as the record states it
  // The elements after the 12 fixed element bytes, bounded by IeLength, by
  // the record's Length and by the bytes kept here.
  ByteSpan VariableElements() const;

 private:
  void CopyFrom(const CBSSDescription& other);
};
