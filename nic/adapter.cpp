/*
 * Talks to one wireless card through the library's MacOIDRequest. Every query and set passes
 * through Request, which logs failures and limits the reported byte count to the buffer size. The
 * property readers fill the dynamic and static records field by field, and most fields whose query
 * fails keep their earlier values. RefreshBSS reads the BSSID list at most once per interval,
 * grows its buffer once when the card says it is too short, and merges the answer into the
 * inherited scan list. GetBSSEntry later copies raw record fields and parsed values from that
 * list.
 */
#include "nic/adapter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "model/frequency.h"
#include "model/regulatory.h"
#include "nic/ndis.h"
#include "platform/trace.h"

namespace {

// The list is read at most this often on the normal path.
constexpr uint32_t kListRefreshIntervalMs = 5000;
// The first try uses 64 KiB. Only a BUFFER_TOO_SHORT answer leads to a second, larger try.
constexpr size_t kBssidListBufferSize = 65536;
// Extra room asked for on top of what a too-short answer says it needs.
constexpr uint32_t kBssidListRetryMargin = 1024;
// A real BSSID list is far smaller; a larger "needed" length is a bogus answer
// that must not turn into a huge allocation.
constexpr uint64_t kMaxBssidListBytes = 1024 * 1024;

// RSSI in dBm is clamped into this range before it is scaled to a 0 to 100 signal value.
constexpr int32_t kRssiFloor = -200;
constexpr int32_t kRssiCeiling = -10;

// Rates the card may offer, in 500 kb/s units: 1, 2, 5.5, 11 Mb/s (DSSS) and
// 6 to 54 Mb/s (OFDM).
constexpr std::array<uint8_t, 12> kKnownRates = {2, 4, 11, 12, 18, 22, 24, 36, 48, 72, 96, 108};
constexpr uint8_t kBasicRateBit = 0x80;

constexpr size_t kSupportedRatesSize = 32;
constexpr size_t kCurrentAddressSize = 16;
constexpr size_t kCapabilitySize = 136;
constexpr size_t kCapabilityPairSize = 8;
constexpr size_t kNetworkTypesSupportedSize = 28;
constexpr uint32_t kMaxNetworkTypes = 6;
constexpr size_t kCounterSize = 8;

// When Fits rejects the range, nothing is copied and `target` keeps its earlier contents.
template <size_t N>
void CopyRecordBytes(ByteSpan record, size_t offset, std::array<uint8_t, N>& target) {
  if (!Fits(record, offset, N)) return;
  std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(offset), N, target.begin());
}

}  // namespace

CAdapter::CAdapter(NicLibrary& library, const Clock& clock)
    : CBSSDescriptionList(clock),
      library_(library),
      // Lets the first RefreshBSS read a list straight away.
      lastListRefresh_(clock.TickCount() - kListRefreshIntervalMs) {}

CAdapter::~CAdapter() = default;

// The band filter decides which network types the scan list accepts: only 5 GHz, anything except 5
// GHz, or everything.
bool CAdapter::IsValidNetworkType(uint32_t type) {
  if (dynamicCache_.bandFilter == kBandFilterOnly5GHz) return type == ndis::Ndis802_11OFDM5;
  if (dynamicCache_.bandFilter == kBandFilterNot5GHz) return type != ndis::Ndis802_11OFDM5;
  return true;
}

bool CAdapter::IsValidChannel(uint8_t channel) {
  if (dynamicCache_.bandFilter != kBandFilterAll) return true;
  return ChannelListContains(staticCache_.channels, channel);
}

bool CAdapter::ReadStatistics() { return true; }

