// Where the adapter library keeps profile secrets, and moving them: one piece
// for the companion's command and the window's offer, so both move the same
// way and say the same words.
#pragma once

#include <string>

#include "nic/nic_library.h"

struct SecretsMove {
  bool toKeyring = false;
  int moved = -1;      // profiles moved; negative when nothing was
  std::string reason;  // why not, when not
};

SecretsMove MoveProfileSecrets(NicLibrary& library, bool toKeyring);
// "Moved the secrets of 2 profiles to the desktop keyring." or
// "Profile secrets not moved: the keyring is locked; unlock it first."
std::string DescribeMove(const SecretsMove& move);
// Where RADURU_SECRETS_IN_KEYRING or _IN_FILE keeps them, in words.
const char* SecretPlaceWords(int place);
