/*
 * Runs the four commands that move profiles between computers and tools. Export gathers stored
 * profiles, renders them as one document with or without secrets, and writes it through
 * ReplaceFileAtomically or to standard output. Import and add --from-qr both turn foreign input
 * into ImportedNetwork entries and hand them to StoreNetworks. StoreNetworks stores each entry,
 * reports it as a line or in one JSON array, and folds the outcomes into one exit code. Share
 * renders one stored profile as Wi-Fi QR text and a terminal QR code.
 */
#include "cli/profile_transfer.h"

#include <algorithm>
#include <iostream>

#include "cli/exit_codes.h"
#include "cli/terminal_text.h"
#include "pages/model/profile_rows.h"
#include "platform/atomic_file.h"
#include "transfer/bounded_read.h"
#include "transfer/profile_document.h"
#include "transfer/profile_exchange.h"
#include "transfer/qr_code.h"
#include "transfer/wifi_qr.h"

namespace {

// Prints the message and gives kExitUsage, the code for a command line that cannot be run as
// written.
int Usage(Output& out, const std::string& message) {
  out.Message(message);
  return kExitUsage;
}

// A comma-separated list: {"a", "b", "c"} gives "a, b, c", and an empty vector gives an empty
// string.
std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

// What the command line can do about a network that was not stored.
std::string Hint(ImportOutcome::Kind kind) {
  // Only outcomes that an option can change get a hint; kStored, kRefused and kNotStored get none,
  // and Sentence then adds just the full stop.
  switch (kind) {
    case ImportOutcome::Kind::kUnmapped:
      return " (give --partial to store it without them)";
    case ImportOutcome::Kind::kNameTaken:
      return " (give --replace)";
    case ImportOutcome::Kind::kStored:
    case ImportOutcome::Kind::kRefused:
    case ImportOutcome::Kind::kNotStored:
      break;
  }
  return "";
}

// `text` ended with a full stop, unless it ends with its own (the editor's
// messages, such as "Duplicated Profile.", do).
std::string Sentence(const std::string& text) {
  // For example, a message plus the name-taken hint gives "... (give --replace)." with the stop
  // added, while "Duplicated Profile." is left as it is; an empty text becomes ".".
  return !text.empty() && (text.back() == '.' || text.back() == '!') ? text : text + ".";
}

// Stores each network and reports it; the exit code for the whole.
int StoreNetworks(CommandContext& context, std::vector<ImportedNetwork>& networks) {
  // Both flags apply alike to every network in the list.
  const bool replace = context.args.Flag("--replace");
  const bool partial = context.args.Flag("--partial");
  // A kNotStored outcome assigns kExitFailed outright, replacing any earlier code. Any other
  // unstored outcome raises the code to at least kExitInvalid through max. Stored networks leave
  // the code as it is, so all stored gives kExitOk.
  int exitCode = kExitOk;
  Json report = Json::array();
  for (ImportedNetwork& network : networks) {
    const ImportOutcome outcome =
        StoreImportedNetwork(context.session.card(), network, replace, partial);
    const bool stored = outcome.kind == ImportOutcome::Kind::kStored;
    const std::string name = network.profile.ProfileName;
    if (outcome.kind == ImportOutcome::Kind::kNotStored)
      exitCode = kExitFailed;
    else if (!stored)
      exitCode = std::max(exitCode, kExitInvalid);
    // Each network gets a JSON entry; "reason" is added only when it was not stored, and "without"
    // only when it was stored with unmapped items left out.
    Json entry{{"source", network.source}, {"name", name}, {"imported", stored}};
    if (!stored) entry["reason"] = outcome.message;
    if (stored && !network.unmapped.empty()) entry["without"] = network.unmapped;
    report.push_back(entry);
    // In JSON mode nothing is printed per network; the whole array goes out once after the loop,
    // even when it is empty.
    if (context.out.json()) continue;
    // The source and the outcome messages pass through TerminalText, because they come from the
    // input and may hold control bytes.
    if (stored)
      context.out.Line(
          "Imported " + Quoted(name) + " from " + TerminalText(network.source) +
          (network.unmapped.empty() ? "" : ", without " + TerminalText(Joined(network.unmapped))) +
          ".");
    else
      context.out.Message("Not imported: " + TerminalText(network.source) + ": " +
                          Sentence(TerminalText(outcome.message) + Hint(outcome.kind)));
  }
  if (context.out.json()) context.out.Document(report);
  return exitCode;
}

// True when the foreign network holds any secret: a pre-shared key, a WEP passphrase, a password,
// or any filled WEP key slot.
bool CarriesKey(const ForeignNetwork& network) {
  return network.psk || network.wepPassphrase || network.password ||
         std::any_of(network.wepKeys.begin(), network.wepKeys.end(),
                     [](const auto& key) { return key.has_value(); });
}

}  // namespace

