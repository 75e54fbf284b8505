/*
 * Maps a card's region value to a regulatory domain code through a fixed table of six-byte
 * records, and turns the card's channel report into the zero-ended channel list. The table's shape
 * is checked at compile time, so a lookup can rely on unique region values and an end record.
 * BuildChannelList reads one band of the report, or that band's full plan, and
 * BuildChannelListForModes calls it once per band and merges the two lists. ChannelListContains is
 * the membership test that the merge and the adapter's channel filter both use.
 */
#include "model/regulatory.h"

#include <algorithm>

#include "nic/ndis.h"

namespace {

// Region table record: region value, 0, u16 channel mask (LE), domain code, 0.
// The mask is carried for the record's sake; nothing reads it.
using RegionRecord = std::array<uint8_t, 6>;

// One of six channel plans. Each region record copies its mask and its domain code into the
// record's bytes.
struct DomainPlan {
  uint16_t mask;
  uint8_t domain;
};

constexpr DomainPlan kUnitedStates{0x07FF, 0x10};
constexpr DomainPlan kEurope{0x1FFF, 0x30};
constexpr DomainPlan kFrance{0x1E00, 0x32};
constexpr DomainPlan kJapan{0x3FFF, 0x40};
constexpr DomainPlan kChannels3To9{0x01FC, 0x50};
constexpr DomainPlan kChannel10{0x0200, 0x51};

// Packs the mask little-endian into bytes 2 and 3, so kEurope's 0x1FFF becomes 0xFF then 0x1F. The
// domain code goes into byte 4, which is the byte LookupRegionDomain returns.
constexpr RegionRecord R(uint8_t region, DomainPlan plan) {
  return {region,      0, static_cast<uint8_t>(plan.mask), static_cast<uint8_t>(plan.mask >> 8),
          plan.domain, 0};
}

constexpr uint8_t kEndMarker = 0xFF;
constexpr size_t kRegionCount = 74;

// The end record is the one extra slot. LookupRegionDomain stops at its 0xFF region byte, so no
// region value can be 0xFF.
constexpr std::array<RegionRecord, kRegionCount + 1> kRegionTable = {
    R(0x00, kEurope),
    R(0x10, kUnitedStates),
    R(0x20, kUnitedStates),
    R(0x30, kEurope),
    R(0x31, kEurope),
    R(0x32, kFrance),
    R(0x40, kJapan),
    R(0x50, kChannels3To9),
    R(0x42, kUnitedStates),
    R(0x21, kUnitedStates),
    R(0x22, kUnitedStates),
    R(0x33, kUnitedStates),
    R(0x35, kEurope),
    R(0x36, kEurope),
    R(0x43, kUnitedStates),
    R(0x44, kUnitedStates),
    R(0x45, kUnitedStates),
    R(0x46, kUnitedStates),
    R(0x47, kFrance),
    R(0x48, kEurope),
    R(0x51, kChannel10),
    R(0x52, kEurope),
    R(0x53, kEurope),
    R(0x54, kEurope),
    R(0x55, kEurope),
    R(0x56, kEurope),
    R(0x57, kEurope),
    R(0x58, kEurope),
    R(0x59, kEurope),
    R(0x5A, kEurope),
    R(0x5B, kEurope),
    R(0x5C, kEurope),
    R(0x5D, kEurope),
    R(0x5E, kEurope),
    R(0x5F, kEurope),
    R(0x60, kEurope),
    R(0x61, kEurope),
    R(0x62, kEurope),
    R(0x63, kEurope),
    R(0x64, kEurope),
    R(0x65, kEurope),
    R(0x66, kEurope),
    R(0x67, kEurope),
    R(0x68, kEurope),
    R(0x69, kUnitedStates),
    R(0x6A, kEurope),
    R(0x6B, kEurope),
    R(0x6C, kEurope),
    R(0x6D, kEurope),
    R(0x6E, kEurope),
    R(0x6F, kUnitedStates),
    R(0x70, kUnitedStates),
    R(0x71, kEurope),
    R(0x72, kEurope),
    R(0x73, kEurope),
    R(0x74, kEurope),
    R(0x75, kEurope),
    R(0x76, kEurope),
    R(0x77, kEurope),
    R(0x78, kEurope),
    R(0x79, kUnitedStates),
    R(0x7A, kEurope),
    R(0x7B, kEurope),
    R(0x7D, kUnitedStates),
    R(0x7E, kUnitedStates),
    R(0x7F, kUnitedStates),
    R(0x80, kUnitedStates),
    R(0x81, kUnitedStates),
    R(0x82, kUnitedStates),
    R(0x83, kEurope),
    R(0x84, kEurope),
    R(0x85, kEurope),
    R(0x34, kEurope),
    R(0x41, kJapan),
    RegionRecord{kEndMarker, 0x00, 0xFF, 0xFF, 0xFF, 0x00},
};

// Counts the records that come before the end marker, so a record added without raising
// kRegionCount fails the static_assert below.
constexpr size_t CountRegionRecords() {
  size_t n = 0;
  while (kRegionTable[n][0] != kEndMarker) ++n;
  return n;
}

constexpr bool RegionValuesUnique() {
  for (size_t i = 0; i < kRegionCount; ++i) {
    for (size_t j = i + 1; j < kRegionCount; ++j) {
      if (kRegionTable[i][0] == kRegionTable[j][0]) return false;
    }
  }
  return true;
}

// Counts the records whose byte 4 holds `domain`. The six counts asserted below add up to 74, so
// every record uses one of the six plans.
constexpr size_t CountDomain(uint8_t domain) {
  size_t n = 0;
  for (size_t i = 0; i < kRegionCount; ++i) n += kRegionTable[i][4] == domain;
  return n;
}

static_assert(CountRegionRecords() == kRegionCount,
              "the end record must follow exactly 74 records");
static_assert(RegionValuesUnique(), "region values are looked up by first match");
static_assert(CountDomain(0x30) == 48 && CountDomain(0x10) == 20 && CountDomain(0x32) == 2 &&
              CountDomain(0x40) == 2 && CountDomain(0x50) == 1 && CountDomain(0x51) == 1);

constexpr uint8_t kBandSeparator = 0xFF;

// Replaces whatever was taken from the report with the whole plan. Zeroing first ends the list
// right after the plan's last channel.
template <size_t N>
void FillFromPlan(ChannelList& list, const std::array<uint8_t, N>& plan) {
  static_assert(N <= kMaxChannels);
  list.fill(0);
  std::copy(plan.begin(), plan.end(), list.begin());
}

}  // namespace

