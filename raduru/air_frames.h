// What the card hears, as the bytes it hands up: NDIS_WLAN_BSSID(_EX)
// records carrying the real 802.11 elements each network advertises.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "raduru/scenario.h"

namespace raduru {

// The elements after the 12 fixed bytes of a beacon: SSID, supported rates
// (and extended rates past eight), DS parameter set, IBSS parameter set for
// ad hoc networks, WPA vendor element, RSN element, then any raw elements the
// scenario adds. A hidden network advertises an empty or zero-filled SSID.
std::vector<uint8_t> AdvertisedElements(const ScenarioNetwork& network);

// The capability field of the fixed elements: the scenario's, else ESS or
// IBSS, privacy, short preamble on 2.4 GHz and short slot time for 802.11g.
uint16_t AdvertisedCapability(const ScenarioNetwork& network);

struct HeardNetwork {
  const ScenarioNetwork* network = nullptr;
  const std::vector<uint8_t>* elements = nullptr;  // AdvertisedElements of it
  int32_t signalDbm = 0;
};

// NDIS_802_11_BSSID_LIST(_EX): NumberOfItems, then one record per network,
// each Length bytes long and padded to a multiple of four. Plain records end
// after eight rates; extended ones carry sixteen rates and the elements.
// `timestampUs` is the beacon timestamp of the fixed elements.
void BuildBssidList(std::span<const HeardNetwork> heard, bool extended, uint64_t timestampUs,
                    std::vector<uint8_t>& out);

}  // namespace raduru
