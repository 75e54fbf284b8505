#include "pages/model/card_reset.h"

#include "platform/os_version.h"

void CardReset::Run() {
  if (pending_) return;
  const OsVersionClass os = GetOsVersionClass();
  if (os != OS_WINXP && os != OS_WIN2000) {
    ApplyLastProfile();
    return;
  }
  main_.ReloadAdapter();
  pending_ = true;
  main_.timers().After(kCardResetWait, [this] {
    pending_ = false;
    ApplyLastProfile();
  });
}

void CardReset::ApplyLastProfile() {
  if (!main_.IsAdapterUsable()) return;
  main_.WithManager([](CUINICManager& manager) {
    Profile profile;
    manager.GetLastAppliedProfile(profile);
    manager.ApplyConnection(profile);
  });
}
