// The record handed to WLAN_ConfigSupplicant: the radio, WEP and 802.1X/WPA
// settings of a profile at the library's fixed offsets. Text areas receive at
// most their size in bytes; a text that fills its area has no terminator.
#pragma once

#include <array>
#include <cstdint>

#include "nic/interface_records.h"
#include "profiles/profile.h"

using SupplicantConfigRecord = std::array<uint8_t, WLAN_SUPPLICANT_CONFIG_SIZE>;

// `supplicantOption` is the supplicant option of the manager's cached static
// properties.
SupplicantConfigRecord BuildSupplicantConfigRecord(const Profile& profile,
                                                   uint32_t supplicantOption);
