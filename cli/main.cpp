// wlan-cli: the utility's command-line companion, for scripts and tests.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/output.h"
#include "cli/session.h"
#include "platform/core_dumps.h"
#include "raduru/raduru_control.h"

namespace {

// Printed to standard output for --help, and to standard error after a parse error, a missing
// command or an unknown command.
constexpr const char* kHelp =
    R"(Usage: wlan-cli [--backend virtual|linux] [--scenario FILE] [--adapter N] [--json] COMMAND

Commands:
  adapters                  list the adapters
  status [--samples N]      the Card Status fields; signal and link quality are the
                            means of N one-second samples (default 1). The card
                            is shared: every program (the window too) sees the
                            state the last request left it in
  scan                      scan and list the networks (Site Survey columns)
  scan --channels           how crowded each channel is: networks and their load
                            (signal-weighted; a 2.4 GHz network occupies the two
                            channels on either side of its own), the least
                            crowded of 1, 6 and 11 marked
  profiles list [--names]   list the stored profiles; --names: only their names,
                            one a line, escaped as in every listing ("\\",
                            "\n", "\xNN")
  profiles show NAME        one profile's settings (never its keys or passwords)
  profiles add NAME [--ssid SSID] [--adhoc] [--security METHOD] [security options]
                            store a new profile; a name stored already (in any
                            letter case) needs --replace
  profiles edit NAME [--ssid SSID] [--adhoc|--infrastructure] [--security METHOD]
                     [security options]
                            change a stored profile: what the options name
                            changes, the rest stays (the security only with
                            --security)
  profiles remove NAME      delete a profile (not the one connected now)
  profiles export FILE [NAME...] [--with-secrets]
                            write the profiles named (default: all) to FILE as a
                            JSON document ("-" is standard output); keys and
                            passwords only with --with-secrets. The file is
                            readable by its owner only
  profiles import FILE [--replace] [--partial]
                            store the profiles of an exported document, of a
                            wpa_supplicant configuration's network blocks or of
                            a NetworkManager keyfile ("-" is standard input). A
                            network with settings no profile holds is stored
                            only with --partial; a stored name needs --replace
  profiles secrets [--to-keyring|--to-file]
                            where keys and passwords are kept: the desktop
                            keyring while one runs unlocked, else the registry
                            file; moves every stored one to the place named
  profiles share NAME       the profile as the Wi-Fi QR code phones join with,
                            and its text (WIFI:T:WPA;S:...;P:...;;)
  profiles add [NAME] --from-qr TEXT|- [--replace]
                            store the network of a Wi-Fi QR text, under NAME or
                            its SSID; "-" reads the text from standard input,
                            which keeps its key off the command line
  connect NAME [--timeout S]
                            save and apply the profile, then wait up to S seconds
                            (default 15) for the connection
  connect --ssid SSID [--name NAME] [--replace] [security options] [--timeout S]
                            join a network in one step: a profile with the
                            security the site survey shows for SSID, stored
                            under NAME (default: the SSID), then connect as
                            above. The key or password is read from --psk-file,
                            --key-file or --password-file, or asked for
  disconnect                drop the card's association (a running window's
                            automatic connection may join again)
  radio [on|off]            show or switch the radio
  monitor [--interval S] [--count N] [--csv]
                            a sample of the link every S seconds (default 1):
                            time, signal (dBm and %), link quality, transmit
                            rate, frames sent and received since the previous
                            sample, channel, BSSID and SSID, with roams, drops
                            and reconnections marked; N samples or until
                            Ctrl+C. --csv and --json give one line per sample
  link-log [on|off] [--max-kib N]
                            show or switch whether the window appends each
                            sample of the link to link-history.csv in the base
                            folder (off by default), rotated at N KiB (default
                            10240) keeping one previous file

Security (profiles add and edit):
  --security none|wep|wpa-psk|wpa2-psk|wpa|wpa2
  wep:      --key-format ascii|hex|passphrase  --key-index 1-4
            --key-bits 64|128 (or four, comma-separated)  --key-file FILE
            (the file holds keys 1-4, one per line; in passphrase format the
            passphrase)
  wpa-psk:  --psk-file FILE
  wpa:      --eap tls|peap|ttls  --domain TEXT  --login TEXT  --ca THUMBPRINT
            tls: --cert THUMBPRINT
            peap, ttls: --user NAME  --password-file FILE
            ttls: --inner pap|chap|ms-chap|ms-chapv2
  Secrets are read from the files named ("-" is standard input) or, on a
  terminal, asked for without echo. They are never taken from the command line.

Options:
  --backend virtual|linux   the virtual card or the computer's own wireless
                            adapters (default: the computer's own when it has
                            a station interface and no --scenario is given)
  --scenario FILE           the virtual card's scenario (default: built-in)
  --adapter N               the adapter to use, from 0 (default 0)
  --json                    print listings as JSON