bool CAdapter::GetDynamicProperty(DynamicProperty& record) {
  // A failed query leaves the field as it was.
  auto queryInto = [this](uint32_t oid, uint32_t& field) {
    if (auto value = QueryU32(oid, field)) field = *value;
  };

  std::array<uint8_t, ndis::kConfigurationSize> configuration{};
  // The channel is cleared first, so a failed query or a channel that does not pass IsValidChannel
  // reads as 0 and not as an older channel.
  record.channel = 0;
  if (QueryOid(ndis::OID_802_11_CONFIGURATION, configuration).ok) {
    const uint8_t channel = FrequencyToChannel(ReadU32LE(configuration, ndis::kConfigDsConfig));
    if (IsValidChannel(channel)) record.channel = channel;
  }

  // The preset is the disconnected state, so any bytes of the buffer that the card leaves
  // unwritten read as disconnected.
  if (auto state = QueryU32(ndis::OID_GEN_MEDIA_CONNECT_STATUS, ndis::NdisMediaStateDisconnected))
    record.mediaState = *state;
  // The card reports the speed in units of 100 b/s.
  if (auto speed = QueryU32(ndis::OID_GEN_LINK_SPEED, 0))
    // Saturated: a faster link must not wrap round to a slow-looking one.
    record.linkSpeed = static_cast<uint8_t>(std::min<uint32_t>(*speed / 10000, UINT8_MAX));
  queryInto(ndis::OID_802_11_INFRASTRUCTURE_MODE, record.infrastructureMode);

  // The SSID is cleared before the query, so a failed query leaves it empty.
  CopyToFixed(record.ssid, "");
  std::array<uint8_t, ndis::kSsidRecordSize> ssid{};
  if (QueryOid(ndis::OID_802_11_SSID, ssid).ok) {
    const uint32_t length = ReadU32LE(ssid, 0);
    if (length > ndis::kSsidMaxLength) {
      WLAN_TRACE("GetDynamicProperty-OID_802_11_SSID length %u is invalid\n", length);
      return false;
    }
    CopyToFixed(record.ssid,
                std::string_view(reinterpret_cast<const char*>(ssid.data() + 4), length));
  }

  queryInto(ndis::OID_802_11_ENCRYPTION_STATUS, record.encryptionStatus);
  queryInto(ndis::OID_802_11_AUTHENTICATION_MODE, record.authenticationMode);
  queryInto(ndis::OID_802_11_POWER_MODE, record.powerMode);

  std::array<uint8_t, 6> bssid{};
  if (QueryOid(ndis::OID_802_11_BSSID, bssid).ok) CopyToFixed(record.bssid, MacAddressText(bssid));

  // Example: -60 dBm gives (-60 + 200) * 100 / 190 = 73. Anything at -10 dBm or above gives 100,
  // and -200 dBm or below gives 0.
  if (auto rssi = QueryU32(ndis::OID_802_11_RSSI, static_cast<uint32_t>(kRssiFloor))) {
    record.rssi = static_cast<int32_t>(*rssi);
    const int32_t clamped = std::clamp(record.rssi, kRssiFloor, kRssiCeiling);
    record.signal =
        static_cast<uint8_t>((clamped - kRssiFloor) * 100 / (kRssiCeiling - kRssiFloor));
  }

  queryInto(ndis::OID_802_11_NETWORK_TYPE_IN_USE, record.networkTypeInUse);
  if (auto threshold = QueryU32(ndis::OID_802_11_FRAGMENTATION_THRESHOLD, 0))
    record.fragmentationThreshold = *threshold;
  if (auto threshold = QueryU32(ndis::OID_802_11_RTS_THRESHOLD, 0))
    record.rtsThreshold = *threshold;
  return true;
}

bool CAdapter::GetStaticProperty(StaticProperty& record) {
  record.channels.fill(0);
  record.supportedRates.fill(0);
  record.spare16.fill(0);
  record.listA.fill(0);
  record.listB.fill(0);
  record.listC.fill(0);
  record.listD.fill(0);
  // Entries beyond the reported count read as 0x08080808, never as a real type.
  std::memset(record.networkTypes.data(), 8, sizeof(record.networkTypes));
  record.featureFlags.fill(1);
  record.extendedScanEntries = 1;
  record.spareB = 0;

  // A failed query leaves the buffer zero, so no rate is taken.
  std::array<uint8_t, kSupportedRatesSize> rates{};
  QueryOid(ndis::OID_802_11_SUPPORTED_RATES, rates);
  // The basic-rate bit is masked off first, so 0x82 counts as rate 2 (1 Mb/s). A rate not in
  // kKnownRates leaves 0 at its own index, and later rates keep their positions.
  for (size_t i = 0; i < rates.size() && rates[i] != 0; ++i) {
    const uint8_t rate = rates[i] & static_cast<uint8_t>(~kBasicRateBit);
    if (std::find(kKnownRates.begin(), kKnownRates.end(), rate) != kKnownRates.end())
      record.supportedRates[i] = rate;
  }

  std::array<uint8_t, kCurrentAddressSize> address{};
  if (QueryOid(ndis::OID_802_3_CURRENT_ADDRESS, address).ok) {
    CopyToFixed(record.macAddressText, MacAddressText(address));
    std::copy_n(address.begin(), record.macAddress.size(), record.macAddress.begin());
  }

  std::array<uint8_t, kCapabilitySize> capability{};
  if (QueryOid(ndis::OID_802_11_CAPABILITY, capability).ok) {
    // The reported pair count is capped so that no read goes past the 136-byte buffer. Only the
    // first four bytes of each eight-byte pair, the authentication mode, are compared.
    constexpr uint32_t kPairsThatFit =
        (kCapabilitySize - ndis::kCapabilityPairs) / kCapabilityPairSize;
    const uint32_t pairs =
        std::min(ReadU32LE(capability, ndis::kCapabilityPairCount), kPairsThatFit);
    for (uint32_t i = 0; i < pairs; ++i) {
      if (ReadU32LE(capability, ndis::kCapabilityPairs + kCapabilityPairSize * i) ==
          ndis::Ndis802_11AuthModeWPA2)
        record.wpa2Supported = 1;
    }
  } else {
    record.wpa2Supported = 0;
  }

  std::array<uint8_t, kNetworkTypesSupportedSize> types{};
  if (!QueryOid(ndis::OID_802_11_NETWORK_TYPES_SUPPORTED, types).ok) return true;
  // At most 6 types are read, and 4 + 4 * 6 = 28 bytes exactly fills the buffer.
  const uint32_t count = std::min(ReadU32LE(types, 0), kMaxNetworkTypes);
  for (uint32_t i = 0; i < count; ++i) record.networkTypes[i] = ReadU32LE(types, 4 + 4 * i);
  record.networkTypeCount = count;
  return true;
}

