// How the Profile page hands a profile to the card: it saves the profile as
// one about to be applied (twice, with the library's flag pairs), then
// applies it up to two times, waiting a second after each attempt and
// stopping early once an attempt acted and the supplicant reports
// authenticated.
#pragma once

#include <functional>
#include <memory>

#include "nic/card_session.h"
#include "nic/wlan_api.h"
#include "platform/clock.h"
#include "profiles/profile.h"

inline constexpr uint32_t kApplyAttemptWait = 1000;
inline constexpr int kApplyAttempts = 2;

struct ApplyOutcome {
  bool saved = true;         // both saves were stored; when not, nothing was applied
  int attemptsActed = 0;     // attempts that ApplyConnection acted on
  int supplicantStatus = 0;  // the last status read
};

// Waits `milliseconds`, then runs `next`: the window schedules it on its
// timers and stays responsive, the companion simply sleeps.
using WaitThen = std::function<void(uint32_t milliseconds, std::function<void()> next)>;

// `apply` is the caller's ApplyConnection (the main window wraps it with its
// adapter check and privacy icon); `readStatus` its supplicant status. `done`
// gets the outcome after the last wait; `profile` is shared with it, since
// applying may change it.
void ApplyAndWaitForSupplicant(std::function<int(Profile&)> apply, std::function<int()> readStatus,
                               WaitThen wait, std::shared_ptr<Profile> profile,
                               std::function<void(const ApplyOutcome&)> done);

// The same, sleeping on `clock` between the steps.
ApplyOutcome ApplyAndWaitForSupplicant(const std::function<int(Profile&)>& apply,
                                       const std::function<int()>& readStatus, Clock& clock,
                                       Profile& profile);

// The whole sequence on the card session; a profile that could not be
// stored is not applied.
ApplyOutcome SaveAndApplyProfile(CardSession& card, Clock& clock, Profile& profile);
