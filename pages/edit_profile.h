// The profile editor as the Profile and Site Survey pages open it.
#pragma once

#include <QWidget>

#include "nic/card_session.h"
#include "platform/timer_service.h"
#include "profiles/profile.h"

// Runs the editor modally on a copy of `profile`; on OK the edited copy
// replaces it and the answer is true.
bool EditProfileModally(CardSession& card, TimerService& timers, Profile& profile, bool isNew,
                        QWidget* parent);
