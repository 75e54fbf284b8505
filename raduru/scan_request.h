// A scan on behalf of a desktop user. Triggering one through nl80211 needs
// CAP_NET_ADMIN, so the card's owner is asked instead: NetworkManager over
// the system bus, else wpa_supplicant on its control socket. When neither
// lets us, the card serves the kernel's cached results, as a card that scans
// on its own does.
#pragma once

#include <string>

#include "nic/wlan_api.h"

namespace raduru {

struct ScanOwners {
  std::string systemBus;  // an sd-bus address; empty: the system bus
  std::string wpaControlDir = "/run/wpa_supplicant";
  // Where our end of the control socket is bound; empty: $XDG_RUNTIME_DIR,
  // else /tmp.
  std::string clientDir;
};

enum class ScanPath { kNetworkManager, kWpaSupplicant, kCachedResults };

struct ScanOutcome {
  ScanPath path = ScanPath::kCachedResults;
  std::string detail;  // what each owner answered, for the log
};

// Whether NetworkManager manages the interface; `detail` says why not.
WLAN_EXPORT bool NetworkManagerManages(const ScanOwners& owners, const std::string& interfaceName,
                                       std::string& detail);

WLAN_EXPORT ScanOutcome RequestOwnerScan(const ScanOwners& owners,
                                         const std::string& interfaceName);

}  // namespace raduru
