/*
 * Turns a card's pending intent, the optional supplicant settings and the certificates found for
 * them into an ordered list of wpa_supplicant network settings, or into nothing with `refusal`
 * saying why. BuildWpaNetwork writes the SSID and ad hoc mode first, then takes one of three
 * paths: key_mgmt NONE with optional WEP keys below WPA, a pre-shared key sent only as its derived
 * pairwise master key, or 802.1X through AddEap, which may add certificate blobs. KindOfAttempt
 * reuses the same mode tests, so an attempt is followed the way its block was built. HexEncode
 * gives the hex form that strings and keys travel in.
 */
#include "raduru/wpa_network.h"

#include "raduru/psk.h"

namespace raduru {
namespace {

// Relies on every WPA-family mode comparing at or above Ndis802_11AuthModeWPA, so PSK and WPA2
// modes pass too, while open and shared compare below it and take the key_mgmt NONE path.
bool UsesWpa(uint32_t mode) { return mode >= ndis::Ndis802_11AuthModeWPA; }
bool UsesPsk(uint32_t mode) {
  return mode == ndis::Ndis802_11AuthModeWPAPSK || mode == ndis::Ndis802_11AuthModeWPA2PSK;
}
// A WPA network keyed by a pre-shared key rather than by 802.1X.
bool TakesPsk(uint32_t mode, const SupplicantSettings& supplicant) {
  // An 802.1X mode still takes the key path when the profile's EAP type is the PSK one, so the
  // mode and the profile decide together.
  return UsesPsk(mode) || supplicant.eapType == kEapTypePsk;
}
// Decides both proto RSN over WPA and whether protected management frames are offered.
bool UsesRsn(uint32_t mode) {
  return mode == ndis::Ndis802_11AuthModeWPA2 || mode == ndis::Ndis802_11AuthModeWPA2PSK;
}

// Writes one secret setting per non-empty slot, named by its index: a key in slot 2 becomes
// wep_key2 with its bytes hex-encoded. Empty slots are skipped, but wep_tx_keyidx is always
// written, even when it points at an empty slot.
void AddWep(const PendingIntent& intent, std::vector<WpaNetworkSetting>& settings) {
  for (size_t slot = 0; slot < intent.wepKeys.size(); ++slot) {
    if (intent.wepKeys[slot].empty()) continue;
    settings.push_back({"wep_key" + std::to_string(slot), HexEncode(intent.wepKeys[slot]), true});
  }
  settings.push_back({"wep_tx_keyidx", std::to_string(intent.wepTransmitKey)});
  // Automatic: wpa_supplicant tries open, then shared after a refusal.
  const char* algorithm = intent.authenticationMode == ndis::Ndis802_11AuthModeShared ? "SHARED"
                          : intent.authenticationMode == ndis::Ndis802_11AuthModeOpen
                              ? "OPEN"
                              : "OPEN SHARED";
  settings.push_back({"auth_alg", algorithm});
}

void AddBlob(const std::string& setting, const std::string& name, const std::vector<uint8_t>& der,
             bool secret, std::vector<WpaNetworkSetting>& settings) {
  settings.push_back({name, HexEncode(der), secret, true});
  settings.push_back({setting, "\"blob://" + name + "\""});
}

// Every refusal returns before anything is added, so `settings` is left as the caller passed it
// whenever this returns false.
bool AddEap(const SupplicantSettings& supplicant, const EapCertificates& certificates,
            std::vector<WpaNetworkSetting>& settings, std::string& refusal) {
  // A named root that is not there must not become "trust any server".
  if (!supplicant.caName.empty() && certificates.rootDer.empty()) {
    refusal = "the trusted root " + supplicant.caName + " was not found";
    return false;
  }
  switch (supplicant.eapType) {
    case kEapTypePeap:
      settings.push_back({"eap", "PEAP"});
      settings.push_back({"phase2", "\"auth=MSCHAPV2\""});
      break;
    case kEapTypeTtls:
      settings.push_back({"eap", "TTLS"});
      settings.push_back(
          {"phase2", std::string("\"auth=") + TtlsInnerMethod(supplicant.eapPhase2) + "\""});
      break;
    case kEapTypeLeap:
      settings.push_back({"eap", "LEAP"});
      break;
    case kEapTypeTls:
      if (certificates.clientDer.empty() || certificates.clientKeyDer.empty()) {
        refusal = "EAP-TLS without a client certificate and its key";
        return false;
      }
      settings.push_back({"eap", "TLS"});
      break;
    default:
      refusal = "EAP type " + std::to_string(supplicant.eapType) + " is not known";
      return false;
  }
  // A root that was found is added even when no CA name is set; without one no ca_cert is written.
  if (!certificates.rootDer.empty())
    AddBlob("ca_cert", "raduru-ca", certificates.rootDer, false, settings);
  // EAP-TLS proves itself with the certificate and key, so only the login name is sent as identity
  // and no password.
  if (supplicant.eapType == kEapTypeTls) {
    AddBlob("client_cert", "raduru-client", certificates.clientDer, false, settings);
    AddBlob("private_key", "raduru-key", certificates.clientKeyDer, true, settings);
    settings.push_back({"identity", HexEncode(supplicant.loginName)});
    return true;
  }
  // The user name is the identity, falling back to the login name; the login name becomes the
  // anonymous identity only when it differs. Example: user "alice", login "guest" gives identity
  // alice and anonymous_identity guest; an empty user name gives identity guest and no
  // anonymous_identity.
  const std::string& identity =
      supplicant.userName.empty() ? supplicant.loginName : supplicant.userName;
  settings.push_back({"identity", HexEncode(identity)});
  if (!supplicant.loginName.empty() && supplicant.loginName != identity)
    settings.push_back({"anonymous_identity", HexEncode(supplicant.loginName)});
  settings.push_back({"password", HexEncode(supplicant.password), true});
  return true;
}

}  // namespace

// The first member is whether the mode is WPA or later, the second whether that keyed attempt runs
// 802.1X. Example: WPA2-PSK gives {true, false}, WPA2 with a PEAP profile {true, true}, open
// {false, false}; WPA2 without settings gives {true, false}.
AttemptKind KindOfAttempt(const PendingIntent& intent,
                          const std::optional<SupplicantSettings>& supplicant) {
  const bool keyed = UsesWpa(intent.authenticationMode);
  return {keyed, keyed && supplicant && !TakesPsk(intent.authenticationMode, *supplicant)};
}

// Each byte becomes two lowercase digits, high nibble first: 0x3A gives "3a". An empty span gives
// an empty string.
std::string HexEncode(ByteSpan bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (uint8_t byte : bytes) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return hex;
}

std::optional<std::vector<WpaNetworkSetting>> BuildWpaNetwork(
    const PendingIntent& intent, const std::optional<SupplicantSettings>& supplicant,
    const EapCertificates& certificates, std::string& refusal) {
  std::vector<WpaNetworkSetting> settings;
  // No SSID: a block without one takes any network.
  if (!intent.ssid.empty()) {
    settings.push_back({"ssid", HexEncode(intent.ssid)});
    settings.push_back({"scan_ssid", "1"});  // hidden networks answer only when named
  }
  // Ad hoc networks get mode 1; the frequency is written only when known, since 0 means none was
  // given.
  if (intent.infrastructureMode == ndis::Ndis802_11IBSS) {
    settings.push_back({"mode", "1"});
    if (intent.frequencyMHz != 0)
      settings.push_back({"frequency", std::to_string(intent.frequencyMHz)});
  }
  const uint32_t mode = intent.authenticationMode;
  // Below WPA there is no key management; WEP keys are added only when the encryption status says
  // WEP, otherwise the network is open.
  if (!UsesWpa(mode)) {
    settings.push_back({"key_mgmt", "NONE"});
    if (intent.encryptionStatus == ndis::Ndis802_11WEPEnabled) AddWep(intent, settings);
    return settings;
  }
  if (!supplicant) {
    refusal = "WPA without the supplicant's configuration";
    return std::nullopt;
  }
  settings.push_back({"proto", UsesRsn(mode) ? "RSN" : "WPA"});
  // Encryption2 picks TKIP and Encryption3 CCMP; any other status leaves pairwise unset, so
  // wpa_supplicant's default applies.
  if (intent.encryptionStatus == ndis::Ndis802_11Encryption2Enabled)
    settings.push_back({"pairwise", "TKIP"});
  else if (intent.encryptionStatus == ndis::Ndis802_11Encryption3Enabled)
    settings.push_back({"pairwise", "CCMP"});
  // Protected management frames where the network offers them, so one that
  // requires them is joined too; WPA's own element has no place for them.
  if (UsesRsn(mode)) settings.push_back({"ieee80211w", "1"});
  if (TakesPsk(mode, *supplicant)) {
    settings.push_back({"key_mgmt", "WPA-PSK"});
    const std::optional<PairwiseMasterKey> key = PairwiseMasterKeyFor(supplicant->psk, intent.ssid);
    // An empty SSID is refused unless the key is exactly 64 characters, even if a key was derived.
    // Example: a passphrase with no SSID gives "a passphrase needs the network's name"; 64 hex
    // digits with no SSID pass.
    if (!key || (intent.ssid.empty() && supplicant->psk.size() != 64)) {
      refusal = intent.ssid.empty()
                    ? "a passphrase needs the network's name"
                    : "the pre-shared key is neither a passphrase nor 64 hex digits";
      return std::nullopt;
    }
    // Only the derived key is sent, hex-encoded and marked secret so the log hides it.
    settings.push_back({"psk", HexEncode(*key), true});
    return settings;
  }
  settings.push_back({"key_mgmt", "WPA-EAP"});
  if (!AddEap(*supplicant, certificates, settings, refusal)) return std::nullopt;
  return settings;
}

}  // namespace raduru
