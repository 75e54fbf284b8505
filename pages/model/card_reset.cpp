/*
 * "Reset Card" reloads the card only on Windows XP and 2000, then reapplies the last profile after
 * kCardResetWait; other releases reapply it at once, with no reload.
 */
#include "pages/model/card_reset.h"

#include "platform/os_version.h"

void CardReset::ResetCard() {
  // Set only on the reload path, so presses arriving during the wait do nothing.
  if (pending_) return;
  const OsVersionClass os = GetOsVersionClass();
  if (os != OS_WINXP && os != OS_WIN2000) {
    ApplyLastProfile();
    return;
  }
  card_.ReloadAdapter();
  pending_ = true;
  timers_.After(kCardResetWait, [this] {
    pending_ = false;
    ApplyLastProfile();
  });
}

void CardReset::ApplyLastProfile() {
  if (!card_.IsAdapterUsable()) return;
  Profile profile;
  if (const std::optional<Profile> last = card_.LastAppliedProfile())
    profile = *last;
  else
    card_.ResetToDefaultProfile(profile);
  card_.ApplyProfile(profile);
}
