// NDIS_802_11_BSSID_LIST(_EX) as the card hands it up: NumberOfItems, then
// one record per network, each Length bytes long and padded to a multiple of
// four. Plain records end after eight rates; extended ones carry sixteen
// rates, the 12 fixed beacon bytes and the elements.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bytes.h"

namespace raduru {

struct BssidRecordFields {
  ByteSpan bssid;  // 6 bytes
  ByteSpan ssid;   // at most 32 bytes are kept
  bool privacy = false;
  int32_t rssiDbm = 0;
  uint32_t networkType = 0;
  uint32_t beaconPeriod = 0;
  uint32_t atimWindow = 0;
  uint32_t frequencyKHz = 0;
  uint32_t infrastructureMode = 0;
  ByteSpan rates;  // 500 kb/s units; the first 8 (plain) or 16 (extended) are kept
  uint64_t timestamp = 0;
  uint16_t capability = 0;
  ByteSpan elements;  // the element area after the fixed beacon bytes
};

// Bytes one record takes in the list.
size_t BssidRecordLength(bool extended, size_t elementBytes);

// Writes one record at the start of `record`, which must hold
// BssidRecordLength bytes and be zero-filled.
void WriteBssidRecord(MutableByteSpan record, const BssidRecordFields& fields, bool extended);

}  // namespace raduru
