#include "model/bss_description_list.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/frequency.h"
#include "model/information_elements.h"
#include "nic/ndis.h"
#include "platform/trace.h"

namespace {

// An entry is dropped once it was neither refreshed within a second nor
// created within five; the adapter reads a new list at most every 5 s.
constexpr uint32_t kMaxUpdateAge = 1000;
constexpr uint32_t kMaxCreateAge = 5000;

constexpr uint8_t kSixMbitRate = 12;  // in 500 kb/s units
constexpr size_t kRatesCheckedForOfdm = 8;

constexpr uint32_t kPhyFrequencyHopping = 1;
constexpr uint32_t kPhyDsss = 2;
constexpr uint32_t kPhyOfdm24 = 4;
constexpr uint32_t kPhyOfdm5 = 8;

constexpr size_t kSsidBytes = ndis::kBssSsid + 4;

uint32_t PhyKindOf(const CBSSDescription& entry) {
  switch (entry.NetworkTypeInUse()) {
    case ndis::Ndis802_11FH:
      return kPhyFrequencyHopping;
    case ndis::Ndis802_11OFDM5:
      return kPhyOfdm5;
    case ndis::Ndis802_11DS:
    case ndis::Ndis802_11OFDM24: {
      if (IsFiveGigahertzFrequency(entry.DsConfig())) return kPhyOfdm5;
      const ByteSpan rates = entry.SupportedRates().first(kRatesCheckedForOfdm);
      const bool hasOfdmRate = std::any_of(
          rates.begin(), rates.end(), [](uint8_t rate) { return (rate & 0x7F) == kSixMbitRate; });
      return hasOfdmRate ? kPhyOfdm24 : kPhyDsss;
    }
    default:
      WLAN_TRACE("Ooh, new NDIS_802_11_NETWORK_TYPE defined!!!\n");
      return 0;
  }
}

bool IsSameAdHocNetwork(const CBSSDescription& p, const CBSSDescription& q) {
  if (q.InfrastructureMode() != ndis::Ndis802_11IBSS || q.DsConfig() != p.DsConfig()) return false;
  const uint32_t length = std::min<uint32_t>(p.SsidLength(), ndis::kSsidMaxLength);
  if (std::min<uint32_t>(q.SsidLength(), ndis::kSsidMaxLength) != length) return false;
  return std::memcmp(p.BssRecord + kSsidBytes, q.BssRecord + kSsidBytes, length) == 0;
}

}  // namespace

CBSSDescriptionList::CBSSDescriptionList(const Clock& clock) : clock_(clock) {}

CBSSDescriptionList::~CBSSDescriptionList() = default;

bool CBSSDescriptionList::IsValidNetworkType(uint32_t /*type*/) { return false; }

bool CBSSDescriptionList::IsValidChannel(uint8_t /*channel*/) { return false; }

void CBSSDescriptionList::UpdateFromBssidList(uint32_t count, ByteSpan records) {
  Merge(count, records, RecordForm::kPlain);
}

void CBSSDescriptionList::UpdateFromBssidListEx(uint32_t count, ByteSpan records) {
  Merge(count, records, RecordForm::kExtended);
}

int CBSSDescriptionList::GetCount() const { return static_cast<int>(entries_.size()); }

int CBSSDescriptionList::FindEntry(int /*start*/, int /*a*/, int /*b*/) { return -1; }

int CBSSDescriptionList::FindByBssid(const uint8_t mac[6]) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (std::memcmp(entries_[i].BssRecord + ndis::kBssMacAddress, mac, 6) == 0) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

CBSSDescription& CBSSDescriptionList::GetAt(int index) {
  if (index < 0 || index >= GetCount()) {
    WLAN_TRACE("error: Index is out of BSSDescriptions' range!\n");
    index = 0;
    if (entries_.empty()) entries_.emplace_back(clock_.TickCount());
  }
  return entries_[static_cast<size_t>(index)];
}

void CBSSDescriptionList::Merge(uint32_t count, ByteSpan records, RecordForm form) {
  entries_.reserve(entries_.size() + std::min<size_t>(count, records.size() / ndis::kBssPlainSize));
  // `count` and each Length come from the card; the walk trusts neither
  // beyond the bytes received. A Length that cannot be the next record's
  // distance (shorter than the plain fixed part, zero included) or that runs
  // past the end leaves nothing trustworthy after it, so the walk ends there.
  // A record of the extended form that is too short for its fixed part is
  // what a driver sends when it answers with plain records under the
  // extended flag: it is kept as a plain one, without elements.
  size_t offset = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (!Fits(records, offset, ndis::kBssPlainSize)) {
      WLAN_TRACE("BSSID list ends inside record %u\n", i);
      break;
    }
    const uint32_t length = ReadU32LE(records, offset + ndis::kBssLength);
    if (length < ndis::kBssPlainSize || !Fits(records, offset, length)) {
      WLAN_TRACE("Length(%u) of BSS description is invalid!\n", length);
      break;
    }
    const ByteSpan record = records.subspan(offset, length);
    const RecordForm recordForm = length < ndis::kBssIes ? RecordForm::kPlain : form;
    if (Accepts(record)) AppendEntry(record, recordForm);
    offset += length;
  }
  MarkAged();
  MarkFoldedAdHoc();
  RemoveMarked();
}

