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
#include "raduru/certificate_blobs.h"
#include "raduru/pending_intent.h"
#include "raduru/supplicant_settings.h"

namespace raduru {

struct NmValue {
  enum class Kind { kString, kBytes, kUint32, kBool, kStrings } kind = Kind::kString;
  std::string text;
  std::vector<uint8_t> bytes;
  uint32_t number = 0;
  std::vector<std::string> strings;
  bool secret = false;
};

struct NmSetting {
  std::string group;  // "802-11-wireless", "ipv4", ...
  std::string key;
  NmValue value;
};

// Our connections' id: how every process of ours finds them.
inline constexpr const char* kNmConnectionId = "raduru";

// Nothing, with `refusal` saying why, when NetworkManager cannot be asked
// for this network.
WLAN_EXPORT std::optional<std::vector<NmSetting>> BuildNmConnection(
    const PendingIntent& intent, const std::optional<SupplicantSettings>& supplicant,
    const EapCertificates& certificates, std::string& refusal);

// The supplicant status for a NetworkManager device state (NMDeviceState)
// while our connection is the device's.
WLAN_EXPORT int SupplicantStatusOfDeviceState(uint32_t state);

}  // namespace raduru
