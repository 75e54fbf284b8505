// Storing a profile from the companion as the profile editor does, for
// every command that stores one.
#pragma once

#include <optional>
#include <string>

#include "nic/card_session.h"
#include "profiles/profile.h"
#include "transfer/profile_exchange.h"

// Saves `profile` as the editor does; the message when it was not stored.
std::optional<std::string> SaveRefusal(CardSession& card, Profile& profile);
