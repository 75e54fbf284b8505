// One named connection configuration as the program holds it in memory. Fields
// that travel in the stored blob keep the name of their blob row; the rest feed
// the supplicant only. A new Profile is all zeros and empty texts;
// LoadDefaultProfile gives the working defaults.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

struct Profile {
  std::string ProfileName;
  std::string SSID;
  uint8_t Channel = 0;
  uint8_t DataRate = 0;  // 500 kb/s units, 0 = automatic
  uint8_t SupplicantByteA = 0;
  uint32_t DefaultSetting23 = 0;
  uint32_t RTSThresh = 0;  // only the value is stored in the blob
  uint32_t RTSThreshUpper = 0;
  uint32_t RTSThreshLower = 0;
  uint32_t FragThresh = 0;  // only the value is stored in the blob
  uint32_t FragThreshUpper = 0;
  uint32_t FragThreshLower = 0;
  uint32_t DefaultSetting22 = 0;
  uint32_t DefaultSetting22Upper = 0;
  uint32_t DefaultSetting22Lower = 0;
  uint32_t IsUsePrivacy = 0;
  uint32_t PowerMode = 0;         // OID_802_11_POWER_MODE value; row PSMode
  uint32_t NetworkType = 0;       // 0 ad hoc, 1 infrastructure
  uint32_t AuthenMode = 0;        // OID_802_11_AUTHENTICATION_MODE value
  uint32_t EncryptionStatus = 0;  // OID_802_11_ENCRYPTION_STATUS value
  uint8_t DefaultKeyId = 0;       // 0-based here; the blob row holds it + 1
  std::string DefaultKeys;        // the default key: hex digits, or characters when IsAlpha
  uint32_t IsAlpha = 0;
  std::array<std::string, 4> Keys;  // rows key1 .. key4
  uint32_t IsUsePassphrase = 0;
  uint32_t WEPPassphraseKeyBit = 0;
  std::string WEPPassphrase;
  uint32_t b8021XEnabled = 0;
  uint32_t bWPAEnabled = 0;
  uint32_t EAPType = 0;
  uint32_t EAPPhase2 = 0;
  std::string PSKKey;
  std::string UserCertificateName;
  std::string CAName;
  std::string DomainName;
  std::string LoginName;
  std::string UserName;
  std::string WPAPassword;
  std::array<uint32_t, 8> DNS{};      // rows DNS1 .. DNS8
  std::array<uint32_t, 8> IP{};       // rows IP1 .. IP8
  std::array<uint32_t, 8> IPMask{};   // rows IPMask1 .. IPMask8
  std::array<uint32_t, 8> Gateway{};  // rows Gateway1 .. Gateway8
  uint32_t IPSettingEnabled = 0;
  uint32_t DHCPEnabled = 0;
  uint32_t bChangeCurrentIP = 0;
  uint32_t bLinkAnyNet = 0;
  uint32_t DefaultSetting33 = 0;
  uint32_t DefaultSetting34 = 0;
  uint32_t DefaultSetting37 = 0;
  uint32_t SupplicantOptionB = 0;
  uint32_t SupplicantOptionC = 0;
  uint32_t Mode4xWanted = 0;
  uint32_t SpareA = 0;
  std::array<uint32_t, 4> SpareB{};
  uint32_t SpareC = 0;
  uint32_t WirelessMode = 0;
  uint32_t WMMQosSupport = 0;
  uint32_t WorldCodeEnabled = 0;
  uint32_t RegionCode = 0;

  bool operator==(const Profile&) const = default;
};

// Empties the 802.1X/WPA texts (pre-shared key, certificate and CA names,
// domain, login, user name, password): a reset to defaults and a reset of the
// security settings both drop them together.
inline void ClearEapTexts(Profile& profile) {
  for (std::string* text :
       {&profile.PSKKey, &profile.UserCertificateName, &profile.CAName, &profile.DomainName,
        &profile.LoginName, &profile.UserName, &profile.WPAPassword})
    text->clear();
}
