/*
 * Fills one network's BSSID-list record: BssidRecordLength sizes it, then WriteBssidRecord places
 * each field at its NDIS offset, cutting long byte fields short and writing the extended part only
 * for extended records. Skipped bytes and padding stay as the zero-filled buffer had them.
 */
#include "raduru/bssid_records.h"

#include <algorithm>

#include "nic/ndis.h"
#include "raduru/oid_answers.h"

namespace raduru {
namespace {

constexpr size_t kExtendedRateCount = 16;
constexpr size_t kPlainRateCount = 8;

// Copies at most `limit` bytes; when they would run past the record, nothing is copied.
void CopyAt(MutableByteSpan record, size_t offset, ByteSpan bytes, size_t limit) {
  const size_t n = std::min(bytes.size(), limit);
  if (Fits(record, offset, n)) std::copy_n(bytes.begin(), n, record.begin() + offset);
}

}  // namespace

size_t BssidRecordLength(bool extended, size_t elementBytes) {
  if (!extended) return ndis::kBssPlainSize;
  // Rounds up to four: a sum of 105 bytes gives 108.
  return (ndis::kBssIes + ndis::kFixedIesSize + elementBytes + 3) / 4 * 4;
}

void WriteBssidRecord(MutableByteSpan record, const BssidRecordFields& fields, bool extended) {
  const size_t length = BssidRecordLength(extended, fields.elements.size());
  // Too short a buffer gets no bytes at all rather than a partial record.
  if (record.size() < length) return;
  WriteU32LE(record, ndis::kBssLength, static_cast<uint32_t>(length));
  CopyAt(record, ndis::kBssMacAddress, fields.bssid, 6);
  AnswerSsid(record.subspan(ndis::kBssSsid), fields.ssid);
  WriteU32LE(record, ndis::kBssPrivacy, fields.privacy ? 1 : 0);
  // A negative dBm keeps its two's-complement bits, so -60 reads back as a signed -60.
  WriteU32LE(record, ndis::kBssRssi, static_cast<uint32_t>(fields.rssiDbm));
  WriteU32LE(record, ndis::kBssNetworkTypeInUse, fields.networkType);
  AnswerConfiguration(record.subspan(ndis::kBssConfiguration), fields.beaconPeriod,
                      fields.atimWindow, fields.frequencyKHz);
  WriteU32LE(record, ndis::kBssInfrastructureMode, fields.infrastructureMode);
  CopyAt(record, ndis::kBssSupportedRates, fields.rates,
         extended ? kExtendedRateCount : kPlainRateCount);
  if (!extended) return;
  // Counts the fixed beacon bytes and the elements, not the padding.
  WriteU32LE(record, ndis::kBssIeLength,
             static_cast<uint32_t>(ndis::kFixedIesSize + fields.elements.size()));
  const MutableByteSpan fixed = record.subspan(ndis::kBssIes);
  WriteU64LE(fixed, 0, fields.timestamp);
  WriteU16LE(fixed, 8, static_cast<uint16_t>(fields.beaconPeriod));
  WriteU16LE(fixed, 10, fields.capability);
  CopyAt(fixed, ndis::kFixedIesSize, fields.elements, fields.elements.size());
}

}  // namespace raduru
