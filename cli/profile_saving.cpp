#include "cli/profile_saving.h"

#include "cli/terminal_text.h"
#include "platform/ascii_case.h"

std::optional<std::string> StoredNameLike(const std::vector<std::string>& names,
                                          const std::string& name) {
  for (const std::string& stored : names)
    if (EqualsIgnoringAsciiCase(stored, name)) return stored;
  return std::nullopt;
}

std::optional<std::string> SaveRefusal(CardSession& card, Profile& profile) {
  const std::string head = "Profile " + Quoted(profile.ProfileName) + " was not saved: ";
  const auto names = card.ProfileNames();
  if (names && names->size() >= WLAN_PROFILE_NAME_MAX &&
      !StoredNameLike(*names, profile.ProfileName))
    return head + "the adapter keeps at most " + std::to_string(WLAN_PROFILE_NAME_MAX) +
           " profiles; remove one first.";
  if (!card.StoreProfile(profile)) return head + "the adapter library refused to store it.";
  return std::nullopt;
}
