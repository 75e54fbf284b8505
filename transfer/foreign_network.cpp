/*
 * Builds an ImportedNetwork from a ForeignNetwork by filling a default profile and passing each
 * part through the checks the profile editor's pages use. MapForeignNetwork sets the general
 * fields first. It then chooses one security mapper by key management: MapWep, MapPsk or MapEap.
 * Each mapper returns a reason to refuse, or nothing after storing its settings in the profile. A
 * reason becomes `refused`, and the result is returned at once with the unmapped entries gathered
 * so far. A setting that is dropped without preventing a profile goes into `unmapped` instead.
 */
#include "transfer/foreign_network.h"

#include <algorithm>

#include "pages/model/profile_editor_rules.h"
#include "platform/bytes.h"
#include "profiles/profile_defaults.h"
#include "profiles/profile_fields.h"
#include "security/profile_security.h"
#include "security/psk.h"
#include "security/wep_keys.h"

namespace {

constexpr size_t kMaxSsidBytes = 32;
constexpr size_t kMaxProfileNameBytes = 64;
// Held as an optional so that it can stand in either branch of the conditionals that fill `fault`.
const std::optional<std::string> kNoWpaAdHoc = "WPA is offered for infrastructure networks only";

// The dialogs' messages start with a line break for their boxes.
std::string OneLine(std::string message) {
  // Every line break is removed, the leading one included, so a check's message reads as one line
  // in a refusal.
  message.erase(std::remove(message.begin(), message.end(), '\n'), message.end());
  return message;
}

std::optional<std::string> MapWep(const ForeignNetwork& network, Profile& profile) {
  if (network.wepKeyIndex < 0 || network.wepKeyIndex > 3)
    return "its WEP key index " + std::to_string(network.wepKeyIndex) + " is not 0 to 3";
  WepKeySet set;
  set.DefaultKeyId = network.wepKeyIndex;
  WepKeyFormat format = WepKeyFormat::Ascii;
  WepKeySizes sizes{};
  if (network.wepPassphrase) {
    if (network.wepPassphrase->size() > kWepPassphraseMaxChars)
      return std::string("its WEP passphrase is longer than 63 characters");
    format = WepKeyFormat::Passphrase;
    // A passphrase generates all four keys, each at 128-bit size, through
    // RegeneratePassphraseKeys.
    sizes.fill(WepKeySize::Bits128);
    set.Passphrase = *network.wepPassphrase;
    RegeneratePassphraseKeys(set.Passphrase, WepKeySize::Bits128, set.Keys);
  } else {
    // One format holds all four keys; a key given as characters is the same
    // key in hex digits.
    const bool anyHex = std::any_of(network.wepKeys.begin(), network.wepKeys.end(),
                                    [](const auto& key) { return key && key->hex; });
    // If any key is hex, every key is stored as hex. For example, with key 0 given as "abcde" in
    // characters and key 1 as "0123456789" in hex, key 0 is stored as the upper-case hex of its
    // bytes, "6162636465".
    format = anyHex ? WepKeyFormat::Hex : WepKeyFormat::Ascii;
    for (size_t i = 0; i < set.Keys.size(); ++i) {
      const auto& key = network.wepKeys[i];
      if (!key) continue;
      if (key->hex && !std::all_of(key->text.begin(), key->text.end(), IsHexKeyChar))
        return "its WEP key " + std::to_string(i) + " holds characters that are not hex digits";
      set.Keys[i] = anyHex && !key->hex
                        ? UpperHex(ByteSpan(reinterpret_cast<const uint8_t*>(key->text.data()),
                                            key->text.size()))
                        : key->text;
      // The size of each key is inferred from the text it was stored as.
      sizes[i] = InferKeySize(set.Keys[i]);
    }
  }
  const WepKeyCheck check = AcceptWepKeySet(set, format, sizes);
  if (!check.accepted) return OneLine(check.message);
  StoreWepKeySet(profile, set);
  return std::nullopt;
}

std::optional<std::string> MapPsk(const ForeignNetwork& network, Profile& profile) {
  if (!network.psk) return std::string("its pre-shared key is not in the file");
  const PreSharedKeyCheck check = ValidatePreSharedKey(*network.psk);
  if (check.outcome != PreSharedKeyCheck::Outcome::Accept)
    return check.outcome == PreSharedKeyCheck::Outcome::Reject
               ? OneLine(check.text)
               : std::string("its pre-shared key is a placeholder");
  // The third argument is true unless the network is WPA only.
  StorePreSharedKey(profile, check.text, !network.wpaOnly);
  return std::nullopt;
}

std::optional<uint32_t> InnerMethodCode(const std::string& phase2) {
  if (phase2 == "PAP") return 1;
  if (phase2 == "CHAP") return 2;
  if (phase2 == "MSCHAP") return 3;
  if (phase2 == "MSCHAPV2") return 4;
  return std::nullopt;
}

std::optional<std::string> MapEap(const ForeignNetwork& network, const CertificateMatcher& matcher,
                                  ImportedNetwork& result, int& eapItem) {
  EapSettings settings;
  settings.wpa2 = !network.wpaOnly;
  std::string chosen;
  for (const std::string& method : network.eapMethods) {
    // The first of PEAP, TTLS and TLS in the list wins. Every method after it, even a supported
    // one, is listed as unmapped, as is any unsupported method before it. For ["MD5", "TTLS",
    // "PEAP"], TTLS is kept, and "EAP method MD5" and "EAP method PEAP (only TTLS is kept)" are
    // listed.
    if (!chosen.empty()) {
      result.unmapped.push_back("EAP method " + method + " (only " + chosen + " is kept)");
    } else if (method == "PEAP" || method == "TTLS" || method == "TLS") {
      chosen = method;
    } else {
      result.unmapped.push_back("EAP method " + method);
    }
  }
  if (chosen.empty()) return std::string("it names no EAP method of PEAP, TTLS and TLS");
  settings.method = chosen == "PEAP"   ? EapMethod::Peap
                    : chosen == "TTLS" ? EapMethod::Ttls
                                       : EapMethod::Tls;
  // eapItem tells CheckSecurityPage which EAP entry is selected.
  eapItem = chosen == "PEAP" ? kEapItemPeap : chosen == "TTLS" ? kEapItemTtls : kEapItemTls;

  std::string why;
  settings.CAName = "";
  // A CA certificate that cannot be matched does not refuse the network: it is listed as unmapped
  // and CAName stays empty.
  if (network.caCertificate) {
    if (auto root = matcher.TrustedRoot(*network.caCertificate, why))
      settings.CAName = *root;
    else
      result.unmapped.push_back("CA certificate: " + why);
  }
  settings.DomainName = network.serverDomain.value_or("");

  if (settings.method == EapMethod::Tls) {
    std::optional<std::string> certificate;
    if (network.clientCertificate) {
      certificate = matcher.Personal(*network.clientCertificate, why);
      // A client certificate that cannot be matched refuses the network, unlike the CA
      // certificate.
      if (!certificate) return "client certificate: " + why;
    }
    const std::string login = network.identity.value_or("");
    if (auto message = CheckTlsSelection(certificate.has_value(), login)) return OneLine(*message);
    settings.UserCertificateName = *certificate;
    settings.LoginName = login;
  } else {
    if (!network.password) return std::string("its password is not in the file");
    const std::string user = network.identity.value_or("");
    if (auto message = CheckEapCredentials(user, *network.password, *network.password))
      return OneLine(*message);
    settings.UserName = user;
    settings.WPAPassword = *network.password;
    // The outer login name is the anonymous identity when one is given, and otherwise the user
    // name.
    settings.LoginName = network.anonymousIdentity.value_or(user);
    const auto inner = network.phase2 ? InnerMethodCode(*network.phase2) : std::nullopt;
    // PEAP keeps no inner method except MSCHAPV2 (code 4), and an unknown name is kept by neither
    // method, so each of these is listed. With TTLS and "CHAP", EAPPhase2 becomes 2; with PEAP and
    // "PAP", the inner method is listed as unmapped.
    if (network.phase2 && (!inner || (settings.method == EapMethod::Peap && *inner != 4)))
      result.unmapped.push_back("inner method " + *network.phase2);
    if (settings.method == EapMethod::Ttls && inner) settings.EAPPhase2 = *inner;
  }
  StoreEapSettings(result.profile, settings);
  return std::nullopt;
}

}  // namespace

