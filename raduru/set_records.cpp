/*
 * Decodes little-endian request records for set requests: an SSID, a WEP key, or a WEP key slot.
 * Each reader returns nothing and fills the refusal when the buffer is too short or a field is out
 * of range, checking the length fields before any bytes they count are read.
 */
#include "raduru/set_records.h"

#include "nic/ndis.h"

namespace raduru {

std::optional<std::string> ReadSsidRecord(ByteSpan buffer, OidAnswer& refusal) {
  // A buffer shorter than the 4-byte count is answered with the full record size, not with 4.
  if (buffer.size() < 4) {
    refusal = BadLength(ndis::kSsidRecordSize);
    return std::nullopt;
  }
  const uint32_t length = ReadU32LE(buffer, 0);
  if (length > ndis::kSsidMaxLength) {
    refusal = BadData();
    return std::nullopt;
  }
  // A count of 6 in an 8-byte buffer, for example, is refused with BadLength(10).
  if (!Fits(buffer, 4, length)) {
    refusal = BadLength(4 + length);
    return std::nullopt;
  }
  return std::string(reinterpret_cast<const char*>(buffer.data() + 4), length);
}

std::optional<WepKeyRecord> ReadWepRecord(ByteSpan buffer, OidAnswer& refusal) {
  if (buffer.size() < ndis::kWepHeaderSize) {
    refusal = BadLength(ndis::kWepHeaderSize);
    return std::nullopt;
  }
  const uint32_t keyIndex = ReadU32LE(buffer, 4);
  const uint32_t keyLength = ReadU32LE(buffer, 8);
  // The transmit flag is masked out of the index, so an index of 2 with the flag set gives slot 2
  // with transmit set to true.
  const uint32_t slot = keyIndex & ~ndis::kWepTransmitKey;
  if (slot > 3 || (keyLength != 5 && keyLength != 13 && keyLength != 16)) {
    refusal = BadData();
    return std::nullopt;
  }
  if (!Fits(buffer, ndis::kWepHeaderSize, keyLength)) {
    refusal = BadLength(ndis::kWepHeaderSize + keyLength);
    return std::nullopt;
  }
  return WepKeyRecord{slot, (keyIndex & ndis::kWepTransmitKey) != 0,
                      buffer.subspan(ndis::kWepHeaderSize, keyLength)};
}

std::optional<uint32_t> ReadWepSlot(ByteSpan buffer, OidAnswer& refusal) {
  if (buffer.size() < 4) {
    refusal = BadLength(4);
    return std::nullopt;
  }
  const uint32_t slot = ReadU32LE(buffer, 0);
  if (slot > 3) {
    refusal = BadData();
    return std::nullopt;
  }
  return slot;
}

}  // namespace raduru
