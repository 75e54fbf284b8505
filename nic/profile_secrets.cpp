/*
 * Moves profile secrets between the keyring and the file through the library's control export, and
 * puts the outcome into words.
 */
#include "nic/profile_secrets.h"

#include <array>

SecretsMove MoveProfileSecrets(NicLibrary& library, bool toKeyring) {
  std::array<char, 512> reason{};
  SecretsMove move;
  move.toKeyring = toKeyring;
  move.moved = library.MoveProfileSecrets(toKeyring ? 1 : 0, reason.data(),
                                          static_cast<uint32_t>(reason.size()));
  if (move.moved < 0) {
    // Guards against a reason filling all 512 bytes; a library without the export answers -1 and
    // writes nothing, so the fallback text is used.
    reason.back() = '\0';
    move.reason = reason.front() != '\0' ? reason.data()
                                         : "the adapter library keeps them only in its own store";
  }
  return move;
}

std::string DescribeMove(const SecretsMove& move) {
  if (move.moved < 0) return "Profile secrets not moved: " + move.reason + ".";
  return "Moved the secrets of " + std::to_string(move.moved) + " profiles to " +
         SecretPlaceWords(move.toKeyring ? RADURU_SECRETS_IN_KEYRING : RADURU_SECRETS_IN_FILE) +
         ".";
}

const char* SecretPlaceWords(int place) {
  return place == RADURU_SECRETS_IN_KEYRING ? "the desktop keyring"
                                            : "the registry file (readable by you only)";
}