ImportedNetwork MapForeignNetwork(const ForeignNetwork& network,
                                  const CertificateMatcher& matcher) {
  ImportedNetwork result;
  result.source = network.source;
  // The reader's unmapped list is carried over first, and the mappers append to it.
  result.unmapped = network.unmapped;
  Profile& profile = result.profile;
  // The defaults come first, so any field not set below keeps its default.
  LoadDefaultProfile(profile);
  // The lambda records the reason and returns a copy of the result, so every refusal returns in
  // the same way.
  auto refuse = [&result](std::string why) {
    result.refused = std::move(why);
    return result;
  };

  // A refusal made by the reader takes precedence over every check here.
  if (network.refused) return refuse(*network.refused);
  if (!network.ssid || network.ssid->empty()) return refuse("it names no SSID");
  if (network.ssid->size() > kMaxSsidBytes) return refuse("its SSID is longer than 32 bytes");
  profile.SSID = *network.ssid;
  // An empty name falls back to the SSID.
  profile.ProfileName = network.name.empty() ? *network.ssid : network.name;
  if (profile.ProfileName.size() > kMaxProfileNameBytes)
    return refuse("its name is longer than 64 bytes");
  if (auto message = CheckProfileName(profile.ProfileName, false, "")) return refuse(*message);
  if (auto message = CheckGeneralPage(profile.SSID, network.adHoc)) return refuse(*message);
  profile.NetworkType = network.adHoc ? 0 : 1;
  // Channel 0 means none was given, so the default channel is kept.
  if (network.channel != 0) profile.Channel = network.channel;

  SecurityMethod method = SecurityMethod::kNone;
  // eapItem keeps this starting value for every method except EAP, because only MapEap changes it.
  int eapItem = kEapItemTls;
  std::optional<std::string> fault;
  switch (network.keyManagement) {
    case ForeignKeyManagement::kNone: {
      // With no key management and no WEP key or passphrase, the method stays kNone and the
      // profile is open.
      const bool wep = network.wepPassphrase.has_value() ||
                       std::any_of(network.wepKeys.begin(), network.wepKeys.end(),
                                   [](const auto& key) { return key.has_value(); });
      if (wep) {
        method = SecurityMethod::kWep;
        fault = MapWep(network, profile);
      }
      break;
    }
    case ForeignKeyManagement::kPsk:
      method = SecurityMethod::kWpaPsk;
      // WPA on an ad hoc network is refused before any mapper runs.
      fault = network.adHoc ? kNoWpaAdHoc : MapPsk(network, profile);
      break;
    case ForeignKeyManagement::kEap:
      method = SecurityMethod::kWpaEap;
      fault = network.adHoc ? kNoWpaAdHoc : MapEap(network, matcher, result, eapItem);
      break;
  }
  if (fault) return refuse(*fault);
  // The page check runs after the mapper has stored its settings, because it inspects the profile.
  if (auto message = CheckSecurityPage(method, eapItem, profile)) return refuse(OneLine(*message));
  // A text cut or ended early by its row would be another key or name.
  if (auto tooLong = TextThatDoesNotFit(profile)) return refuse(*tooLong);
  return result;
}
