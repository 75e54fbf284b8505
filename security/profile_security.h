// How accepted security settings are written into a profile. Every store
// starts from a profile without security, so no material of an earlier
// method survives a change of method.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "profiles/profile.h"
#include "security/wep_keys.h"

// NDIS authentication modes and encryption states the stores write.
inline constexpr uint32_t kAuthOpen = 0;
inline constexpr uint32_t kAuthWpa = 3;
inline constexpr uint32_t kAuthWpaPsk = 4;
inline constexpr uint32_t kAuthWpa2 = 6;
inline constexpr uint32_t kAuthWpa2Psk = 7;
inline constexpr uint32_t kEncryptionWepEnabled = 0;
inline constexpr uint32_t kEncryptionDisabled = 1;
inline constexpr uint32_t kEncryptionTkipEnabled = 4;
inline constexpr uint32_t kEncryptionAesEnabled = 6;

// Profile EAPType codes.
inline constexpr uint32_t kEapNone = 0;
enum class EapMethod : uint32_t { Leap = 1, Peap = 2, Tls = 3, Ttls = 4 };
inline constexpr uint32_t kEapPreSharedKey = 6;

// Back to a profile without security. The 802.1X material is cleared only
// when 802.1X was on.
void ResetSecurity(Profile& profile);

// Stores an accepted WEP key set.
void StoreWepKeySet(Profile& profile, const WepKeySet& set);

// The settings an EAP dialog works on. A text without a value is one the
// method's dialog does not handle; it is left as ResetSecurity left it.
struct EapSettings {
  EapMethod method = EapMethod::Tls;
  bool wpa2 = false;
  std::optional<std::string> UserCertificateName;
  std::optional<std::string> CAName;
  std::optional<std::string> DomainName;
  std::optional<std::string> LoginName;
  std::optional<std::string> UserName;
  std::optional<std::string> WPAPassword;
  std::optional<uint32_t> EAPPhase2;  // TTLS inner method

  bool operator==(const EapSettings&) const = default;
};

// What the method's dialog is opened with: the fields it handles, from the
// profile (the PEAP and LEAP credentials only when the profile already uses
// that method), and the WPA2 choice when the profile is on WPA2.
EapSettings EapSettingsForDialog(const Profile& profile, EapMethod method);

// Stores accepted EAP settings: 802.1X with WPA or WPA2, then the dialog's
// fields.
void StoreEapSettings(Profile& profile, const EapSettings& settings);
