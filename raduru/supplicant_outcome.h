// What the real card's services tell of a failed attempt, in the terms of
// the control interface's outcome: wpa_supplicant's control events and
// NetworkManager's device state reasons. Each maps only what its words say;
// anything else is "unknown", never a guess.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "nic/wlan_api.h"

namespace raduru {

struct AttemptVerdict {
  uint32_t step = 0;    // RADURU_STEP_*
  uint32_t reason = 0;  // RADURU_REASON_*
  int32_t code = -1;    // the 802.11 status or reason code the event named
  std::string detail;   // never a secret: event names and codes only

  bool operator==(const AttemptVerdict&) const = default;
};

// The verdict one wpa_supplicant event carries about the attempt, nullopt for
// events that end no attempt. `handshakeStarted`: the 4-way handshake began
// (wpa_state reached 4WAY_HANDSHAKE), so a disconnection during it may blame
// the key.
WLAN_EXPORT std::optional<AttemptVerdict> VerdictOfWpaEvent(std::string_view event,
                                                            bool handshakeStarted);

// The verdict of NetworkManager's reason for a device leaving activation
// (NMDeviceStateReason), nullopt for reasons that are not a failure. `eap`:
// the connection authenticates by 802.1X, so refused secrets are its
// credentials rather than a pre-shared key.
WLAN_EXPORT std::optional<AttemptVerdict> VerdictOfNmStateReason(uint32_t reason,
                                                                 bool handshakeStarted, bool eap);

}  // namespace raduru
