/*
 * Handles the disconnect command: it accepts no options and no words after the command name, asks
 * the card to disassociate, and treats a zero return as the card refusing.
 */
#include "cli/commands.h"
#include "cli/exit_codes.h"

int RunDisconnect(CommandContext& context) {
  Output& out = context.out;
  if (auto message = context.args.RejectOptionsOutside({})) {
    out.Message(*message);
    return kExitUsage;
  }
  if (context.args.Positionals().size() != 1) {
    out.Message("wlan-cli disconnect");
    return kExitUsage;
  }
  if (context.session.card().Disassociate() == 0) {
    out.Message("The card refused to disconnect.");
    return kExitFailed;
  }
  if (out.json())
    out.Document(Json{{"connected", false}});
  else
    out.Line("Disconnected.");
  return kExitOk;
}