bool CBSSDescriptionList::Accepts(ByteSpan record) {
  if (!IsValidNetworkType(ReadU32LE(record, ndis::kBssNetworkTypeInUse))) {
    WLAN_TRACE("NetworkTypeInUse of BSS description is invalid!\n");
    return false;
  }
  const uint8_t channel =
      FrequencyToChannel(ReadU32LE(record, ndis::kBssConfiguration + ndis::kConfigDsConfig));
  if (!IsValidChannel(channel)) {
    WLAN_TRACE("Channel(%d) of BSS description is invalid!\n", channel);
    return false;
  }
  if (ClassifyBssid(record.data() + ndis::kBssMacAddress) != BssidClass::kUnicast) {
    WLAN_TRACE("BSSID of BSS description must be unicast MAC Address\n");
    return false;
  }
  const uint32_t ssidLength = ReadU32LE(record, ndis::kBssSsid);
  if (ssidLength == 0 || ssidLength > ndis::kSsidMaxLength) {
    WLAN_TRACE("SSID of BSS description is invalid\n");
    return false;
  }
  // A hidden network sends zeros in place of its name; a name with a zero
  // byte among others is a name, and is listed.
  const ByteSpan ssid = record.subspan(kSsidBytes, ssidLength);
  if (std::all_of(ssid.begin(), ssid.end(), [](uint8_t byte) { return byte == 0; })) {
    WLAN_TRACE("Invalid SSID or Hidden AP Filtered \"%s\"\n",
               std::string(ssid.begin(), ssid.end()).c_str());
    return false;
  }
  return true;
}

void CBSSDescriptionList::AppendEntry(ByteSpan record, RecordForm form) {
  const uint32_t now = clock_.TickCount();
  CBSSDescription& entry = entries_.emplace_back(now);
  switch (form) {
    case RecordForm::kPlain:
      // A plain record has no IELength and only 8 rates; they stay zero.
      std::memcpy(entry.BssRecord, record.data(), ndis::kBssPlainSize);
      break;
    case RecordForm::kExtended: {
      // Elements beyond the entry's area are not kept, and not parsed.
      std::memcpy(entry.BssRecord, record.data(), std::min(record.size(), kBssRecordSize));
      const SecuritySummary summary =
          SummarizeSecurity(entry.VariableElements(), entry.InfrastructureMode());
      entry.WpaVersion = summary.WpaVersion;
      entry.KeyMgmt = summary.KeyMgmt;
      entry.PairwiseCipher = summary.PairwiseCipher;
      break;
    }
  }
  entry.UpdateTick = now;
  entry.Channel =
      entry.NetworkTypeInUse() == ndis::Ndis802_11FH ? 0 : FrequencyToChannel(entry.DsConfig());
  entry.PhyKind = PhyKindOf(entry);
}

void CBSSDescriptionList::MarkAged() {
  const uint32_t now = clock_.TickCount();
  removed_.assign(entries_.size(), 0);
  for (size_t i = 0; i < entries_.size(); ++i) {
    removed_[i] = TicksSince(now, entries_[i].UpdateTick) > kMaxUpdateAge &&
                  TicksSince(now, entries_[i].CreateTick) > kMaxCreateAge;
  }
}

void CBSSDescriptionList::MarkFoldedAdHoc() {
  // Later sightings of an ad hoc network fold into its first entry, which
  // takes the newer record.
  const size_t n = entries_.size();
  for (size_t p = 0; p < n; ++p) {
    if (removed_[p] || entries_[p].InfrastructureMode() != ndis::Ndis802_11IBSS) continue;
    for (size_t q = p + 1; q < n; ++q) {
      if (removed_[q] || !IsSameAdHocNetwork(entries_[p], entries_[q])) continue;
      if (entries_[q].UpdateTick > entries_[p].UpdateTick ||
          entries_[q].CreateTick > entries_[p].CreateTick) {
        entries_[p] = entries_[q];
      }
      removed_[q] = 1;
    }
  }
}

void CBSSDescriptionList::RemoveMarked() {
  size_t kept = 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (removed_[i]) continue;
    if (kept != i) entries_[kept] = entries_[i];
    ++kept;
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
}
