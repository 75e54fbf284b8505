/*
 * Builds the NDIS answer records that need more than one value. Each first checks the caller's
 * buffer; when it is too small, it returns a too-short status carrying the length needed.
 * Otherwise it writes little-endian fields at the ndis offsets and reports the bytes written.
 * Answers for the vendor OID are built on its data area and then counted from the buffer's start
 * by WithCustomHeader.
 */
#include "raduru/oid_answers.h"

#include "nic/ndis.h"

namespace raduru {
namespace {

constexpr uint32_t kCapabilityVersion = 2;

}  // namespace

OidAnswer AnswerSsid(MutableByteSpan buffer, ByteSpan ssid) {
  if (buffer.size() < ndis::kSsidRecordSize) return TooShort(ndis::kSsidRecordSize);
  const MutableByteSpan record = buffer.first(ndis::kSsidRecordSize);
  // Zeroing the whole record first leaves the bytes past a short SSID at 0.
  std::fill(record.begin(), record.end(), 0);
  // Longer SSIDs are cut to the record's maximum, so the stored length always matches the bytes
  // copied after the 4-byte length field.
  const size_t length = std::min<size_t>(ssid.size(), ndis::kSsidMaxLength);
  WriteU32LE(record, 0, static_cast<uint32_t>(length));
  std::copy_n(ssid.begin(), length, record.begin() + 4);
  return Success(ndis::kSsidRecordSize);
}

OidAnswer AnswerConfiguration(MutableByteSpan buffer, uint32_t beaconPeriod, uint32_t atimWindow,
                              uint32_t dsConfigKHz) {
  if (buffer.size() < ndis::kConfigurationSize) return TooShort(ndis::kConfigurationSize);
  const MutableByteSpan record = buffer.first(ndis::kConfigurationSize);
  std::fill(record.begin(), record.end(), 0);
  WriteU32LE(record, 0, ndis::kConfigurationSize);
  WriteU32LE(record, ndis::kConfigBeaconPeriod, beaconPeriod);
  WriteU32LE(record, ndis::kConfigAtimWindow, atimWindow);
  WriteU32LE(record, ndis::kConfigDsConfig, dsConfigKHz);
  // The u32 after the DS field is the frequency-hopping part's own length; the rest of that part
  // stays zero.
  WriteU32LE(record, ndis::kConfigDsConfig + 4, ndis::kFhConfigurationSize);
  return Success(ndis::kConfigurationSize);
}

OidAnswer AnswerCapability(MutableByteSpan buffer, std::span<const AuthEncryptionPair> pairs) {
  // The fixed part up to the pair list, plus 8 bytes per pair: three pairs need kCapabilityPairs +
  // 24.
  const size_t needed = ndis::kCapabilityPairs + 8 * pairs.size();
  if (buffer.size() < needed) return TooShort(needed);
  WriteU32LE(buffer, 0, static_cast<uint32_t>(needed));
  WriteU32LE(buffer, 4, kCapabilityVersion);
  WriteU32LE(buffer, 8, 0);  // no PMKID cache
  WriteU32LE(buffer, ndis::kCapabilityPairCount, static_cast<uint32_t>(pairs.size()));
  for (size_t i = 0; i < pairs.size(); ++i) {
    WriteU32LE(buffer, ndis::kCapabilityPairs + 8 * i, pairs[i].authentication);
    WriteU32LE(buffer, ndis::kCapabilityPairs + 8 * i + 4, pairs[i].encryption);
  }
  return Success(static_cast<uint32_t>(needed));
}

OidAnswer AnswerNetworkTypes(MutableByteSpan buffer, std::span<const uint32_t> types) {
  // A count, then one u32 per type: two types need 12 bytes.
  const size_t needed = 4 + 4 * types.size();
  if (buffer.size() < needed) return TooShort(needed);
  WriteU32LE(buffer, 0, static_cast<uint32_t>(types.size()));
  for (size_t i = 0; i < types.size(); ++i) WriteU32LE(buffer, 4 + 4 * i, types[i]);
  return Success(static_cast<uint32_t>(needed));
}

std::optional<CustomRequest> ReadCustomRequest(MutableByteSpan buffer, bool query,
                                               OidAnswer& refusal) {
  constexpr size_t kMinimum = ndis::kCustomDataOffset + 4;
  if (buffer.size() < kMinimum) {
    refusal = query ? TooShort(kMinimum) : BadLength(kMinimum);
    return std::nullopt;
  }
  // The first u32, the buffer length, is not read; the sub-code follows it.
  return CustomRequest{ReadU32LE(buffer, 4), buffer.subspan(ndis::kCustomDataOffset)};
}

OidAnswer WithCustomHeader(OidAnswer answer) {
  // Refusals get the header added too, so a too-short length is counted from the buffer's start.
  answer.bytes += ndis::kCustomDataOffset;
  return answer;
}

OidAnswer AnswerChannelReport(MutableByteSpan data, ByteSpan report) {
  // Leaves room for the report and a terminating 0 when the data area allows. A 10-byte report in
  // 16 bytes writes 11; in exactly 10 bytes it writes no terminator; in 8 bytes it is refused as
  // too short for 10.
  const size_t needed = std::min(report.size() + 1, data.size());
  if (needed < report.size()) return WithCustomHeader(TooShort(report.size()));
  std::fill_n(data.begin(), needed, 0);
  std::copy(report.begin(), report.end(), data.begin());
  return WithCustomHeader(Success(static_cast<uint32_t>(needed)));
}

}  // namespace raduru
