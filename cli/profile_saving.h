// Storing a profile from the companion as the profile editor does, for
// every command that stores one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "nic/card_session.h"
#include "nic/wlan_api.h"
#include "profiles/profile.h"

// The stored name that `name` would replace: the store compares names
// without regard to ASCII case.
std::optional<std::string> StoredNameLike(const std::vector<std::string>& names,
                                          const std::string& name);

// Saves `profile` as the editor does; the reason when it was not stored.
std::optional<std::string> SaveRefusal(CardSession& card, Profile& profile);
