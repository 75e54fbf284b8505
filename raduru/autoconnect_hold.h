// "WZC off" under NetworkManager: the device's Autoconnect switched off while
// our program drives the card. NetworkManager keeps it off until someone sets
// it again, so before switching it off a record goes to the runtime folder and
// a guardian process (raduru-guardian, beside this library) starts, holding a
// channel (a socket pair) only we write: when our process ends without releasing
// the hold, even by SIGKILL, it closes and the guardian switches Autoconnect back on.
#pragma once

#include <sys/types.h>

#include <string>

#include "nic/wlan_api.h"
#include "raduru/takeover_record.h"

namespace raduru {

// Switches the record's device's Autoconnect back on when it is off; a value
// someone set on meanwhile is left alone. `busAddress`: NetworkManager's bus
// as the caller knows it (empty: the system bus), never one from a record.
WLAN_EXPORT bool RestoreAutoconnect(const std::string& busAddress, const TakeoverRecord& record,
                                    std::string& failure);

// Says "released" on a guardian's channel (our end of its socket pair); false
// when the guardian is gone, which is never a SIGPIPE for the caller.
WLAN_EXPORT bool TellGuardianReleased(int channel);

class AutoconnectHold {
 public:
  // `folder`: where the record goes; empty: nowhere, so the hold is refused.
  AutoconnectHold(std::string busAddress, std::string interfaceName, std::string folder);
  ~AutoconnectHold();
  AutoconnectHold(const AutoconnectHold&) = delete;
  AutoconnectHold& operator=(const AutoconnectHold&) = delete;

  // Switches Autoconnect off with the guardian watching. True when it is off
  // for us, or was off already (then there is nothing to hand back). Nothing
  // is switched off without its record and its guardian.
  bool Take(std::string& failure);
  // Switches Autoconnect back on (when we switched it off) and lets the
  // guardian go.
  void Release();

 private:
  std::string busAddress_;
  TakeoverRecord record_;
  std::string folder_;
  std::string path_;
  pid_t guardian_ = -1;
  int channel_ = -1;  // our end; its closing without "released" wakes the guardian
};

}  // namespace raduru