// A first match is the only match, because the table asserts unique values. The record's region
// byte is a uint8_t, so a region value above 255 never matches and yields nothing.
std::optional<uint8_t> LookupRegionDomain(uint32_t regionValue) {
  for (const RegionRecord& record : kRegionTable) {
    if (record[0] == kEndMarker) break;
    if (record[0] == regionValue) return record[4];
  }
  return std::nullopt;
}

ChannelList BuildChannelList(ByteSpan report, uint32_t networkTypeInUse, uint32_t allChannels) {
  ChannelList list{};
  // The 2.4 GHz part starts at the first byte and ends at the separator; the
  // 5 GHz part starts after the separator. A 0 ends the report anywhere.
  size_t pos = 0;
  // In 5 GHz use, skips the 2.4 GHz part. With {1,2,3,0xFF,36,40,0}, pos stops at index 3 and
  // moves to 4. If a 0 or the end of the report comes first, pos goes to the end and the list
  // stays empty.
  if (networkTypeInUse == ndis::Ndis802_11OFDM5) {
    while (pos < report.size() && report[pos] != 0 && report[pos] != kBandSeparator) ++pos;
    pos = pos < report.size() && report[pos] == kBandSeparator ? pos + 1 : report.size();
  } else if (networkTypeInUse != ndis::Ndis802_11OFDM24) {
    pos = report.size();
  }
  const bool stopAtSeparator = networkTypeInUse == ndis::Ndis802_11OFDM24;
  // Example: in 2.4 GHz use, the report above yields {1,2,3}. In 5 GHz use it yields {36,40}.
  for (size_t count = 0; pos < report.size() && count < kMaxChannels; ++pos, ++count) {
    const uint8_t byte = report[pos];
    if (byte == 0 || (stopAtSeparator && byte == kBandSeparator)) break;
    list[count] = byte;
  }
  if (allChannels != 0) {
    if (networkTypeInUse == ndis::Ndis802_11OFDM24) FillFromPlan(list, kPlan24GHz);
    if (networkTypeInUse == ndis::Ndis802_11OFDM5) FillFromPlan(list, kPlan5GHz);
  }
  return list;
}

ChannelList BuildChannelListForModes(ByteSpan report, uint32_t networkTypeInUse,
                                     uint32_t allChannels,
                                     std::span<const uint32_t> supportedTypes) {
  ChannelList list = BuildChannelList(report, networkTypeInUse, allChannels);
  const auto supports = [&supportedTypes](uint32_t type) {
    return std::find(supportedTypes.begin(), supportedTypes.end(), type) != supportedTypes.end();
  };
  const bool dualBand = supports(ndis::Ndis802_11OFDM24) && supports(ndis::Ndis802_11OFDM5);
  if (!dualBand ||
      (networkTypeInUse != ndis::Ndis802_11OFDM24 && networkTypeInUse != ndis::Ndis802_11OFDM5))
    return list;
  const uint32_t otherType =
      networkTypeInUse == ndis::Ndis802_11OFDM24 ? ndis::Ndis802_11OFDM5 : ndis::Ndis802_11OFDM24;
  // The same report read for the other band. Its channels are appended after the in-use band's
  // channels, up to 64 entries in all.
  const ChannelList other = BuildChannelList(report, otherType, allChannels);
  // The index of the first 0 is where appending starts. A full list gives 64, and the loop below
  // then stops before it writes anything.
  size_t count = static_cast<size_t>(std::find(list.begin(), list.end(), 0) - list.begin());
  for (uint8_t channel : other) {
    if (channel == 0 || count == list.size()) break;
    // 5 GHz channels 8, 12 and 16 share their numbers with 2.4 GHz ones.
    if (!ChannelListContains(list, channel)) list[count++] = channel;
  }
  return list;
}

bool ChannelListContains(std::span<const uint8_t> channels, uint8_t channel) {
  // Looks at no more than 64 entries and stops at the first 0. Channel 0 itself is never reported
  // as contained.
  const auto usable = channels.first(std::min(channels.size(), kMaxChannels));
  const auto end = std::find(usable.begin(), usable.end(), 0);
  return channel != 0 && std::find(usable.begin(), end, channel) != end;
}

std::string_view RegionDisplayName(uint8_t domainCode) {
  switch (domainCode) {
    case 0x10:
      return "United States";
    case 0x20:
      return "Canada";
    case 0x30:
      return "Europe";
    case 0x31:
      return "Spain";
    case 0x32:
      return "France";
    case 0x40:
    case 0x41:
    case 0x42:
      return "Japan";
    default:
      return "";
  }
}
