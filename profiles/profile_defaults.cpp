/*
 * Resets a profile to its working defaults in three steps. Most fields get fixed values first.
 * Then the chip's default-setting rows set the power mode and the fragmentation and RTS thresholds
 * with their bounds. Last, the four address arrays are zeroed. Rows are matched by setting number,
 * so a table may list settings in any order, and applying one stops at its end row.
 */
#include "profiles/profile_defaults.h"

#include <array>

namespace {

constexpr uint32_t kSettingPowerMode = 19;
constexpr uint32_t kSettingFragThresh = 20;
constexpr uint32_t kSettingRtsThresh = 21;
constexpr uint32_t kSetting22 = 22;
constexpr uint32_t kSetting23 = 23;
constexpr uint32_t kSetting33 = 33;
constexpr uint32_t kSetting34 = 34;
constexpr uint32_t kSetting37 = 37;

// Each row holds the setting, two unused words, then the value, upper and lower bounds. Settings
// 22, 23, 33, 34 and 37 have no row here, and LoadDefaultProfile sets none of those fields, so a
// reset leaves them as they were.
constexpr std::array<DefaultSettingRow, 4> kChipDefaultSettings = {{
    {kSettingPowerMode, 0, 0, 0, 0, 0},
    {kSettingFragThresh, 0, 0, 2346, 2346, 256},
    {kSettingRtsThresh, 0, 0, 2347, 2347, 0},
    {kDefaultSettingsEnd, 0, 0, 0, 0, 0},
}};

}  // namespace

std::span<const DefaultSettingRow> ChipDefaultSettings() { return kChipDefaultSettings; }

void ApplyDefaultSettings(std::span<const DefaultSettingRow> rows, Profile& profile) {
  for (const DefaultSettingRow& row : rows) {
    // Rows apply in order, so when a setting appears twice the later row wins.
    switch (row.setting) {
      case kDefaultSettingsEnd:
        return;
      case kSettingPowerMode:
        profile.PowerMode = row.value;
        break;
      case kSettingFragThresh:
        profile.FragThresh = row.value;
        profile.FragThreshUpper = row.upper;
        profile.FragThreshLower = row.lower;
        break;
      case kSettingRtsThresh:
        profile.RTSThresh = row.value;
        profile.RTSThreshUpper = row.upper;
        profile.RTSThreshLower = row.lower;
        break;
      case kSetting22:
        profile.DefaultSetting22 = row.value;
        profile.DefaultSetting22Upper = row.upper;
        profile.DefaultSetting22Lower = row.lower;
        break;
      case kSetting23:
        profile.DefaultSetting23 = row.value;
        break;
      case kSetting33:
        profile.DefaultSetting33 = row.value;
        break;
      case kSetting34:
        profile.DefaultSetting34 = row.value;
        break;
      case kSetting37:
        profile.DefaultSetting37 = row.value;
        break;
      default:
        // Settings this program has no field for are the driver's alone.
        break;
    }
  }
}

void LoadDefaultProfile(Profile& profile) {
  profile.ProfileName.clear();
  profile.SSID = "ANY";
  profile.Channel = 1;
  profile.DataRate = 0;
  profile.SupplicantByteA = 0;
  profile.IsUsePrivacy = 0;
  profile.NetworkType = 1;
  profile.AuthenMode = 0;
  profile.EncryptionStatus = 1;
  profile.DefaultKeyId = 0;
  profile.DefaultKeys.clear();
  profile.IsAlpha = 0;
  for (std::string& key : profile.Keys) key.clear();
  profile.IsUsePassphrase = 0;
  profile.WEPPassphraseKeyBit = 40;
  profile.WEPPassphrase.clear();
  profile.b8021XEnabled = 0;
  profile.bWPAEnabled = 0;
  profile.EAPType = 0;
  profile.EAPPhase2 = 4;
  ClearEapTexts(profile);
  profile.IPSettingEnabled = 0;
  profile.DHCPEnabled = 0;
  profile.bChangeCurrentIP = 0;
  profile.bLinkAnyNet = 0;
  profile.SupplicantOptionB = 31;
  profile.SupplicantOptionC = 4;
  profile.Mode4xWanted = 0;
  profile.SpareB = {0, 1, 0, 0};
  profile.SpareC = 1;
  profile.WirelessMode = 3;
  profile.WMMQosSupport = 0;
  profile.WorldCodeEnabled = 1;
  profile.RegionCode = 0;

  // The chip rows are the only source of these fields in a reset. With this table, PowerMode
  // becomes 0, FragThresh 2346 with upper 2346 and lower 256, and RTSThresh 2347 with upper 2347
  // and lower 0.
  ApplyDefaultSettings(ChipDefaultSettings(), profile);

  profile.DNS.fill(0);
  profile.IP.fill(0);
  profile.IPMask.fill(0);
  profile.Gateway.fill(0);
}