int CAdapter::GetProfileFieldCount() { return 0; }
void CAdapter::GetProfileFieldTable(std::span<ProfileFieldDesc>) {}
void CAdapter::PackProfile(Profile&, MutableByteSpan) {}
void CAdapter::UnpackProfile(ByteSpan, Profile&) {}
void CAdapter::LoadDefaultProfile(Profile&) {}
int CAdapter::OnProfileApplied(const Profile&) { return 0; }
int CAdapter::GetProfileSize() { return 0; }

bool CAdapter::RefreshBSS() {
  const uint32_t now = clock_.TickCount();
  // Returns false without any query while less than the interval has passed since the last read.
  if (TicksSince(now, lastListRefresh_) < kListRefreshIntervalMs) return false;

  std::vector<uint8_t> buffer(kBssidListBufferSize);
  const OidResult first = QueryOid(ndis::OID_802_11_BSSID_LIST, buffer);
  if (first.ok) {
    MergeBssidList(ByteSpan(buffer).first(first.bytes));
    lastListRefresh_ = now;
    return true;
  }
  // Request does not clamp the byte count on failure, so first.bytes here is the length the card
  // says it needs.
  if (first.status != WLAN_NDIS_STATUS_BUFFER_TOO_SHORT) return false;

  // The sum is computed in 64 bits, so it cannot wrap. Example: a need of 70000 gives a 71024-byte
  // buffer. Anything over 1 MiB is refused.
  const uint64_t retrySize = uint64_t{first.bytes} + kBssidListRetryMargin;
  if (retrySize > kMaxBssidListBytes) {
    WLAN_TRACE("RefreshBSS-OID_802_11_BSSID_LIST needs %u bytes\n", first.bytes);
    return false;
  }
  buffer.assign(static_cast<size_t>(retrySize), 0);
  const OidResult retry = QueryOid(ndis::OID_802_11_BSSID_LIST, buffer);
  if (!retry.ok) return false;
  MergeBssidList(ByteSpan(buffer).first(retry.bytes));
  return true;
}

void CAdapter::MergeBssidList(ByteSpan answer) {
  // The record count comes from the first four bytes. The records themselves start at
  // kBssidListItems, and an answer no longer than that offset gives an empty record area.
  const uint32_t count = ReadU32LE(answer, 0);
  const ByteSpan records =
      answer.size() > ndis::kBssidListItems ? answer.subspan(ndis::kBssidListItems) : ByteSpan{};
  // The cached static record decides which record layout the card's list uses.
  if (staticCache_.extendedScanEntries != 0)
    UpdateFromBssidListEx(count, records);
  else
    UpdateFromBssidList(count, records);
}

void CAdapter::StartScan() {
  // The set request sends a zeroed four-byte buffer, and its result is ignored.
  std::array<uint8_t, 4> request{};
  SetOid(ndis::OID_802_11_BSSID_LIST_SCAN, request);
}

