// Which profiles failed to connect, and why: the last failed attempt of each
// profile the card was given, kept until that profile connects. A failure is
// news once: the rotation through the active list retries a failing profile
// every few seconds, and the user hears of it again only after it connected
// and then failed anew.
#pragma once

#include <map>
#include <string>

#include "nic/connection_outcome.h"
#include "profiles/profile.h"

class FailedAttempts {
 public:
  struct Change {
    bool textChanged = false;  // a profile's failure text appeared, changed or went
    bool newFailure = false;   // the profile failed and had not failed since it connected
  };

  // The card's last attempt, made with the last applied profile `applied`.
  // An attempt at another network than the profile's (the card has not
  // started the profile's own yet) and one still running change nothing.
  Change Observe(const Profile& applied, const ConnectionOutcome& outcome);

  // The sentence of the profile's last failure; empty while it has none.
  std::string FailureText(const std::string& profileName) const;

 private:
  std::map<std::string, std::string> failures_;  // sentence by profile name
};
