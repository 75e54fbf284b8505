/*
 * Keeps one failure sentence per profile name, updated only from finished attempts at the applied
 * profile's SSID. A connection removes the profile's entry, a new failure adds one, and a changed
 * sentence replaces it.
 */
#include "pages/model/failed_attempts.h"

namespace {

// A profile for any network asks the card for no SSID in particular.
bool IsAttemptAt(const Profile& applied, const ConnectionOutcome& outcome) {
  if (applied.SSID.empty() || applied.SSID == "ANY") return outcome.ssid.empty();
  return outcome.ssid == applied.SSID;
}

}  // namespace

FailedAttempts::Change FailedAttempts::Observe(const Profile& applied,
                                               const ConnectionOutcome& outcome) {
  // Outcomes with no attempt, still running, or for another SSID leave the map alone.
  if (outcome.attempt == 0 || outcome.Running() || !IsAttemptAt(applied, outcome)) return {};
  const auto found = failures_.find(applied.ProfileName);
  if (outcome.Connected()) {
    if (found == failures_.end()) return {};
    failures_.erase(found);
    // A success reports a change only when the profile had a failure recorded.
    return {true, false};
  }
  std::string text = OutcomeSentence(outcome);
  if (found == failures_.end()) {
    failures_.emplace(applied.ProfileName, std::move(text));
    return {true, true};
  }
  // The same sentence again reports no change.
  if (found->second == text) return {};
  found->second = std::move(text);
  return {true, false};
}

std::string FailedAttempts::FailureText(const std::string& profileName) const {
  const auto found = failures_.find(profileName);
  return found == failures_.end() ? std::string() : found->second;
}
