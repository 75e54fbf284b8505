// The kernel's scan results turned into the card's extended BSSID list
// (NDIS_802_11_BSSID_LIST_EX), as an NDIS driver would report them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nic/wlan_api.h"
#include "raduru/air_security.h"
#include "raduru/nl80211_records.h"

namespace raduru {

// The bands the program has channel plans for: 2.4 GHz, and 4.9 and 5 GHz up
// to 5925 MHz. 6 GHz, 60 GHz and sub-GHz channels have no place in them.
enum class ListedBand { k24GHz, k5GHz, kNone };
ListedBand BandOfFrequency(uint32_t mhz);

// One extended record per entry, in the given order. Entries outside the
// listed bands, and entries that are neither an access point nor an ad hoc
// station, are left out. The elements go through unchanged after the 12
// fixed beacon bytes.
WLAN_EXPORT void BuildKernelScanList(std::span<const ScannedBss> entries,
                                     std::vector<uint8_t>& out);

// Whether an entry heard within `withinMs` carries the SSID (a hidden
// network's once a probe named it). An entry without its age counts as heard.
WLAN_EXPORT bool ScanListHasSsid(std::span<const ScannedBss> entries, std::string_view ssid,
                                 uint64_t withinMs);

// When networks with the SSID were heard within `withinMs` and none of them
// lets a profile with these modes in (SecurityFits): the security of the
// first. Nothing when one fits, or none was heard.
WLAN_EXPORT std::optional<AirSecurity> SecurityOfUnfitNetwork(std::span<const ScannedBss> entries,
                                                              std::string_view ssid,
                                                              uint64_t withinMs,
                                                              uint32_t authenticationMode,
                                                              uint32_t encryptionStatus);

// The network "ANY" joins: the strongest open network heard within
// `withinMs` that shows its name and fits the infrastructure mode (1 access
// points, 0 ad hoc, 2 either); of equally strong ones the one heard last.
// Nothing when none does.
WLAN_EXPORT std::optional<std::string> PickAnyNetwork(std::span<const ScannedBss> entries,
                                                      uint32_t infrastructureMode,
                                                      uint64_t withinMs);

}  // namespace raduru