bool CAdapter::GetBSSEntry(int index, BssEntry& entry) {
  if (index < 0 || index >= GetCount()) return false;
  const CBSSDescription& description = GetAt(index);
  const ByteSpan record = description.Record();

  // These fields are copied straight from the card's raw record at the NDIS offsets. Channel, PHY
  // kind and security come from the values the description parsed.
  entry.length = ReadU32LE(record, ndis::kBssLength);
  CopyRecordBytes(record, ndis::kBssMacAddress, entry.bssid);
  CopyRecordBytes(record, ndis::kBssMacAddress + 6, entry.reserved);
  entry.ssidLength = ReadU32LE(record, ndis::kBssSsid);
  CopyRecordBytes(record, ndis::kBssSsid + 4, entry.ssid);
  entry.privacy = ReadU32LE(record, ndis::kBssPrivacy);
  entry.rssi = ReadI32LE(record, ndis::kBssRssi);
  entry.networkTypeInUse = ReadU32LE(record, ndis::kBssNetworkTypeInUse);
  const size_t config = ndis::kBssConfiguration;
  entry.configuration.length = ReadU32LE(record, config);
  entry.configuration.beaconPeriod = ReadU32LE(record, config + 4);
  entry.configuration.atimWindow = ReadU32LE(record, config + 8);
  entry.configuration.dsConfig = ReadU32LE(record, config + 12);
  entry.configuration.fhLength = ReadU32LE(record, config + 16);
  entry.configuration.hopPattern = ReadU32LE(record, config + 20);
  entry.configuration.hopSet = ReadU32LE(record, config + 24);
  entry.configuration.dwellTime = ReadU32LE(record, config + 28);
  entry.infrastructureMode = ReadU32LE(record, ndis::kBssInfrastructureMode);
  CopyRecordBytes(record, ndis::kBssSupportedRates, entry.supportedRates);

  entry.channel = description.Channel;
  entry.phyKind = description.PhyKind;
  entry.wpaVersion = description.WpaVersion;
  entry.keyMgmt = description.KeyMgmt;
  entry.pairwiseCipher = description.PairwiseCipher;
  return true;
}

bool CAdapter::GetTxRxCounts(uint32_t& transmitted, uint32_t& received) {
  // Only the low 32 bits are kept: differences of them wrap correctly.
  std::array<uint8_t, kCounterSize> counter{};
  if (!QueryOid(ndis::OID_GEN_XMIT_OK, counter).ok) return false;
  const uint32_t sent = ReadU32LE(counter, 0);
  // Zeroed between the two queries, so a short receive answer cannot leave bytes of the transmit
  // count in the buffer.
  counter.fill(0);
  if (!QueryOid(ndis::OID_GEN_RCV_OK, counter).ok) return false;
  const uint32_t got = ReadU32LE(counter, 0);

  // Unsigned subtraction wraps the right way: with a previous count of 0xFFFFFFF0 and a new one of
  // 0x10, the result is 0x20, which is 32.
  transmitted = sent - previousTransmitCount_;
  received = got - previousReceiveCount_;
  previousTransmitCount_ = sent;
  previousReceiveCount_ = got;
  return true;
}

void CAdapter::SetDriverVersion(std::string_view version) { driverVersion_ = version; }

CAdapter::OidResult CAdapter::QueryOid(uint32_t oid, MutableByteSpan buffer) {
  return Request(oid, buffer, WLAN_OID_QUERY);
}

CAdapter::OidResult CAdapter::SetOid(uint32_t oid, MutableByteSpan buffer) {
  return Request(oid, buffer, WLAN_OID_SET);
}

// The preset is written into the buffer before the query, so any bytes the card does not write
// keep the preset's value.
std::optional<uint32_t> CAdapter::QueryU32(uint32_t oid, uint32_t preset) {
  std::array<uint8_t, 4> buffer{};
  WriteU32LE(buffer, 0, preset);
  if (!QueryOid(oid, buffer).ok) return std::nullopt;
  return ReadU32LE(buffer, 0);
}

bool CAdapter::SetU32(uint32_t oid, uint32_t value) {
  std::array<uint8_t, 4> buffer{};
  WriteU32LE(buffer, 0, value);
  return SetOid(oid, buffer).ok;
}

CAdapter::OidResult CAdapter::Request(uint32_t oid, MutableByteSpan buffer, int query) {
  OidResult result;
  // Success means MacOIDRequest returned non-zero. The library fills in `bytes` and `status` in
  // both cases.
  result.ok = library_.MacOIDRequest(oid, buffer.data(), static_cast<uint32_t>(buffer.size()),
                                     &result.bytes, query, &result.status) != 0;
  if (!result.ok) {
    WLAN_TRACE("MacOIDRequest-OID 0x%08X Faile Errorcode :%x\n", oid, result.status);
    return result;
  }
  // Whatever the library claims, no more than the buffer can have been written.
  result.bytes = std::min<uint32_t>(result.bytes, static_cast<uint32_t>(buffer.size()));
  return result;
}
