// The one place where wpa_supplicant's words are read: its events and its
// STATUS wpa_state, turned into the supplicant status the program polls
// (0 none ... 4 failed, 5 authenticated) and a reason for the log.
#pragma once

#include <string>
#include <string_view>

#include "nic/wlan_api.h"

namespace raduru {

enum class WpaEventKind {
  kOther,         // nothing the status follows
  kConnected,     // CTRL-EVENT-CONNECTED
  kDisconnected,  // CTRL-EVENT-DISCONNECTED
  kRefused,       // the network or its server refused us: stays failed until the next attempt
};

struct WpaEvent {
  WpaEventKind kind = WpaEventKind::kOther;
  std::string reason;  // for a refusal: the event and its reason, never a secret
};

WLAN_EXPORT WpaEvent InterpretWpaEvent(std::string_view event);

// The supplicant status for STATUS's wpa_state while our network is selected.
WLAN_EXPORT int SupplicantStatusOfState(std::string_view wpaState);

// The event starts with `name` (such as "CTRL-EVENT-ASSOC-REJECT").
bool WpaEventIs(std::string_view event, std::string_view name);
// `name=value` among an event's words: the value up to the next space, or
// inside its quotes ("..." with backslash escapes as wpa_supplicant writes
// them, or '...'); empty when absent.
WLAN_EXPORT std::string_view WpaEventField(std::string_view event, std::string_view name);

// The value of `key=` in a STATUS answer (one key=value a line); empty when absent.
WLAN_EXPORT std::string StatusField(std::string_view status, std::string_view key);

}  // namespace raduru
