#include "transfer/profile_values.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "model/regulatory.h"
#include "nic/ndis.h"

namespace {

// 802.11a/b/g rates in 500 kb/s units; 0 leaves the choice to the card.
constexpr std::array<uint32_t, 13> kDataRates = {0, 2, 4, 11, 22, 12, 18, 24, 36, 48, 72, 96, 108};

constexpr std::string_view kSwitchRows[] = {
    "bLinkAnyNet",   "bChangeCurrentIP", "b8021XEnabled",   "bWPAEnabled",
    "DHCPEnabled",   "IPSettingEnabled", "IsUsePrivacy",    "IsAlpha",
    "WMMQosSupport", "WorldCodeEnabled", "IsUsePassphrase",
};

// The row holds a channel byte sign-extended (channel 149 as 0xFFFFFF95);
// a file may give the plain number too. Anything else is no channel (0).
uint32_t ChannelOfRow(uint32_t value) {
  if (value <= 0xFF) return value;
  const uint32_t low = value & 0xFF;
  return low >= 0x80 && value == (0xFFFFFF00U | low) ? low : 0;
}

std::string Range(uint32_t low, uint32_t high) {
  return "is not from " + std::to_string(low) + " to " + std::to_string(high);
}

// What the row's value must be, as the end of a sentence; nothing when any
// value the row keeps whole will do.
std::optional<std::string> Expectation(std::string_view row, uint32_t value,
                                       const Profile& defaults) {
  const auto outside = [value](uint32_t low, uint32_t high) { return value < low || value > high; };
  if (std::find(std::begin(kSwitchRows), std::end(kSwitchRows), row) != std::end(kSwitchRows))
    return outside(0, 1) ? std::optional(std::string("is neither 0 nor 1")) : std::nullopt;
  if (row == "NetworkType" && outside(0, 1))
    return std::string("is neither 0 (ad hoc) nor 1 (infrastructure)");
  if (row == "Channel" && !IsCardChannel(ChannelOfRow(value)))
    return std::string("is none of the card's channels");
  if (row == "DataRate" &&
      std::find(kDataRates.begin(), kDataRates.end(), value) == kDataRates.end())
    return std::string("is not 0 (automatic) nor a rate of 802.11a/b/g in 500 kb/s units");
  if (row == "PSMode" && outside(0, 2)) return Range(0, 2);
  if (row == "FragThresh" && outside(defaults.FragThreshLower, defaults.FragThreshUpper))
    return Range(defaults.FragThreshLower, defaults.FragThreshUpper);
  if (row == "RTSThresh" && outside(defaults.RTSThreshLower, defaults.RTSThreshUpper))
    return Range(defaults.RTSThreshLower, defaults.RTSThreshUpper);
  if (row == "DefaultKeyId" && outside(1, 4)) return Range(1, 4);
  if (row == "AuthenMode" && outside(0, ndis::Ndis802_11AuthModeWPA2PSK))
    return Range(0, ndis::Ndis802_11AuthModeWPA2PSK);
  if (row == "EncryptionStatus" && outside(0, ndis::Ndis802_11Encryption3KeyAbsent))
    return Range(0, ndis::Ndis802_11Encryption3KeyAbsent);
  if (row == "EAPType" && outside(0, 4) && value != 6)
    return std::string("is none of 0 to 4 and 6");
  if (row == "EAPPhase2" && outside(0, 4)) return Range(0, 4);
  if (row == "RegionCode" && !LookupRegionDomain(value))
    return std::string("is no region the card knows");
  if (row == "WEPPassphraseKeyBit" && value != 40 && value != 104)
    return std::string("is neither 40 nor 104");
  return std::nullopt;
}

}  // namespace

bool IsCardChannel(uint32_t channel) {
  return std::find(kPlan24GHz.begin(), kPlan24GHz.end(), channel) != kPlan24GHz.end() ||
         std::find(kPlan5GHz.begin(), kPlan5GHz.end(), channel) != kPlan5GHz.end();
}

std::optional<std::string> RowValueFault(const ProfileField& field, uint32_t value,
                                         const Profile& defaults) {
  const std::string said = std::string(field.name) + " " + std::to_string(value) + " ";
  if (auto expected = Expectation(field.name, value, defaults)) return said + *expected;
  // A row that keeps only part of the value (a byte, a yes or no) would
  // read back as another value.
  if (field.name == "Channel") return std::nullopt;  // both its forms are whole
  Profile profile = defaults;
  field.unpack(profile, value);
  if (field.pack(profile) != value) return said + "does not fit its row";
  return std::nullopt;
}
