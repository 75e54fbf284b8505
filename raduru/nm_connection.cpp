/*
 * Turns a pending intent, the supplicant's settings and the paths of certificate files into a flat
 * list of group, key and value settings for a NetworkManager connection. The small factories make
 * one NmValue of each kind. BuildNmConnection first adds the groups every connection gets, then
 * branches on the authentication mode: no security or WEP, WPA with a pre-shared key, or WPA with
 * 802.1X, where AddTls covers EAP-TLS. When NetworkManager cannot be asked for the network, it
 * returns nothing and fills `refusal`. SupplicantStatusOfDeviceState maps a device state to a
 * status number.
 */
#include "raduru/nm_connection.h"

#include <cstring>

#include "platform/ascii_case.h"
#include "raduru/psk.h"
#include "raduru/wpa_network.h"

namespace raduru {
namespace {

// The kind stays at NmValue's default, kString; `secret` marks values the caller hides when it
// logs the connection.
NmValue Text(std::string text, bool secret = false) {
  NmValue value;
  value.text = std::move(text);
  value.secret = secret;
  return value;
}
NmValue Number(uint32_t number) {
  NmValue value;
  value.kind = NmValue::Kind::kUint32;
  value.number = number;
  return value;
}
// The flag is kept in `number` as 0 or 1, which the bus code writes as a boolean.
NmValue Flag(bool flag) {
  NmValue value;
  value.kind = NmValue::Kind::kBool;
  value.number = flag ? 1 : 0;
  return value;
}
NmValue Bytes(std::vector<uint8_t> bytes) {
  NmValue value;
  value.kind = NmValue::Kind::kBytes;
  value.bytes = std::move(bytes);
  return value;
}
NmValue Strings(std::vector<std::string> strings) {
  NmValue value;
  value.kind = NmValue::Kind::kStrings;
  value.strings = std::move(strings);
  return value;
}
NmValue Addresses(std::vector<NmAddress> addresses) {
  NmValue value;
  value.kind = NmValue::Kind::kAddresses;
  value.addresses = std::move(addresses);
  return value;
}
// ipv4.dns: addresses as u32 whose bytes in memory are the octets in order
// (network byte order), whatever the host's own order.
NmValue NetworkOrderAddresses(const std::vector<Ipv4>& addresses) {
  NmValue value;
  value.kind = NmValue::Kind::kUint32s;
  for (const Ipv4& address : addresses) {
    uint32_t number = 0;
    std::memcpy(&number, address.data(), sizeof number);
    value.numbers.push_back(number);
  }
  return value;
}

constexpr const char* kWireless = "802-11-wireless";
constexpr const char* kSecurity = "802-11-wireless-security";
constexpr const char* k8021X = "802-1x";

// Only ASCII letters change, one char at a time through LowerAscii.
std::string LowerCase(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

// Without a static address the interface uses "auto"; with one, each address and its prefix goes
// into address-data as dotted text.
void AddIpv4(const std::optional<StaticIpv4>& address, std::vector<NmSetting>& settings) {
  if (!address) {
    settings.push_back({"ipv4", "method", Text("auto")});
    return;
  }
  settings.push_back({"ipv4", "method", Text("manual")});
  std::vector<NmAddress> addresses;
  for (const StaticIpv4::Address& entry : address->addresses)
    addresses.push_back({DottedIpv4(entry.address), entry.prefix});
  settings.push_back({"ipv4", "address-data", Addresses(std::move(addresses))});
  // A connection has one default gateway.
  if (!address->gateways.empty())
    settings.push_back({"ipv4", "gateway", Text(DottedIpv4(address->gateways.front()))});
  // The dns key is left out when no server is given, rather than sent empty.
  if (!address->dns.empty())
    settings.push_back({"ipv4", "dns", NetworkOrderAddresses(address->dns)});
}

// A certificate property's path scheme: "file://", the path, a zero byte.
NmValue FilePath(const std::string& path) {
  std::string uri = "file://" + path;
  std::vector<uint8_t> bytes(uri.begin(), uri.end());
  bytes.push_back(0);
  return Bytes(std::move(bytes));
}

// EAP-TLS: the PKCS #12 bundle as both certificate and key (NetworkManager
// checks that they match), with the bundle's password.
bool AddTls(const SupplicantSettings& supplicant, const NmCertificateFiles& files,
            std::vector<NmSetting>& settings, std::string& refusal) {
  // Refused here, since without the bundle there is neither a certificate nor a key to name.
  if (files.clientPath.empty()) {
    refusal = "EAP-TLS without a client certificate and its key";
    return false;
  }
  settings.push_back({k8021X, "eap", Strings({"tls"})});
  settings.push_back({k8021X, "identity", Text(supplicant.loginName)});
  // The same bundle path serves as client-cert and private-key, because the bundle holds both.
  settings.push_back({k8021X, "client-cert", FilePath(files.clientPath)});
  settings.push_back({k8021X, "private-key", FilePath(files.clientPath)});
  settings.push_back({k8021X, "private-key-password", Text(files.clientPassword, true)});
  return true;
}

}  // namespace

NmSetting NmSsidSetting(const std::string& ssid) {
  // The SSID's bytes go as they are, with no terminating zero.
  return {kWireless, "ssid", Bytes({ssid.begin(), ssid.end()})};
}

std::optional<std::vector<NmSetting>> BuildNmConnection(
    const PendingIntent& intent, const std::optional<SupplicantSettings>& supplicant,
    const NmCertificateFiles& files, std::string& refusal) {
  const uint32_t mode = intent.authenticationMode;
  // "ANY" joins the strongest open network heard, as the virtual card does.
  if (intent.ssid.empty() && !IsOpen(intent)) {
    // An empty SSID is accepted only when the intent is open; otherwise nothing is built.
    refusal = "any network is joined only when it is open; name the network to use security";
    return std::nullopt;
  }
  // These five settings open every connection this function returns, whatever the security.
  std::vector<NmSetting> settings = {
      {"connection", "id", Text(kNmConnectionId)},
      {"connection", "type", Text(kWireless)},
      {"connection", "autoconnect", Flag(false)},
      {kWireless, "hidden", Flag(true)},  // asks by name, so hidden networks answer
      {"ipv6", "method", Text("ignore")},
  };
  // With no SSID the connection has no ssid key yet; NmSsidSetting adds it once a network is
  // picked.
  if (!intent.ssid.empty()) settings.push_back(NmSsidSetting(intent.ssid));
  AddIpv4(intent.staticIpv4, settings);
  if (intent.infrastructureMode == ndis::Ndis802_11IBSS) {
    settings.push_back({kWireless, "mode", Text("adhoc")});
  }
  // This treats every mode numbered below WPA in the NDIS enum as one without WPA.
  if (mode < ndis::Ndis802_11AuthModeWPA) {
    // Without WEP enabled, no security group is added: the connection is for an open network.
    if (intent.encryptionStatus != ndis::Ndis802_11WEPEnabled) return settings;
    settings.push_back({kSecurity, "key-mgmt", Text("none")});
    settings.push_back({kSecurity, "wep-key-type", Number(1)});  // keys as hex
    // Every non-empty slot becomes wep-key0 to wep-key3 by its index; empty slots are skipped.
    for (size_t slot = 0; slot < intent.wepKeys.size(); ++slot)
      if (!intent.wepKeys[slot].empty())
        settings.push_back({kSecurity, "wep-key" + std::to_string(slot),
                            Text(HexEncode(intent.wepKeys[slot]), true)});
    settings.push_back({kSecurity, "wep-tx-keyidx", Number(intent.wepTransmitKey)});
    // Only Shared mode gives "shared"; every other mode below WPA gives "open".
    settings.push_back(
        {kSecurity, "auth-alg", Text(mode == ndis::Ndis802_11AuthModeShared ? "shared" : "open")});
    return settings;
  }
  if (!supplicant) {
    refusal = "WPA without the supplicant's configuration";
    return std::nullopt;
  }
  // Only WPA2 and WPA2PSK give "rsn"; every other WPA mode gives "wpa".
  const bool rsn = mode == ndis::Ndis802_11AuthModeWPA2 || mode == ndis::Ndis802_11AuthModeWPA2PSK;
  settings.push_back({kSecurity, "proto", Strings({rsn ? "rsn" : "wpa"})});
  // Other encryption states add no pairwise setting.
  if (intent.encryptionStatus == ndis::Ndis802_11Encryption2Enabled)
    settings.push_back({kSecurity, "pairwise", Strings({"tkip"})});
  else if (intent.encryptionStatus == ndis::Ndis802_11Encryption3Enabled)
    settings.push_back({kSecurity, "pairwise", Strings({"ccmp"})});
  // The supplicant's PSK EAP type also selects a pre-shared key, even under an 802.1X mode.
  const bool psk = mode == ndis::Ndis802_11AuthModeWPAPSK ||
                   mode == ndis::Ndis802_11AuthModeWPA2PSK || supplicant->eapType == kEapTypePsk;
  if (psk) {
    const std::optional<PairwiseMasterKey> key = PairwiseMasterKeyFor(supplicant->psk, intent.ssid);
    if (!key) {
      refusal = "the pre-shared key is neither a passphrase nor 64 hex digits";
      return std::nullopt;
    }
    settings.push_back({kSecurity, "key-mgmt", Text("wpa-psk")});
    settings.push_back({kSecurity, "psk", Text(HexEncode(*key), true)});
    return settings;
  }
  settings.push_back({kSecurity, "key-mgmt", Text("wpa-eap")});
  // A named root with no file is refused, so the connection never goes ahead without it.
  if (!supplicant->caName.empty() && files.rootPath.empty()) {
    refusal = "the trusted root " + supplicant->caName + " was not found";
    return std::nullopt;
  }
  // A root file is passed whenever one was written, even if no root was named.
  if (!files.rootPath.empty()) settings.push_back({k8021X, "ca-cert", FilePath(files.rootPath)});
  switch (supplicant->eapType) {
    case kEapTypeTls:
      // TLS returns here: AddTls sets its own identity, and the connection has no password.
      if (!AddTls(*supplicant, files, settings, refusal)) return std::nullopt;
      return settings;
    case kEapTypePeap:
      settings.push_back({k8021X, "eap", Strings({"peap"})});
      settings.push_back({k8021X, "phase2-auth", Text("mschapv2")});
      break;
    case kEapTypeTtls:
      settings.push_back({k8021X, "eap", Strings({"ttls"})});
      // The TTLS inner method comes from the supplicant's phase 2 setting, lowercased.
      settings.push_back(
          {k8021X, "phase2-auth", Text(LowerCase(TtlsInnerMethod(supplicant->eapPhase2)))});
      break;
    case kEapTypeLeap:
      settings.push_back({k8021X, "eap", Strings({"leap"})});
      break;
    // Any EAP type not listed here is refused.
    default:
      refusal =
          "EAP type " + std::to_string(supplicant->eapType) + " is not handed to NetworkManager";
      return std::nullopt;
  }
  // For example userName "alice" with loginName "anon" gives identity "alice" and
  // anonymous-identity "anon"; with userName empty, loginName is the identity and no anonymous
  // identity is added.
  const std::string& identity =
      supplicant->userName.empty() ? supplicant->loginName : supplicant->userName;
  settings.push_back({k8021X, "identity", Text(identity)});
  if (!supplicant->loginName.empty() && supplicant->loginName != identity)
    settings.push_back({k8021X, "anonymous-identity", Text(supplicant->loginName)});
  settings.push_back({k8021X, "password", Text(supplicant->password, true)});
  return settings;
}

// States 70 to 100 give 5, 60 and 120 give 4, 50 gives 3, and every other state, 30, 40 and 110
// among them, gives 2.
int SupplicantStatusOfDeviceState(uint32_t state) {
  // NMDeviceState: 30 disconnected, 40 prepare, 50 config, 60 need-auth,
  // 70 ip-config ... 100 activated, 120 failed.
  if (state >= 70 && state <= 100) return 5;
  if (state == 60 || state == 120) return 4;
  if (state == 50) return 3;
  return 2;
}

}  // namespace raduru
