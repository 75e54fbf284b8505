/*
 * Decides whether the simulated card's settings get it onto a scenario network, and why not.
 * ModeAccepts and SecurityAccepted check the link. WhySecurityRefused, meant only for settings
 * SecurityAccepted refused, retraces its checks in the same order to choose the access point's
 * status code and a sentence. PskAccepted, EapAccepted and ServerTrusted judge the supplicant's
 * credentials, and CanStartAdHoc decides whether the card may start its own ad hoc network.
 */
#include "raduru/association_rules.h"

#include <algorithm>
#include <cctype>

#include "raduru/air_security.h"
#include "raduru/raduru_control.h"

namespace raduru {
namespace {

bool Contains(const std::vector<uint8_t>& list, uint8_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool OpenOrAutomatic(uint32_t authenticationMode) {
  return authenticationMode == ndis::Ndis802_11AuthModeOpen ||
         authenticationMode == ndis::Ndis802_11AuthModeAutoSwitch;
}

bool EncryptionOff(uint32_t encryptionStatus) {
  return encryptionStatus == ndis::Ndis802_11WEPDisabled ||
         encryptionStatus == ndis::Ndis802_11WEPKeyAbsent ||
         encryptionStatus == ndis::Ndis802_11WEPNotSupported;
}

// A transmit key counts only when an index is set and the key stored at that index has a nonzero
// length.
bool HasTransmitKey(const CardSettings& settings) {
  return settings.transmitKey && settings.wepKeyLengths[*settings.transmitKey] != 0;
}

bool WepAccepted(const CardSettings& settings, const ScenarioNetwork& network,
                 bool transmitKeyOpens) {
  if (settings.encryptionStatus != ndis::Ndis802_11WEPEnabled) return false;
  const uint32_t mode = settings.authenticationMode;
  // Auto-switch fits either algorithm. Otherwise shared-key mode needs a network that uses
  // shared-key authentication, and open mode one that does not.
  const bool authenticationFits =
      mode == ndis::Ndis802_11AuthModeAutoSwitch ||
      (mode == ndis::Ndis802_11AuthModeShared && network.wepSharedAuthentication) ||
      (mode == ndis::Ndis802_11AuthModeOpen && !network.wepSharedAuthentication);
  return authenticationFits && HasTransmitKey(settings) && transmitKeyOpens;
}

bool WpaAccepted(const CardSettings& settings, const ScenarioNetwork& network) {
  const uint32_t mode = settings.authenticationMode;
  const bool wpa2 = mode == ndis::Ndis802_11AuthModeWPA2 || mode == ndis::Ndis802_11AuthModeWPA2PSK;
  const bool psk = UsesPreSharedKey(mode);
  // WPA2 modes read the RSN suites and WPA modes the WPA suites, so a network offering only the
  // other element is refused.
  const auto& suites = wpa2 ? network.rsn : network.wpa;
  if (!suites) return false;
  uint8_t cipher = 0;
  // Encryption2 maps to TKIP and Encryption3 to CCMP; any other status leaves cipher at 0, which
  // refuses.
  if (settings.encryptionStatus == ndis::Ndis802_11Encryption2Enabled) cipher = kCipherTkip;
  if (settings.encryptionStatus == ndis::Ndis802_11Encryption3Enabled) cipher = kCipherCcmp;
  return cipher != 0 && Contains(suites->pairwise, cipher) &&
         Contains(suites->keyManagement, psk ? kAkmPsk : kAkmIeee8021x);
}

std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

}  // namespace

bool ModeAccepts(uint32_t infrastructureMode, bool adHoc) {
  switch (infrastructureMode) {
    case ndis::Ndis802_11IBSS:
      return adHoc;
    case ndis::Ndis802_11Infrastructure:
      return !adHoc;
    case ndis::Ndis802_11AutoUnknown:
      return true;
    // Any other infrastructure mode accepts no network.
    default:
      return false;
  }
}

bool NeedsSupplicant(uint32_t authenticationMode) {
  switch (authenticationMode) {
    case ndis::Ndis802_11AuthModeWPA:
    case ndis::Ndis802_11AuthModeWPAPSK:
    case ndis::Ndis802_11AuthModeWPA2:
    case ndis::Ndis802_11AuthModeWPA2PSK:
      return true;
    default:
      return false;
  }
}

bool UsesPreSharedKey(uint32_t authenticationMode) {
  return authenticationMode == ndis::Ndis802_11AuthModeWPAPSK ||
         authenticationMode == ndis::Ndis802_11AuthModeWPA2PSK;
}

bool WepKeyOpens(ByteSpan key, const ScenarioNetwork& network) {
  // Compares the whole key, lengths included, so a 5-byte key never opens a network with a 13-byte
  // key. An empty key opens nothing.
  return !key.empty() &&
         std::equal(key.begin(), key.end(), network.wepKey.begin(), network.wepKey.end());
}

bool SecurityAccepted(const CardSettings& settings, const ScenarioNetwork& network,
                      bool transmitKeyOpens) {
  const bool wpaSettings = NeedsSupplicant(settings.authenticationMode);
  // The WPA and RSN elements are checked before the privacy bit, so a WPA network never falls
  // through to the WEP rules.
  if (network.wpa || network.rsn) return wpaSettings && WpaAccepted(settings, network);
  if (wpaSettings) return false;
  if (network.privacy) return WepAccepted(settings, network, transmitKeyOpens);
  // An open network needs encryption off (disabled, key absent or not supported) and open or
  // auto-switch authentication.
  return EncryptionOff(settings.encryptionStatus) && OpenOrAutomatic(settings.authenticationMode);
}

SecurityRefusal WhySecurityRefused(const CardSettings& settings, const ScenarioNetwork& network) {
  constexpr uint32_t kAuth = RADURU_STEP_AUTHENTICATION;
  constexpr uint32_t kAssoc = RADURU_STEP_ASSOCIATION;
  constexpr uint32_t kAuthRefused = RADURU_REASON_AUTH_REFUSED;
  const uint32_t mode = settings.authenticationMode;
  const bool wpaSettings = NeedsSupplicant(mode);
  // Another kind of security than the profile's: the user hears both.
  const auto mismatch = [&](int32_t statusCode) {
    return SecurityRefusal{
        kAssoc, RADURU_REASON_SECURITY_MISMATCH, statusCode,
        SecurityMismatchSentence(AirSecurityOfNetwork(network), mode, settings.encryptionStatus)};
  };
  if (network.wpa || network.rsn) {
    // Status 40 covers a profile that is not WPA at all and a WPA profile whose version has no
    // matching element.
    if (!wpaSettings) return mismatch(40);
    const bool wpa2 =
        mode == ndis::Ndis802_11AuthModeWPA2 || mode == ndis::Ndis802_11AuthModeWPA2PSK;
    const auto& suites = wpa2 ? network.rsn : network.wpa;
    if (!suites) return mismatch(40);
    if (!Contains(suites->keyManagement, UsesPreSharedKey(mode) ? kAkmPsk : kAkmIeee8021x))
      return mismatch(43);
    // The element and key management passed, so the cipher is the only check WpaAccepted can have
    // failed.
    return {kAssoc, RADURU_REASON_ASSOC_REFUSED, 42,
            "The network does not offer the profile's cipher."};
  }
  if (wpaSettings) return mismatch(40);
  if (!network.privacy) {
    // A WEP profile on an open network is a mismatch. Any other status reaching this point gets a
    // plain association refusal with the same code.
    if (settings.encryptionStatus == ndis::Ndis802_11WEPEnabled) return mismatch(10);
    return {kAssoc, RADURU_REASON_ASSOC_REFUSED, 10, "The network is open; the profile encrypts."};
  }
  if (settings.encryptionStatus != ndis::Ndis802_11WEPEnabled) return mismatch(10);
  if (mode == ndis::Ndis802_11AuthModeShared && !network.wepSharedAuthentication)
    return {kAuth, kAuthRefused, 13, "The network uses open authentication, not shared-key."};
  if (mode == ndis::Ndis802_11AuthModeOpen && network.wepSharedAuthentication)
    return {kAuth, kAuthRefused, 13, "The network uses shared-key authentication, not open."};
  if (!HasTransmitKey(settings))
    return {kAuth, kAuthRefused, -1, "The profile has no WEP transmit key."};
  // The shared-key challenge runs on a shared-key network or under auto-switch, so a wrong key
  // fails with status 15. Under open authentication no status is sent, hence -1.
  if (network.wepSharedAuthentication || mode == ndis::Ndis802_11AuthModeAutoSwitch)
    return {kAuth, kAuthRefused, 15, "The WEP key does not match the network's."};
  return {kAuth, kAuthRefused, -1, "The WEP key does not match the network's."};
}

bool CanStartAdHoc(const CardSettings& settings) {
  // Modes after auto-switch in NDIS order, the WPA family among them, cannot start an ad hoc
  // network.
  if (settings.authenticationMode > ndis::Ndis802_11AuthModeAutoSwitch) return false;
  if (settings.encryptionStatus == ndis::Ndis802_11WEPEnabled) return HasTransmitKey(settings);
  return EncryptionOff(settings.encryptionStatus);
}

bool PskAccepted(const SupplicantSettings& supplicant, const ScenarioNetwork& network,
                 const PairwiseMasterKey& networkKey) {
  if (!supplicant.wpaEnabled) return false;
  // No derived key, or one that differs from the network's key, refuses.
  const auto key = PairwiseMasterKeyFor(supplicant.psk, network.ssid);
  return key && *key == networkKey;
}

bool ServerTrusted(const SupplicantSettings& supplicant, const ScenarioNetwork& network) {
  // Only the tunnelled methods and TLS show a server certificate; a profile
  // naming no root trusts any.
  const bool showsCertificate = supplicant.eapType == kEapTypePeap ||
                                supplicant.eapType == kEapTypeTtls ||
                                supplicant.eapType == kEapTypeTls;
  if (!supplicant.ieee8021xEnabled || !showsCertificate || supplicant.caName.empty() ||
      network.serverCa.empty())
    return true;
  // Only the profile's CA name is upper-cased, so the network's name must be stored in upper case:
  // "corp root" matches "CORP ROOT" but not "Corp Root".
  return UpperCase(supplicant.caName) == network.serverCa;
}

bool EapAccepted(const SupplicantSettings& supplicant, const ScenarioNetwork& network) {
  if (!supplicant.wpaEnabled || !supplicant.ieee8021xEnabled) return false;
  const auto& accounts = network.eapAccounts;
  switch (supplicant.eapType) {
    case kEapTypeTls: {
      // The thumbprint is upper-cased before the comparison, and the accounts' thumbprints are
      // used as stored; an empty thumbprint matches nothing.
      const std::string thumbprint = UpperCase(supplicant.userCertificate);
      return !thumbprint.empty() &&
             std::any_of(accounts.begin(), accounts.end(), [&](const EapAccount& account) {
               return account.certificateThumbprint == thumbprint;
             });
    }
    case kEapTypeLeap:
    case kEapTypePeap:
    case kEapTypeTtls:
      // User name and password must match exactly, case included; an empty user name is refused
      // even if an account has one.
      return !supplicant.userName.empty() &&
             std::any_of(accounts.begin(), accounts.end(), [&](const EapAccount& account) {
               return account.userName == supplicant.userName &&
                      account.password == supplicant.password;
             });
    // Any other EAP type, including an unknown one, is refused.
    default:
      return false;
  }
}

}  // namespace raduru
