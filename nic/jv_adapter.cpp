/*
 * Specializes the generic adapter for one chip family. The status and capability reads are
 * completed with values fetched through a vendor OID, whose request carries its own size and a
 * subcode in an 8-byte header, with the data at kCustomDataOffset. The profile layout and defaults
 * come from the free profile functions. Both property reads cache their finished record. The
 * capability read falls back on the cached status record for the network type, so a status read
 * done before it gives a better guess.
 */
#include "nic/jv_adapter.h"

#include <algorithm>
#include <array>

#include "model/regulatory.h"
#include "nic/ndis.h"
#include "profiles/profile_blob.h"
#include "profiles/profile_defaults.h"

namespace {

constexpr size_t kLinkQualityRequestSize = 16;
constexpr size_t kWordRequestSize = 12;  // header and one u32 of data
constexpr size_t kChannelReportRequestSize = ndis::kCustomDataOffset + kChannelReportSize;
// Bounds the stack buffer of QueryCustomU32; a larger requested size is cut to this.
constexpr size_t kMaxCustomU32RequestSize = 16;
constexpr uint32_t kMaxLinkQuality = 95;
// What a failed all-channels request counts as: use the band's full plan.
constexpr uint32_t kAllChannelsUnknown = 0xFFFFFFFF;

// The chip's option lists, each left zero-ended by the base read.
constexpr std::array<uint32_t, 3> kListA = {2, 3, 4};
constexpr std::array<uint32_t, 3> kListB = {64, 128, 256};
constexpr std::array<uint32_t, 1> kListC = {4};
constexpr std::array<uint32_t, 4> kListD = {1, 2, 3, 4};

template <size_t From, size_t To>
void FillList(const std::array<uint32_t, From>& values, std::array<uint32_t, To>& list) {
  // The strict inequality leaves at least one trailing slot untouched, which keeps the terminator.
  // Example: kListB's three values in listB's five slots leave slots 3 and 4 as they were.
  static_assert(From < To, "the list must stay zero-ended");
  std::copy(values.begin(), values.end(), list.begin());
}

}  // namespace

CJVAdapter::CJVAdapter(NicLibrary& library, const Clock& clock) : CAdapter(library, clock) {}

CJVAdapter::~CJVAdapter() = default;

bool CJVAdapter::GetDynamicProperty(DynamicProperty& record) {
  // A record cut short by a bad SSID is still completed and cached, as the
  // status display expects one every second.
  CAdapter::GetDynamicProperty(record);

  // When the query fails, the base read's linkQuality stays. Example: an answer of 120 is stored
  // as 95.
  if (auto quality = QueryCustomU32(ndis::kSubcodeLinkQuality, kLinkQualityRequestSize))
    record.linkQuality = static_cast<uint8_t>(std::min(*quality, kMaxLinkQuality));

  // Both fields are set after the base read and before caching, so the cache holds the same values
  // the caller receives.
  record.bandFilter = kBandFilterAll;
  record.spare4 = 0;
  StoreDynamicCache(record);
  return true;
}

bool CJVAdapter::GetStaticProperty(StaticProperty& record) {
  CAdapter::GetStaticProperty(record);
  CopyToFixed(record.version, DriverVersion());

  // A failed query, or a region number the lookup does not know, leaves the base read's
  // regionCode.
  if (auto region = QueryCustomU32(ndis::kSubcodeRegion, kWordRequestSize)) {
    if (auto domain = LookupRegionDomain(*region)) record.regionCode = *domain;
  }

  // Without an answer, the type last seen by the status read is the best guess.
  const uint32_t lastNetworkType = DynamicCache().networkTypeInUse;
  const uint32_t networkType =
      QueryU32(ndis::OID_802_11_NETWORK_TYPE_IN_USE, lastNetworkType).value_or(lastNetworkType);

  const uint32_t allChannels =
      QueryCustomU32(ndis::kSubcodeAllChannels, kWordRequestSize).value_or(kAllChannelsUnknown);
  std::array<uint8_t, kChannelReportRequestSize> report{};
  // A failed report passes an empty span, leaving the channel list to the network type,
  // allChannels and the supported modes.
  const bool reported = CustomRequest(ndis::kSubcodeChannelReport, report, WLAN_OID_QUERY).ok;
  const ByteSpan reportData =
      reported ? ByteSpan(report).subspan(ndis::kCustomDataOffset) : ByteSpan{};
  // The mode list is cut to the array's six entries even if networkTypeCount claims more.
  record.channels = BuildChannelListForModes(
      reportData, networkType, allChannels,
      std::span<const uint32_t>(record.networkTypes)
          .first(std::min<size_t>(record.networkTypeCount, record.networkTypes.size())));

  FillList(kListA, record.listA);
  FillList(kListB, record.listB);
  FillList(kListC, record.listC);
  FillList(kListD, record.listD);

  // The cache is written after the lists are filled, so readers of the cache see them.
  StoreStaticCache(record);
  return true;
}

int CJVAdapter::GetProfileFieldCount() { return ::GetProfileFieldCount(); }

void CJVAdapter::GetProfileFieldTable(std::span<ProfileFieldDesc> rows) {
  ::GetProfileFieldTable(rows);
}

void CJVAdapter::PackProfile(Profile& profile, MutableByteSpan blob) {
  ::PackProfile(profile, blob);
}

void CJVAdapter::UnpackProfile(ByteSpan blob, Profile& profile) { ::UnpackProfile(blob, profile); }

void CJVAdapter::LoadDefaultProfile(Profile& profile) {
  ::LoadDefaultProfile(profile);
  StoreDefaultProfile(profile);
}

int CJVAdapter::GetProfileSize() { return ::GetProfileSize(); }

std::optional<uint32_t> CJVAdapter::GetRadio() {
  return QueryCustomU32(ndis::kSubcodeRadio, kWordRequestSize);
}

bool CJVAdapter::SetRadio(uint32_t on) {
  std::array<uint8_t, kWordRequestSize> request{};
  // Only the on/off word at the data offset is written here; CustomRequest fills in the size and
  // subcode in the first eight bytes.
  WriteU32LE(request, ndis::kCustomDataOffset, on);
  return CustomRequest(ndis::kSubcodeRadio, request, WLAN_OID_SET).ok;
}

CAdapter::OidResult CJVAdapter::CustomRequest(uint32_t subcode, MutableByteSpan buffer, int query) {
  // The first word is the buffer's whole size and the second the subcode, so callers leave bytes
  // 0-7 to this method. Any query value other than WLAN_OID_QUERY sets.
  WriteU32LE(buffer, 0, static_cast<uint32_t>(buffer.size()));
  WriteU32LE(buffer, 4, subcode);
  return query == WLAN_OID_QUERY ? QueryOid(ndis::OID_JV_CUSTOM, buffer)
                                 : SetOid(ndis::OID_JV_CUSTOM, buffer);
}

std::optional<uint32_t> CJVAdapter::QueryCustomU32(uint32_t subcode, size_t size) {
  std::array<uint8_t, kMaxCustomU32RequestSize> storage{};
  // Example: size 12 sends the first 12 bytes; size 20 would be cut to 16.
  const MutableByteSpan request = MutableByteSpan(storage).first(std::min(size, storage.size()));
  if (!CustomRequest(subcode, request, WLAN_OID_QUERY).ok) return std::nullopt;
  // The answer is read back from the same buffer at the data offset.
  return ReadU32LE(request, ndis::kCustomDataOffset);
}