Exit codes:
  0  done
  1  usage error, or a secret could not be read
  2  no adapter library, the scenario did not load, no adapter, or the adapter
     is not usable
  3  the settings were refused (the message says why)
  4  not connected within the timeout
  5  no such profile or certificate
  6  the card refused a request, or a change could not be stored (a full
     profile list, a registry file that is read-only)
)";

// What a command needs before it runs: nothing, an adapter selected with
// --adapter (status reports even without one), or a selected adapter that is
// usable.
enum class Selection { kNone, kReportWithout, kRequired, kUsable };

// One subcommand: the first positional argument it answers to, the function that runs it, and what
// main must establish about the adapter before calling it.
struct Command {
  const char* name;
  int (*run)(CommandContext&);
  Selection selection;
};

// status is the only kReportWithout command, so it runs even when --adapter fails. profiles needs
// a selected adapter but not a usable one. adapters and link-log skip selection entirely.
constexpr Command kCommands[] = {
    {"adapters", RunAdapters, Selection::kNone}, {"status", RunStatus, Selection::kReportWithout},
    {"scan", RunScan, Selection::kUsable},       {"profiles", RunProfiles, Selection::kRequired},
    {"connect", RunConnect, Selection::kUsable}, {"disconnect", RunDisconnect, Selection::kUsable},
    {"radio", RunRadio, Selection::kUsable},     {"monitor", RunMonitor, Selection::kUsable},
    {"link-log", RunLinkLog, Selection::kNone},
};

}  // namespace

// Order of checks: arguments, --help, the command name, --adapter, --backend and --scenario. Each
// of these fails with kExitUsage on standard error before any session exists. Only after that is
// the session opened and the adapter selected, and those failures give kExitNoAdapter.
int main(int argc, char** argv) {
  // Key files and typed keys pass through this process.
  KeepOutOfCoreDumps();
  std::string error;
  // argv[0] is left out; Parse sees only the user's arguments and fills error when it refuses
  // them.
  const auto args = Arguments::Parse(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!args) {
    std::cerr << error << "\n" << kHelp;
    return kExitUsage;
  }
  // --help wins over everything else on the line, including an unknown or missing command.
  if (args->Flag("--help")) {
    std::cout << kHelp;
    return kExitOk;
  }
  // With no command at all, only the help text is printed, with no separate error line.
  if (args->Positionals().empty()) {
    std::cerr << kHelp;
    return kExitUsage;
  }
  const Command* command = nullptr;
  // Names in the table are distinct, so at most one candidate matches.
  for (const Command& candidate : kCommands)
    if (args->Positionals()[0] == candidate.name) command = &candidate;
  if (command == nullptr) {
    std::cerr << "Unknown command " << args->Positionals()[0] << ".\n" << kHelp;
    return kExitUsage;
  }
  // --adapter must parse as a number from 0 to 1000; the default is adapter 0.
  const auto adapter = ParseNumber(args->Value("--adapter").value_or("0"), 0, 1000);
  if (!adapter) {
    std::cerr << "--adapter is an adapter number from 0.\n";
    return kExitUsage;
  }

  const std::optional<std::string> backend = args->Value("--backend");
  // Any --backend value other than the two library names is refused here, before the environment
  // is touched.
  if (backend && *backend != RADURU_BACKEND_VIRTUAL && *backend != RADURU_BACKEND_LINUX) {
    std::cerr << "--backend is virtual or linux.\n";
    return kExitUsage;
  }
  // This compares only when --backend was given, so --scenario with no --backend is passed on to
  // the session.
  if (backend == RADURU_BACKEND_LINUX && args->Value("--scenario")) {
    std::cerr << "--scenario describes the virtual card; it does not go with --backend linux.\n";
    return kExitUsage;
  }
  // Read by the adapter library when it first needs its card.
  if (backend) setenv(RADURU_BACKEND_VARIABLE, backend->c_str(), 1);

  // Output exists only from here on: every earlier error goes straight to std::cerr whatever
  // --json says.
  Output out(args->Flag("--json"), std::cout, std::cerr);
  // Without --scenario an empty path is passed, and Session decides what that means; any open
  // failure is reported with its message as kExitNoAdapter.
  auto session = Session::Open(args->Value("--scenario").value_or(""), &error);
  if (!session) {
    out.Message(error);
    return kExitNoAdapter;
  }
  // selected starts false and stays false for kNone commands, which never try a selection.
  CommandContext context{*session, *args, out};
  if (command->selection != Selection::kNone) {
    // The adapter number was range-checked above, so the cast to int cannot overflow.
    context.selected = session->SelectAdapter(static_cast<int>(*adapter), &error);
    if (!context.selected) {
      out.Message(error);
      // For status the failure message is printed and the command still runs, with
      // context.selected false.
      if (command->selection != Selection::kReportWithout) return kExitNoAdapter;
    } else if (command->selection == Selection::kUsable && !session->IsAdapterUsable()) {
      out.Message(kAdapterNotUsableMessage);
      return kExitNoAdapter;
    }
  }
  // The subcommand's own result becomes the process exit code.
  return command->run(context);
}
