// "profiles add" and "profiles edit": a profile from command-line options,
// put through the profile editor's and the security dialogs' rules with
// their messages. Secrets come from files or a prompt (see secret_input.h).
#pragma once

#include <string>

#include "cli/arguments.h"
#include "nic/card_session.h"
#include "profiles/profile.h"

struct ProfileBuild {
  int exitCode = 0;     // kExitOk, or the code for `message`
  std::string message;  // the editor's or a dialog's text, or a usage message
};

// kNew starts from the adapter's default profile, as the editor does for a
// new profile. kModify starts from `profile` as stored and changes what the
// options name (the network type with --adhoc or --infrastructure; the
// security only with --security), under the editor's rules for a profile it
// modifies. On success `profile` is ready to be saved under `name`.
// kReplace: new settings for a stored profile (add --replace), which the
// name check takes as a change of that profile.
enum class ProfileEdit { kNew, kReplace, kModify };
ProfileBuild BuildProfileFromOptions(const Arguments& args, const std::string& name,
                                     ProfileEdit edit, CardSession& card, Profile& profile);
