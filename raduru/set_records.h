// The records a set OID carries (NDIS_802_11_SSID, NDIS_802_11_WEP), read
// within the caller's buffer. Every card reads them the same way.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "raduru/oid_answers.h"

namespace raduru {

// Length (at most 32) and the SSID's bytes; an empty SSID means any network.
std::optional<std::string> ReadSsidRecord(ByteSpan buffer, OidAnswer& refusal);
inline OidAnswer SsidAccepted(ByteSpan buffer) {
  return Success(static_cast<uint32_t>(std::min<size_t>(buffer.size(), ndis::kSsidRecordSize)));
}

struct WepKeyRecord {
  uint32_t slot = 0;  // 0-3
  bool transmit = false;
  ByteSpan key;  // 5, 13 or 16 bytes, inside the buffer
};
// Length, KeyIndex (bit 31: the transmit key), KeyLength, KeyMaterial.
std::optional<WepKeyRecord> ReadWepRecord(ByteSpan buffer, OidAnswer& refusal);
// REMOVE_WEP: the slot, 0-3.
std::optional<uint32_t> ReadWepSlot(ByteSpan buffer, OidAnswer& refusal);

}  // namespace raduru
