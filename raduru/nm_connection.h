// A NetworkManager connection (the a{sa{sv}} of AddAndActivateConnection2)
// from the card's pending intent and the supplicant's configuration, as
// plain data: the bus code only marshals it. Secrets go as the 64-hex PSK
// and hex WEP keys; the caller never logs values marked secret.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nic/wlan_api.h"
#include "raduru/pending_intent.h"
#include "raduru/supplicant_settings.h"

namespace raduru {

struct NmAddress {
  std::string address;  // dotted
  uint32_t prefix = 0;
};

struct NmValue {
  // s, ay, u, b, as, au and the aa{sv} of ipv4.address-data.
  enum class Kind {
    kString,
    kBytes,
    kUint32,
    kBool,
    kStrings,
    kUint32s,
    kAddresses
  } kind = Kind::kString;
  std::string text;
  std::vector<uint8_t> bytes;
  uint32_t number = 0;
  std::vector<std::string> strings;
  std::vector<uint32_t> numbers;
  std::vector<NmAddress> addresses;
  bool secret = false;
};

struct NmSetting {
  std::string group;  // "802-11-wireless", "ipv4", ...
  std::string key;
  NmValue value;
};

// Our connections' id: how every process of ours finds them.
inline constexpr const char* kNmConnectionId = "raduru";

// The certificates of an 802.1X connection as files for NetworkManager.
// Files rather than blobs: NetworkManager writes blobs out beside the
// volatile connection's keyfile before it makes that folder, and a first
// such connection after boot makes it abort.
struct NmCertificateFiles {
  std::string rootPath;  // empty: no root named
  // EAP-TLS: the client certificate and its key as one PKCS #12 bundle, and
  // the bundle's password (NetworkManager takes a key only with one).
  std::string clientPath;
  std::string clientPassword;
};

// Nothing, with `refusal` saying why, when NetworkManager cannot be asked
// for this network. An intent without an SSID ("ANY") gives a connection
// without one, for an open network: the caller names the network it picks.
WLAN_EXPORT std::optional<std::vector<NmSetting>> BuildNmConnection(
    const PendingIntent& intent, const std::optional<SupplicantSettings>& supplicant,
    const NmCertificateFiles& files, std::string& refusal);

// The wireless SSID setting, which a connection for "ANY" gets once the
// network is picked.
WLAN_EXPORT NmSetting NmSsidSetting(const std::string& ssid);

// The supplicant status for a NetworkManager device state (NMDeviceState)
// while our connection is the device's.
WLAN_EXPORT int SupplicantStatusOfDeviceState(uint32_t state);

}  // namespace raduru
