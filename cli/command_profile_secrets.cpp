// wlan-cli profiles secrets --to-keyring|--to-file: where the stored profiles'
// keys, pre-shared keys and passwords are kept. The library's profile store
// decides and moves them; this asks it through its control exports.
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/session.h"
#include "nic/profile_secrets.h"

namespace {

constexpr const char* kUsage = "wlan-cli profiles secrets [--to-keyring|--to-file]";

// Any value other than the keyring constant is named file.
const char* PlaceName(int place) { return place == RADURU_SECRETS_IN_KEYRING ? "keyring" : "file"; }

}  // namespace

int RunProfileSecrets(CommandContext& context) {
  const bool toKeyring = context.args.Flag("--to-keyring");
  const bool toFile = context.args.Flag("--to-file");
  // Only the two words "profiles secrets" are allowed, with at most one of the two flags; giving
  // neither flag only reports where secrets are kept now.
  if (context.args.Positionals().size() != 2 || (toKeyring && toFile)) {
    context.out.Message(kUsage);
    return kExitUsage;
  }
  if (auto misplaced = context.args.RejectOptionsOutside({"--to-keyring", "--to-file"})) {
    context.out.Message(*misplaced);
    return kExitUsage;
  }
  NicLibrary& library = context.session.library();
  if (!toKeyring && !toFile) {
    // A negative place means the library offers no choice of place, and this is reported as a
    // failure rather than as an answer.
    const int now = library.ProfileSecretPlace();
    if (now < 0) {
      context.out.Message("The adapter library keeps profile secrets only in its own store.");
      return kExitFailed;
    }
    if (context.out.json())
      context.out.Document({{"secrets", PlaceName(now)}});
    else
      context.out.Line(std::string("New profile secrets are kept in ") + SecretPlaceWords(now) +
                       ".");
    return kExitOk;
  }
  const SecretsMove move = MoveProfileSecrets(library, toKeyring);
  // A negative moved count is a failure. DescribeMove words both the failure and the success
  // reports.
  if (move.moved < 0) {
    context.out.Message(DescribeMove(move));
    return kExitFailed;
  }
  // The JSON reports the place that was asked for, together with how many secrets the move
  // reports.
  if (context.out.json())
    context.out.Document(
        {{"secrets", PlaceName(toKeyring ? RADURU_SECRETS_IN_KEYRING : RADURU_SECRETS_IN_FILE)},
         {"moved", move.moved}});
  else
    context.out.Line(DescribeMove(move));
  return kExitOk;
}
