// A network block for wpa_supplicant from the card's pending intent and the
// supplicant's configuration. Every string travels hex-encoded (the quoted
// form cannot carry a quote) and a passphrase only as its 64-hex key, so no
// passphrase crosses the socket. Values that are secrets are marked so the
// log can name the setting without its value.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "nic/wlan_api.h"
#include "raduru/attempt_progress.h"
#include "raduru/certificate_blobs.h"
#include "raduru/pending_intent.h"
#include "raduru/supplicant_settings.h"

namespace raduru {

struct WpaNetworkSetting {
  std::string name;
  std::string value;
  bool secret = false;
  bool blob = false;  // a named blob (SET blob) the network refers to as blob://name
};

// Nothing, with `refusal` saying why, when the card's owner cannot be asked
// for this network (a passphrase without an SSID to derive the key from, an
// 802.1X method it cannot run with what the profile holds).
// `certificates` holds what the supplicant settings name, as found.
WLAN_EXPORT std::optional<std::vector<WpaNetworkSetting>> BuildWpaNetwork(
    const PendingIntent& intent, const std::optional<SupplicantSettings>& supplicant,
    const EapCertificates& certificates, std::string& refusal);

// What the network asks of an attempt, for following its steps.
AttemptKind KindOfAttempt(const PendingIntent& intent,
                          const std::optional<SupplicantSettings>& supplicant);

WLAN_EXPORT std::string HexEncode(ByteSpan bytes);
inline std::string HexEncode(const std::string& text) {
  return HexEncode(ByteSpan(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace raduru
