/*
 * Reads the fields of a kept NDIS_WLAN_BSSID_EX record at fixed ndis offsets, little-endian,
 * through Record() or straight from BssRecord. Copying moves the record area and the fields the
 * scan list derived from it together.
 */
#include "model/bss_description.h"

#include <algorithm>
#include <cstring>

#include "nic/ndis.h"

CBSSDescription::~CBSSDescription() = default;

// Copies every data member: the record area in one memcpy, the derived fields one by one. A field
// added to the class must be added here too, or copies made by the list lose it.
void CBSSDescription::CopyFrom(const CBSSDescription& other) {
  std::memcpy(BssRecord, other.BssRecord, kBssRecordSize);
  Channel = other.Channel;
  PhyKind = other.PhyKind;
  CreateTick = other.CreateTick;
  UpdateTick = other.UpdateTick;
  WpaVersion = other.WpaVersion;
  KeyMgmt = other.KeyMgmt;
  PairwiseCipher = other.PairwiseCipher;
}

uint32_t CBSSDescription::Length() const { return ReadU32LE(Record(), ndis::kBssLength); }

std::array<uint8_t, 6> CBSSDescription::MacAddress() const {
  std::array<uint8_t, 6> mac{};
  std::copy_n(BssRecord + ndis::kBssMacAddress, mac.size(), mac.begin());
  return mac;
}

uint32_t CBSSDescription::SsidLength() const { return ReadU32LE(Record(), ndis::kBssSsid); }

std::string CBSSDescription::Ssid() const {
  // SsidLength is taken from the record as received; clamping it keeps the string inside the SSID
  // field, so a stated 200 yields kSsidMaxLength bytes.
  const size_t length = std::min<uint32_t>(SsidLength(), ndis::kSsidMaxLength);
  return std::string(reinterpret_cast<const char*>(BssRecord + ndis::kBssSsid + 4), length);
}

uint32_t CBSSDescription::Privacy() const { return ReadU32LE(Record(), ndis::kBssPrivacy); }

int32_t CBSSDescription::Rssi() const { return ReadI32LE(Record(), ndis::kBssRssi); }

uint32_t CBSSDescription::NetworkTypeInUse() const {
  return ReadU32LE(Record(), ndis::kBssNetworkTypeInUse);
}

uint32_t CBSSDescription::DsConfig() const {
  return ReadU32LE(Record(), ndis::kBssConfiguration + ndis::kConfigDsConfig);
}

uint32_t CBSSDescription::InfrastructureMode() const {
  return ReadU32LE(Record(), ndis::kBssInfrastructureMode);
}

ByteSpan CBSSDescription::SupportedRates() const {
  // The rates run from their own offset up to IELength's offset, so the span is the whole rates
  // field whether the record was stored plain or extended.
  return Record().subspan(ndis::kBssSupportedRates, ndis::kBssIeLength - ndis::kBssSupportedRates);
}

uint32_t CBSSDescription::IeLength() const { return ReadU32LE(Record(), ndis::kBssIeLength); }

ByteSpan CBSSDescription::VariableElements() const {
  // The stated IELength and Length may both exceed what was kept; the
  // smallest of the three bounds is the one that holds.
  const size_t begin = ndis::kBssIes + ndis::kFixedIesSize;
  const size_t end = std::min<size_t>({static_cast<size_t>(ndis::kBssIes) + IeLength(),
                                       static_cast<size_t>(Length()), kBssRecordSize});
  // An IELength shorter than the fixed element bytes, zero included, puts end at or below begin;
  // returning empty here keeps end - begin from wrapping around.
  if (end <= begin) return {};
  return Record().subspan(begin, end - begin);
}
