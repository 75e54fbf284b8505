/*
 * Runs the profile editor modally and copies the edited profile back only when the dialog is
 * accepted.
 */
#include "pages/edit_profile.h"

#include "pages/modal_runner.h"
#include "pages/profile_editor.h"

bool EditProfileModally(CardSession& card, TimerService& timers, Profile& profile, bool isNew,
                        QWidget* parent) {
  CProfileEditor editor(card, timers, profile, isNew, parent);
  if (Modal().Exec(editor) != QDialog::Accepted) return false;
  profile = editor.profile();
  return true;
}
