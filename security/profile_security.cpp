/*
 * Writes security choices into a Profile and reads them back for the dialogs. Each store calls
 * ResetSecurity first, then sets only the fields its method uses. EapSettingsForDialog goes the
 * other way, copying the profile's fields into the settings a method's dialog edits.
 */
#include "security/profile_security.h"

void ResetSecurity(Profile& profile) {
  profile.IsUsePrivacy = 0;
  profile.AuthenMode = kAuthOpen;
  profile.EncryptionStatus = kEncryptionDisabled;
  profile.DefaultKeys.clear();
  for (std::string& key : profile.Keys) key.clear();
  profile.WEPPassphrase.clear();
  // A reset profile records the 40-bit key size.
  profile.WEPPassphraseKeyBit = 40;
  profile.IsUsePassphrase = 0;
  profile.DefaultKeyId = 0;
  if (profile.b8021XEnabled) {
    profile.b8021XEnabled = 0;
    profile.bWPAEnabled = 0;
    ClearEapTexts(profile);
    profile.EAPType = kEapNone;
    profile.EAPPhase2 = 0;
  }
}

void StoreWepKeySet(Profile& profile, const WepKeySet& set) {
  ResetSecurity(profile);
  profile.IsUsePrivacy = 1;
  // Needed because ResetSecurity clears EAPType only when 802.1X was on.
  profile.EAPType = kEapNone;
  profile.EncryptionStatus = kEncryptionWepEnabled;
  profile.Keys = set.Keys;
  profile.WEPPassphrase = set.Passphrase;
  profile.DefaultKeyId = static_cast<uint8_t>(set.DefaultKeyId);
  // IsAlpha is not touched by ResetSecurity, so it is set from the key set here.
  profile.IsAlpha = set.IsAlpha;
  profile.IsUsePassphrase = set.IsUsePassphrase;
  // An index outside the four keys names no key; reading one would run past
  // the key array.
  if (const std::string* defaultKey = DefaultKeyOf(set)) {
    profile.DefaultKeys = *defaultKey;
    // 26 hex digits are a 104-bit key; any other length is recorded as 40.
    profile.WEPPassphraseKeyBit = defaultKey->size() == 26 ? 104 : 40;
  }
}

EapSettings EapSettingsForDialog(const Profile& profile, EapMethod method) {
  EapSettings settings;
  settings.method = method;
  settings.wpa2 = profile.AuthenMode == kAuthWpa2;
  // The PEAP and LEAP credentials are copied only when this code matches the dialog's method.
  const bool sameMethod = profile.EAPType == static_cast<uint32_t>(method);
  switch (method) {
    case EapMethod::Tls:
      settings.DomainName = profile.DomainName;
      settings.LoginName = profile.LoginName;
      settings.CAName = profile.CAName;
      settings.UserCertificateName = profile.UserCertificateName;
      break;
    case EapMethod::Peap:
      settings.DomainName = profile.DomainName;
      settings.LoginName = profile.LoginName;
      settings.CAName = profile.CAName;
      settings.UserName = sameMethod ? profile.UserName : std::string();
      settings.WPAPassword = sameMethod ? profile.WPAPassword : std::string();
      break;
    // TTLS takes the credentials and inner method whatever method the profile used.
    case EapMethod::Ttls:
      settings.DomainName = profile.DomainName;
      settings.LoginName = profile.LoginName;
      settings.UserName = profile.UserName;
      settings.WPAPassword = profile.WPAPassword;
      settings.CAName = profile.CAName;
      settings.EAPPhase2 = profile.EAPPhase2;
      break;
    case EapMethod::Leap:
      settings.UserName = sameMethod ? profile.UserName : std::string();
      settings.WPAPassword = sameMethod ? profile.WPAPassword : std::string();
      break;
  }
  return settings;
}

void StoreEapSettings(Profile& profile, const EapSettings& settings) {
  ResetSecurity(profile);
  profile.IsUsePrivacy = 1;
  profile.b8021XEnabled = 1;
  profile.bWPAEnabled = 1;
  profile.EAPType = static_cast<uint32_t>(settings.method);
  profile.AuthenMode = settings.wpa2 ? kAuthWpa2 : kAuthWpa;
  // WPA2 pairs with AES and WPA with TKIP.
  profile.EncryptionStatus = settings.wpa2 ? kEncryptionAesEnabled : kEncryptionTkipEnabled;
  // Fields without a value keep what ResetSecurity left.
  if (settings.UserCertificateName) profile.UserCertificateName = *settings.UserCertificateName;
  if (settings.CAName) profile.CAName = *settings.CAName;
  if (settings.DomainName) profile.DomainName = *settings.DomainName;
  if (settings.LoginName) profile.LoginName = *settings.LoginName;
  if (settings.UserName) profile.UserName = *settings.UserName;
  if (settings.WPAPassword) profile.WPAPassword = *settings.WPAPassword;
  if (settings.EAPPhase2) profile.EAPPhase2 = *settings.EAPPhase2;
}
