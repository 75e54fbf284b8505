/*
 * Turns ScannedBss entries into an extended BSSID list and answers name and security questions
 * about them. BuildKernelScanList makes two passes with the same Listed filter. The first sums
 * record lengths to size the buffer and count the records. The second writes each record at a
 * running offset, so the two passes must agree or the writes run past the buffer. ReadElements,
 * shared by every function here, pulls the SSID, up to 16 rates and the ATIM window out of an
 * entry's information elements.
 */
#include "raduru/kernel_scan_list.h"

#include <algorithm>
#include <array>

#include "model/information_elements.h"
#include "nic/ndis.h"
#include "raduru/bssid_records.h"

namespace raduru {
namespace {

// The high bit of a rate byte marks a basic rate; the low seven bits are the rate or selector
// value.
constexpr uint8_t kBasicRate = 0x80;
// Membership selectors (HT, VHT, SAE hash-to-element and the like) share the
// rate elements, marked basic, with values no legacy rate has.
constexpr uint8_t kLowestSelector = 121;
// A record carries at most 16 rates; rates beyond that are dropped in element order.
constexpr size_t kRecordRates = 16;
// DSSS/CCK rates in 500 kb/s units; any other rate is OFDM.
constexpr uint8_t kDsssRates[] = {2, 4, 11, 22};
// A signal quality without a dBm value (0-100) maps onto -100..-50 dBm.
constexpr int32_t kUnspecFloorDbm = -100;

// What ReadElements finds in one entry; the ssid span points into the entry's own elements.
struct RecordInputs {
  ByteSpan ssid;
  std::array<uint8_t, kRecordRates> rates{};
  size_t rateCount = 0;
  uint16_t atimWindow = 0;
};

// The first SSID element wins and later ones are ignored. Rates from the supported and extended
// rate elements are joined in the order they appear. The ATIM window is the little-endian 16-bit
// value at the start of the IBSS parameter set.
RecordInputs ReadElements(ByteSpan elements) {
  RecordInputs inputs;
  bool sawSsid = false;
  ElementIterator it(elements);
  while (auto element = it.Next()) {
    if (element->id == ndis::kElementSsid && !sawSsid) {
      inputs.ssid = element->body;
      sawSsid = true;
    } else if (element->id == ndis::kElementRates || element->id == ndis::kElementExtendedRates) {
      for (uint8_t rate : element->body) {
        // For example, 0xFF is basic with value 127, which is at least 121, so it is a selector
        // and dropped. 0x82 is basic with value 2 and is kept.
        const bool selector = (rate & kBasicRate) != 0 && (rate & ~kBasicRate) >= kLowestSelector;
        if (!selector && inputs.rateCount < kRecordRates) inputs.rates[inputs.rateCount++] = rate;
      }
    } else if (element->id == ndis::kElementIbssParameterSet) {
      inputs.atimWindow = ReadU16LE(element->body, 0);
    }
  }
  return inputs;
}

// signalMbm is in hundredths of a dBm, so -4850 truncates to -48. An unspecified quality of 60
// gives 30 + -100 = -70 dBm. With neither value the floor of -100 is used.
int32_t RssiDbm(const ScannedBss& bss) {
  if (bss.signalMbm) return *bss.signalMbm / 100;
  if (bss.signalUnspec) return *bss.signalUnspec / 2 + kUnspecFloorDbm;
  return kUnspecFloorDbm;
}

// Any 5 GHz entry is OFDM5 whatever its rates. Otherwise a single rate outside the DSSS set makes
// it OFDM24. For example, 0x82 0x84 0x8B 0x96 strip to 2, 4, 11 and 22 and give DS; adding 0x0C
// (12) gives OFDM24. A zero value counts as neither.
uint32_t NetworkType(uint32_t frequencyMHz, const RecordInputs& inputs) {
  if (BandOfFrequency(frequencyMHz) == ListedBand::k5GHz) return ndis::Ndis802_11OFDM5;
  const auto ofdm = [](uint8_t rate) {
    const uint8_t value = rate & ~kBasicRate;
    return value != 0 &&
           std::find(std::begin(kDsssRates), std::end(kDsssRates), value) == std::end(kDsssRates);
  };
  const auto rates = std::span(inputs.rates).first(inputs.rateCount);
  return std::any_of(rates.begin(), rates.end(), ofdm) ? ndis::Ndis802_11OFDM24
                                                       : ndis::Ndis802_11DS;
}

// The filter both passes of BuildKernelScanList and PickAnyNetwork share: the entry must be in a
// listed band and have the ESS or IBSS capability bit.
bool Listed(const ScannedBss& bss) {
  return BandOfFrequency(bss.frequencyMHz) != ListedBand::kNone &&
         (bss.capability & (ndis::kCapabilityEss | ndis::kCapabilityIbss)) != 0;
}

}  // namespace

// The 2.4 GHz range excludes 2500; the 5 GHz range includes both 4900 and 5925. 5955 MHz, a 6 GHz
// channel, is kNone.
ListedBand BandOfFrequency(uint32_t mhz) {
  if (mhz >= 2400 && mhz < 2500) return ListedBand::k24GHz;
  if (mhz >= 4900 && mhz <= 5925) return ListedBand::k5GHz;
  return ListedBand::kNone;
}

void BuildKernelScanList(std::span<const ScannedBss> entries, std::vector<uint8_t>& out) {
  // The list starts with a header of kBssidListItems bytes, whose first 32 bits hold the record
  // count.
  size_t total = ndis::kBssidListItems;
  uint32_t count = 0;
  for (const ScannedBss& bss : entries) {
    if (!Listed(bss)) continue;
    total += BssidRecordLength(true, bss.elements.size());
    ++count;
  }
  // assign zero-fills the buffer, so any byte WriteBssidRecord leaves alone stays zero.
  out.assign(total, 0);
  const MutableByteSpan bytes(out);
  WriteU32LE(bytes, 0, count);
  size_t offset = ndis::kBssidListItems;
  for (const ScannedBss& bss : entries) {
    if (!Listed(bss)) continue;
    const RecordInputs inputs = ReadElements(bss.elements);
    BssidRecordFields fields;
    fields.bssid = bss.bssid;
    fields.ssid = inputs.ssid;
    fields.privacy = (bss.capability & ndis::kCapabilityPrivacy) != 0;
    fields.rssiDbm = RssiDbm(bss);
    fields.networkType = NetworkType(bss.frequencyMHz, inputs);
    fields.beaconPeriod = bss.beaconInterval;
    fields.atimWindow = inputs.atimWindow;
    fields.frequencyKHz = bss.frequencyMHz * 1000;
    // Listed guarantees ESS or IBSS, so without ESS the entry is ad hoc.
    fields.infrastructureMode = (bss.capability & ndis::kCapabilityEss) != 0
                                    ? ndis::Ndis802_11Infrastructure
                                    : ndis::Ndis802_11IBSS;
    // Points into inputs, which lives until WriteBssidRecord returns in this same iteration.
    fields.rates = std::span(inputs.rates).first(inputs.rateCount);
    fields.timestamp = bss.timestamp;
    fields.capability = bss.capability;
    fields.elements = bss.elements;
    const size_t length = BssidRecordLength(true, bss.elements.size());
    WriteBssidRecord(bytes.subspan(offset, length), fields, true);
    offset += length;
  }
}

std::optional<std::string> PickAnyNetwork(std::span<const ScannedBss> entries,
                                          uint32_t infrastructureMode, uint64_t withinMs) {
  const ScannedBss* best = nullptr;
  ByteSpan bestSsid;
  for (const ScannedBss& bss : entries) {
    // An entry without an age counts as heard just now; any entry with the privacy bit is skipped
    // as not open.
    if (!Listed(bss) || (bss.seenMsAgo && *bss.seenMsAgo > withinMs) ||
        (bss.capability & ndis::kCapabilityPrivacy) != 0)
      continue;
    const bool adHoc = (bss.capability & ndis::kCapabilityEss) == 0;
    // Mode 2, like any value other than the two tested, passes both tests and takes either kind.
    if ((infrastructureMode == ndis::Ndis802_11Infrastructure && adHoc) ||
        (infrastructureMode == ndis::Ndis802_11IBSS && !adHoc))
      continue;
    // A hidden network's beacon has an empty name, or zeros in its place.
    const ByteSpan ssid = ReadElements(bss.elements).ssid;
    // all_of is true for an empty range, so an empty name is skipped as well as one of zeros.
    if (std::all_of(ssid.begin(), ssid.end(), [](uint8_t byte) { return byte == 0; })) continue;
    // Equally strong: the one heard last.
    if (best == nullptr || RssiDbm(bss) > RssiDbm(*best) ||
        (RssiDbm(bss) == RssiDbm(*best) &&
         bss.seenMsAgo.value_or(0) < best->seenMsAgo.value_or(0))) {
      best = &bss;
      bestSsid = ssid;
    }
  }
  if (best == nullptr) return std::nullopt;
  return std::string(bestSsid.begin(), bestSsid.end());
}

namespace {

// Compares the name byte for byte; a hidden entry whose name element holds zeros never matches a
// real SSID.
bool HeardWithSsid(const ScannedBss& bss, std::string_view ssid, uint64_t withinMs) {
  if (bss.seenMsAgo && *bss.seenMsAgo > withinMs) return false;
  const ByteSpan named = ReadElements(bss.elements).ssid;
  return std::string_view(reinterpret_cast<const char*>(named.data()), named.size()) == ssid;
}

}  // namespace

bool ScanListHasSsid(std::span<const ScannedBss> entries, std::string_view ssid,
                     uint64_t withinMs) {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const ScannedBss& bss) { return HeardWithSsid(bss, ssid, withinMs); });
}

// Returns nothing as soon as any heard entry fits. Otherwise it keeps the security of the first
// heard entry in the given order.
std::optional<AirSecurity> SecurityOfUnfitNetwork(std::span<const ScannedBss> entries,
                                                  std::string_view ssid, uint64_t withinMs,
                                                  uint32_t authenticationMode,
                                                  uint32_t encryptionStatus) {
  std::optional<AirSecurity> unfit;
  for (const ScannedBss& bss : entries) {
    if (!HeardWithSsid(bss, ssid, withinMs)) continue;
    const AirSecurity air = AirSecurityOfElements(bss.elements, bss.capability);
    if (SecurityFits(authenticationMode, encryptionStatus, air)) return std::nullopt;
    if (!unfit) unfit = air;
  }
  return unfit;
}

}  // namespace raduru
