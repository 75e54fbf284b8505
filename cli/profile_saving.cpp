/*
 * Wraps the reason StoreRefusal gives in a sentence naming the profile; an empty result means the
 * profile was stored.
 */
#include "cli/profile_saving.h"

#include "cli/terminal_text.h"

std::optional<std::string> SaveRefusal(CardSession& card, Profile& profile) {
  if (auto refused = StoreRefusal(card, profile))
    return "Profile " + Quoted(profile.ProfileName) + " was not saved: " + *refused + ".";
  return std::nullopt;
}
