// How an attempt through the real card's owner moves from step to step and
// where it stops: wpa_supplicant's events and wpa_state, NetworkManager's
// device states. What each failure means comes from supplicant_outcome.
#pragma once

#include <cstdint>
#include <string_view>

#include "nic/wlan_api.h"
#include "raduru/connection_attempt.h"

namespace raduru {

// What the owner was asked for, as far as the steps depend on it.
struct AttemptKind {
  bool keyed = false;  // WPA or 802.1X: a key exchange follows the association
  bool eap = false;    // 802.1X
};

// One wpa_supplicant event while our network (its id `ours`) is tried.
WLAN_EXPORT void FollowWpaEvent(ConnectionAttempt& attempt, AttemptKind kind,
                                std::string_view event, int ours, uint64_t now);

// STATUS's wpa_state; `oursCurrent`: STATUS names our network's id.
WLAN_EXPORT void FollowWpaState(ConnectionAttempt& attempt, AttemptKind kind,
                                std::string_view wpaState, bool oursCurrent, uint64_t now);

// NetworkManager's device moving to `state` for `reason` (NMDeviceState,
// NMDeviceStateReason) while our connection activates. `secretRequests`
// counts the attempt's requests for secrets (zero when it begins).
WLAN_EXPORT void FollowNmDeviceState(ConnectionAttempt& attempt, AttemptKind kind, uint32_t state,
                                     uint32_t reason, uint32_t& secretRequests, uint64_t now);

// One event of the wpa_supplicant that NetworkManager drives, read where the
// control socket's group allows, for what NetworkManager does not pass on
// (an untrusted server, a refused password): its refusals only, as the
// device's states give the steps.
WLAN_EXPORT void FollowNmSupplicantEvent(ConnectionAttempt& attempt, AttemptKind kind,
                                         std::string_view event, uint64_t now);

}  // namespace raduru
