#include "pages/edit_profile.h"

#include "pages/modal_runner.h"
#include "pages/profile_editor.h"

bool EditProfileModally(MainDlgLogic& main, Profile& profile, bool isNew, QWidget* parent) {
  CProfileEditor editor(main, profile, isNew, parent);
  if (Modal().Exec(editor) != QDialog::Accepted) return false;
  profile = editor.profile();
  return true;
}
