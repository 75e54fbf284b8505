/*
 * Holds a copy of the profile being edited and the facts fixed at opening: whether it is new, the
 * name it was stored under and whether it was the last applied one. TakeName checks and writes the
 * name on OK; ReplacedProfile then looks for a different stored profile the new name would
 * overwrite.
 */
#include "pages/model/profile_editor.h"

#include "pages/model/edited_text.h"
#include "pages/model/profile_editor_rules.h"
#include "platform/ascii_case.h"
#include "platform/visible_text.h"
#include "profiles/profile_fields.h"
#include "transfer/profile_exchange.h"

ProfileEditorModel::ProfileEditorModel(const Profile& profile, bool isNew,
                                       std::optional<std::string> lastAppliedName)
    : profile_(profile),
      openedName_(isNew ? std::string() : profile.ProfileName),
      isNew_(isNew),
      current_(lastAppliedName && *lastAppliedName == profile.ProfileName) {}

bool ProfileEditorModel::NameEditEnabled() const {
  if (current_ && !isNew_) return false;
  return profile_.NetworkType != 0;
}

std::string ProfileEditorModel::ShownName() const { return VisibleText(profile_.ProfileName); }

std::string ProfileEditorModel::Caption(std::string_view dialogCaption) const {
  return std::string(dialogCaption) + " : " + ShownName();
}

std::optional<std::string> ProfileEditorModel::ReplacedProfile(
    const std::vector<std::string>& storedNames) const {
  std::optional<std::string> stored = StoredNameLike(storedNames, profile_.ProfileName);
  // A modified profile matching its own stored name, in any case, replaces nothing: opened as
  // "Home" and renamed "HOME", the match is itself.
  if (!stored || (!isNew_ && EqualsIgnoringAsciiCase(*stored, openedName_))) return std::nullopt;
  return stored;
}

std::string ReplaceStoredProfileQuestion(const std::string& storedName) {
  return "A profile named \"" + VisibleText(storedName) + "\" is stored already.\nReplace it?";
}

std::optional<std::string> ProfileEditorModel::TakeName(
    std::string_view editText, const std::optional<std::string>& lastAppliedName) {
  const std::string name =
      TextFromEdit(editText, profile_.ProfileName, TextFieldBytes("ProfileName"));
  // Without a last applied profile there is no name to collide with; the
  // profile being modified may be the one applied last, even when the
  // automatic connection applied it after the editor opened.
  const bool checkDuplicate = lastAppliedName && (isNew_ || *lastAppliedName != openedName_);
  if (auto message =
          CheckProfileName(name, checkDuplicate, lastAppliedName.value_or(std::string())))
    return message;
  // The name is written only after it passes, so a refused name leaves the working copy unchanged.
  profile_.ProfileName = name;
  return std::nullopt;
}
