// The profile editor's rules without the dialog: the working copy, whether it
// is the profile applied last (its name and network type are then fixed),
// the caption, and the name check on OK. The two pages have their own models
// (general_page.h, security_page.h) over the same working copy.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profiles/profile.h"

// The question before a profile replaces another stored one, in the words
// import asks it.
std::string ReplaceStoredProfileQuestion(const std::string& storedName);

class ProfileEditorModel {
 public:
  // `lastAppliedName`: the name of the profile applied last, when it could be
  // read (no manager, or a library that has none, gives nullopt).
  ProfileEditorModel(const Profile& profile, bool isNew,
                     std::optional<std::string> lastAppliedName);

  Profile& profile() { return profile_; }
  const Profile& profile() const { return profile_; }
  bool isNew() const { return isNew_; }
  // The working profile is the one applied last.
  bool current() const { return current_; }

  // The name is fixed for the profile applied last (unless new) and for an
  // ad hoc profile.
  bool NameEditEnabled() const;
  // The name as the edit shows it.
  std::string ShownName() const;
  // "<dialog caption> : <profile name>".
  std::string Caption(std::string_view dialogCaption) const;

  // OK's first steps: the message to show, or nothing when the name was
  // taken into the working profile. `lastAppliedName` is read at OK: the
  // automatic connection may have applied another profile since opening.
  std::optional<std::string> TakeName(std::string_view editText,
                                      const std::optional<std::string>& lastAppliedName);
  // After TakeName: the stored profile, other than the one modified, that
  // storing under the name taken would replace (the store compares names
  // without regard to ASCII case).
  std::optional<std::string> ReplacedProfile(const std::vector<std::string>& storedNames) const;

 private:
  Profile profile_;
  std::string openedName_;  // the stored name of a modified profile
  bool isNew_;
  bool current_;
};
