/*
 * Lays the profile's address settings into the fixed record, little-endian and unconverted: eight
 * DNS words, eight gateway words, eight 8-byte address slots holding the address and then its mask
 * (slot 2 starts at kAddresses + 16), then the DHCP and setting flags.
 */
#include "profiles/ip_settings_record.h"

#include "platform/bytes.h"

IpSettingsRecord BuildIpSettingsRecord(const Profile& profile) {
  IpSettingsRecord record{};
  for (size_t i = 0; i < 8; ++i) {
    WriteU32LE(record, ip_settings::kDns + 4 * i, profile.DNS[i]);
    WriteU32LE(record, ip_settings::kGateways + 4 * i, profile.Gateway[i]);
    WriteU32LE(record, ip_settings::kAddresses + 8 * i, profile.IP[i]);
    WriteU32LE(record, ip_settings::kAddresses + 8 * i + 4, profile.IPMask[i]);
  }
  WriteU32LE(record, ip_settings::kDhcpEnabled, profile.DHCPEnabled);
  WriteU32LE(record, ip_settings::kIpSettingEnabled, profile.IPSettingEnabled);
  return record;
}