int RunProfilesExport(CommandContext& context) {
  if (auto message = context.args.RejectOptionsOutside({"--with-secrets"}))
    return Usage(context.out, *message);
  // Positionals include the two command words, so words[2] is FILE and the names start at
  // words[3].
  const auto& words = context.args.Positionals();
  if (words.size() < 3)
    return Usage(context.out, "wlan-cli profiles export FILE [NAME...] [--with-secrets]");
  const std::string& file = words[2];
  const bool withSecrets = context.args.Flag("--with-secrets");
  CardSession& card = context.session.card();
  // A listing failure ends the run here, before any names are looked up, so it is not reported as
  // missing profiles.
  if (!card.ProfileNames()) {
    context.out.Message("The adapter library did not list the profiles.");
    return kExitFailed;
  }
  const StoredProfiles stored =
      CollectStoredProfiles(card, std::vector<std::string>(words.begin() + 3, words.end()));
  // The loop returns on its first pass: the first missing name is reported and the export stops
  // with kExitNotFound.
  for (const std::string& name : stored.missing) {
    context.out.Message("No profile named " + Quoted(name) + ".");
    return kExitNotFound;
  }
  // Named, a damaged record stops the export; among all, it is left out.
  for (const std::string& name : stored.damaged) {
    // words.size() == 3 means no names were given. Then each damaged record is only reported and
    // left out, while with names the first damaged one ends the run with kExitFailed.
    context.out.Message(words.size() == 3 ? "Left out the damaged record " + Quoted(name) + "."
                                          : "The stored profile " + Quoted(name) + " is damaged.");
    if (words.size() > 3) return kExitFailed;
  }
  const std::vector<Profile>& profiles = stored.profiles;
  const std::string text = ProfileDocumentText(profiles, withSecrets);
  // "-" sends the document to standard output; any other name is written through
  // ReplaceFileAtomically.
  if (file == "-") {
    std::cout << text;
  } else if (!ReplaceFileAtomically(file, text)) {
    context.out.Message("The profiles were not exported: " + Quoted(file) +
                        " could not be written.");
    return kExitFailed;
  }
  Json exported = Json::array();
  for (const Profile& profile : profiles) exported.push_back(profile.ProfileName);
  // After writing to standard output no summary follows, in text or JSON, so that stream holds
  // only the document.
  if (file == "-") return kExitOk;
  if (context.out.json())
    context.out.Document({{"file", file}, {"withSecrets", withSecrets}, {"exported", exported}});
  else
    context.out.Line("Exported " + std::to_string(profiles.size()) + " profile" +
                     (profiles.size() == 1 ? "" : "s") + " to " + Quoted(file) +
                     (withSecrets ? ", with their keys and passwords (readable by you only)."
                                  : ", without keys and passwords."));
  return kExitOk;
}

int RunProfilesImport(CommandContext& context) {
  if (auto message = context.args.RejectOptionsOutside({"--replace", "--partial"}))
    return Usage(context.out, *message);
  const auto& words = context.args.Positionals();
  // Exactly one FILE is taken: the positionals must be the two command words and FILE.
  if (words.size() != 3)
    return Usage(context.out, "wlan-cli profiles import FILE [--replace] [--partial]");
  std::string error;
  const auto text = ReadImportFile(words[2], error);
  // A file that cannot be read is a usage error, while one that reads but does not parse gives
  // kExitInvalid.
  if (!text)
    return Usage(context.out, Quoted(words[2]) + " was not imported: " + TerminalText(error) + ".");
  auto networks = ReadImportedNetworks(*text, words[2], error);
  if (!networks) {
    context.out.Message(Quoted(words[2]) + " was not imported: " + TerminalText(error) + ".");
    return kExitInvalid;
  }
  // An empty file is reported but is not an error: StoreNetworks then stores nothing, returns
  // kExitOk and, in JSON mode, prints an empty array.
  if (networks->empty()) context.out.Message(Quoted(words[2]) + " holds no networks.");
  return StoreNetworks(context, *networks);
}

