// The address settings record handed to WLAN_ApplyIPSetting: the profile's
// DNS, gateway, address/mask and DHCP values, passed on as stored.
#pragma once

#include <array>
#include <cstdint>

#include "nic/wlan_api.h"
#include "profiles/profile.h"

using IpSettingsRecord = std::array<uint8_t, WLAN_IP_SETTINGS_SIZE>;

namespace ip_settings {
inline constexpr size_t kDns = 0;        // 8 x u32
inline constexpr size_t kGateways = 32;  // 8 x u32
inline constexpr size_t kAddresses = 64; // 8 x (address u32, mask u32)
inline constexpr size_t kDhcpEnabled = 128;
inline constexpr size_t kIpSettingEnabled = 132;
}  // namespace ip_settings

IpSettingsRecord BuildIpSettingsRecord(const Profile& profile);
