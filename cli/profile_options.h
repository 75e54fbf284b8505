// "profiles add": a new profile from command-line options, put through the
// profile editor's and the security dialogs' rules with their messages.
// Secrets come from files or a prompt (see secret_input.h).
#pragma once

#include <string>

#include "cli/arguments.h"
#include "nic/nic_manager.h"
#include "profiles/profile.h"

struct ProfileBuild {
  int exitCode = 0;     // kExitOk, or the code for `message`
  std::string message;  // the editor's or a dialog's text, or a usage message
};

// Starts from the adapter's default profile. On success `profile` is ready
// to be saved under `name`.
ProfileBuild BuildProfileFromOptions(const Arguments& args, const std::string& name,
                                     CUINICManager& manager, Profile& profile);
