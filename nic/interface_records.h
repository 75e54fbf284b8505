// Byte layouts of the two records that cross the adapter library's C
// interface besides the profile blob: the supplicant configuration
// (WLAN_ConfigSupplicant) and the address settings (WLAN_ApplyIPSetting);
// and which rows of the profile blob hold secrets. The program writes them
// and the library reads them, from this one description. Numbers are
// little-endian u32 unless marked; text areas hold at most their size in
// bytes, without a terminator when full.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "nic/wlan_api.h"

namespace supplicant_config {
inline constexpr size_t kDataRate = 0;
inline constexpr size_t kPowerMode = 4;
inline constexpr size_t kSsid = 8;
inline constexpr size_t kSsidSize = 36;
inline constexpr size_t kNetworkType = 44;
inline constexpr size_t kChannel = 48;
inline constexpr size_t kSetting34 = 52;
inline constexpr size_t kSetting33 = 56;
inline constexpr size_t kSupplicantOption = 60;
inline constexpr size_t kSetting37 = 64;
inline constexpr size_t kSupplicantByteA = 68;  // u8
inline constexpr size_t kUsePrivacy = 72;
inline constexpr size_t k8021XEnabled = 76;
inline constexpr size_t kDefaultKeyIndex = 80;
inline constexpr size_t kDefaultKey = 84;
inline constexpr size_t kDefaultKeySize = 128;
inline constexpr size_t kKeyIsText = 212;
inline constexpr size_t kSetting23 = 216;  // u8, low byte
inline constexpr size_t kOptionB = 220;
inline constexpr size_t kOptionC = 224;
inline constexpr size_t kWpaEnabled = 240;
inline constexpr size_t kEapType = 244;
inline constexpr size_t kEapPhase2 = 248;
inline constexpr size_t kEncryptionStatus = 252;
inline constexpr size_t kAuthenticationMode = 256;
inline constexpr size_t kPskKey = 264;
inline constexpr size_t kUserCertificate = 328;
inline constexpr size_t kCaName = 392;
inline constexpr size_t kLongTextSize = 64;
inline constexpr size_t kDomainName = 456;
inline constexpr size_t kLoginName = 488;
inline constexpr size_t kUserName = 520;
inline constexpr size_t kPassword = 552;
inline constexpr size_t kShortTextSize = 32;
}  // namespace supplicant_config
static_assert(supplicant_config::kPassword + supplicant_config::kShortTextSize ==
              WLAN_SUPPLICANT_CONFIG_SIZE);

// The rows of the profile field table whose text is a key, a passphrase or a
// password. Such values never go into a log; both sides name the row instead.
inline constexpr std::array<std::string_view, 8> kSecretProfileFields = {
    "PSKKey", "WPAPassword", "DefaultKeys", "key1", "key2", "key3", "key4", "WEPPassphrase"};

constexpr bool IsSecretField(std::string_view name) {
  for (std::string_view secret : kSecretProfileFields)
    if (secret == name) return true;
  return false;
}

namespace ip_settings {
inline constexpr size_t kDns = 0;         // 8 x u32
inline constexpr size_t kGateways = 32;   // 8 x u32
inline constexpr size_t kAddresses = 64;  // 8 x (address u32, mask u32)
inline constexpr size_t kDhcpEnabled = 128;
inline constexpr size_t kIpSettingEnabled = 132;
}  // namespace ip_settings
static_assert(ip_settings::kIpSettingEnabled + 4 == WLAN_IP_SETTINGS_SIZE);
