#include "pages/model/profile_connect.h"

bool SaveProfileForApply(CUINICManager& manager, Profile& profile) {
  const bool first = manager.SaveProfile(profile, 1, 1) != 0;
  return manager.SaveProfile(profile, 0, 1) != 0 && first;
}

ApplyOutcome ApplyAndWaitForSupplicant(const std::function<int(Profile&)>& apply,
                                       const std::function<int()>& readStatus, Clock& clock,
                                       Profile& profile) {
  ApplyOutcome outcome;
  for (int attempt = 0; attempt < kApplyAttempts; ++attempt) {
    if (apply(profile) != 0) ++outcome.attemptsActed;
    clock.Sleep(kApplyAttemptWait);
    outcome.supplicantStatus = readStatus();
    if (outcome.supplicantStatus == WLAN_SUPPLICANT_AUTHENTICATED) break;
  }
  return outcome;
}

ApplyOutcome SaveAndApplyProfile(CUINICManager& manager, Clock& clock, Profile& profile) {
  if (!SaveProfileForApply(manager, profile)) return ApplyOutcome{.saved = false};
  return ApplyAndWaitForSupplicant(
      [&manager](Profile& p) { return manager.ApplyConnection(p); },
      [&manager] { return manager.GetWPASuppStatus(); }, clock, profile);
}