int RunProfilesShare(CommandContext& context) {
  if (auto message = context.args.RejectOptionsOutside({})) return Usage(context.out, *message);
  const auto& words = context.args.Positionals();
  if (words.size() != 3) return Usage(context.out, "wlan-cli profiles share NAME");
  Profile profile;
  // Any failure of LoadShownProfile is reported as a missing name.
  if (!LoadShownProfile(context.session.card(), words[2], profile)) {
    context.out.Message("No profile named " + Quoted(words[2]) + ".");
    return kExitNotFound;
  }
  std::string why;
  // Both checks below end with kExitInvalid: first a profile that WifiQrText cannot express, then
  // text too long for EncodeQrCode.
  const auto text = WifiQrText(profile, why);
  if (!text) {
    context.out.Message("Profile " + Quoted(words[2]) + " cannot be shared: " + why + ".");
    return kExitInvalid;
  }
  const auto code = EncodeQrCode(*text);
  if (!code) {
    context.out.Message("Profile " + Quoted(words[2]) + " does not fit a QR code.");
    return kExitInvalid;
  }
  // JSON mode gives only the QR text, not the rendered code.
  if (context.out.json()) {
    context.out.Document({{"text", *text}});
    return kExitOk;
  }
  // Piped, the text as it is, so that it reads back; on a terminal escaped,
  // as an SSID may hold control bytes.
  std::cout << QrCodeTerminalText(*code) << ForStandardOutput(*text) << "\n";
  return kExitOk;
}

int RunProfilesAddFromQr(CommandContext& context) {
  if (auto message = context.args.RejectOptionsOutside({"--from-qr", "--replace", "--partial"}))
    return Usage(context.out, *message);
  const auto& words = context.args.Positionals();
  // At most one NAME is allowed; with none, the name chosen by MapForeignNetwork is kept.
  if (words.size() > 3)
    return Usage(context.out, "wlan-cli profiles add [NAME] --from-qr TEXT|- [--replace]");
  std::string text = *context.args.Value("--from-qr");
  // "-" keeps the key off the command line, where other users could read it.
  if (text == "-") {
    std::string error;
    // Reads at most kMaxWifiQrTextBytes from standard input; a failed read and an empty line are
    // both usage errors.
    auto line = ReadStandardInput(kMaxWifiQrTextBytes, true, error);
    if (!line)
      return Usage(context.out, "The QR text on standard input was not read: " + error + ".");
    if (line->empty()) return Usage(context.out, "No QR text on standard input.");
    text = std::move(*line);
  }
  // A trailing carriage return is dropped, so that CRLF text parses like LF text.
  if (!text.empty() && text.back() == '\r') text.pop_back();
  std::string why;
  const auto network = ReadWifiQrText(text, why);
  if (!network) return Usage(context.out, "Not a Wi-Fi QR text: " + TerminalText(why) + ".");
  // Keys never come from the command line: every user can read it.
  if (*context.args.Value("--from-qr") != "-" && CarriesKey(*network))
    return Usage(context.out,
                 "The QR text holds a key, which is not taken from the command line: give "
                 "--from-qr - and the text on standard input.");
  // The single network is mapped with a matcher over the certificate stores, then stored and
  // reported as an import would be.
  std::vector<ImportedNetwork> networks = {
      MapForeignNetwork(*network, CertificateMatcher(CertificateStores()))};
  // A NAME given on the command line replaces the mapped name before StoreImportedNetwork checks
  // it.
  if (words.size() == 3) networks[0].profile.ProfileName = words[2];
  return StoreNetworks(context, networks);
}
