/*
 * Applies a profile to the card in up to kApplyAttempts rounds, each an apply call, a wait and a
 * supplicant status read, with the waiting handed to a caller's WaitThen. The round state lives in
 * a shared ApplyAttempts that each wait callback captures, so it outlives the caller's stack under
 * an asynchronous wait; the synchronous overload and SaveAndApplyProfile build on it.
 */
#include "pages/model/profile_connect.h"

#include <utility>

namespace {

struct ApplyAttempts {
  std::function<int(Profile&)> apply;
  std::function<int()> readStatus;
  WaitThen wait;
  std::shared_ptr<Profile> profile;
  std::function<void(const ApplyOutcome&)> done;
  ApplyOutcome outcome;
  int attempt = 0;
};

// With two attempts: apply returns nonzero and the status reads authenticated, so done runs after
// one round; apply returns 0, so a second round follows even if authenticated; after the second
// round done runs whatever the status.
void RunAttempt(const std::shared_ptr<ApplyAttempts>& state) {
  if (state->apply(*state->profile) != 0) ++state->outcome.attemptsActed;
  state->wait(kApplyAttemptWait, [state] {
    state->outcome.supplicantStatus = state->readStatus();
    // Until an attempt acted, an authenticated supplicant is the network the
    // card was on before: switching from it still needs the next attempt.
    const bool done = state->outcome.attemptsActed > 0 &&
                      state->outcome.supplicantStatus == WLAN_SUPPLICANT_AUTHENTICATED;
    if (++state->attempt < kApplyAttempts && !done) {
      RunAttempt(state);
    } else {
      state->done(state->outcome);
    }
  });
}

}  // namespace

void ApplyAndWaitForSupplicant(std::function<int(Profile&)> apply, std::function<int()> readStatus,
                               WaitThen wait, std::shared_ptr<Profile> profile,
                               std::function<void(const ApplyOutcome&)> done) {
  auto state = std::make_shared<ApplyAttempts>();
  state->apply = std::move(apply);
  state->readStatus = std::move(readStatus);
  state->wait = std::move(wait);
  state->profile = std::move(profile);
  state->done = std::move(done);
  RunAttempt(state);
}

ApplyOutcome ApplyAndWaitForSupplicant(const std::function<int(Profile&)>& apply,
                                       const std::function<int()>& readStatus, Clock& clock,
                                       Profile& profile) {
  // The asynchronous form takes shared ownership, so the profile is copied in and back; the lambda
  // sleeps then calls next directly, so every round and done finish before this call returns.
  auto shared = std::make_shared<Profile>(profile);
  ApplyOutcome outcome;
  ApplyAndWaitForSupplicant(
      apply, readStatus,
      [&clock](uint32_t milliseconds, const std::function<void()>& next) {
        clock.Sleep(milliseconds);
        next();
      },
      shared, [&outcome](const ApplyOutcome& result) { outcome = result; });
  profile = *shared;
  return outcome;
}

ApplyOutcome SaveAndApplyProfile(CardSession& card, Clock& clock, Profile& profile) {
  // A failed store reports saved false with no attempt acted and no status read.
  if (!card.StoreProfileToApply(profile)) return ApplyOutcome{.saved = false};
  return ApplyAndWaitForSupplicant([&card](Profile& p) { return card.ApplyProfile(p); },
                                   [&card] { return card.SupplicantStatus(); }, clock, profile);
}
