// The profile editor as the Profile and Site Survey pages open it.
#pragma once

#include <QWidget>

#include "app/model/main_dlg_logic.h"
#include "profiles/profile.h"

// Runs the editor modally on a copy of `profile`; on OK the edited copy
// replaces it and the answer is true.
bool EditProfileModally(MainDlgLogic& main, Profile& profile, bool isNew, QWidget* parent);
