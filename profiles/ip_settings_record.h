// The address settings record handed to WLAN_ApplyIPSetting: the profile's
// DNS, gateway, address/mask and DHCP values, passed on as stored.
#pragma once

#include <array>
#include <cstdint>

#include "nic/interface_records.h"
#include "profiles/profile.h"

using IpSettingsRecord = std::array<uint8_t, WLAN_IP_SETTINGS_SIZE>;

IpSettingsRecord BuildIpSettingsRecord(const Profile& profile);
