#include "cli/profile_transfer.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "cli/exit_codes.h"
#include "cli/profile_saving.h"
#include "cli/terminal_text.h"
#include "pages/model/profile_editor_rules.h"
#include "pages/model/profile_rows.h"
#include "platform/atomic_file.h"
#include "transfer/keyfile_network.h"
#include "transfer/profile_document.h"
#include "transfer/qr_code.h"
#include "transfer/wifi_qr.h"
#include "transfer/wpa_supplicant_networks.h"

namespace {

// Far more than 64 profiles take; a wrong file named by mistake (a disk
// image, a device) is not read without end.
constexpr std::streamsize kMaxImportBytes = 1 << 20;
constexpr size_t kMaxProfileNameBytes = 64;

int Usage(Output& out, const std::string& message) {
  out.Message(message);
  return kExitUsage;
}

// The whole file, or standard input for "-".
std::optional<std::string> ReadImportFile(const std::string& file, std::string& error) {
  std::ifstream opened;
  if (file != "-") opened.open(file, std::ios::binary);
  std::istream& stream = file == "-" ? std::cin : opened;
  if (file != "-" && !opened.is_open()) {
    error = "Cannot read " + Quoted(file) + ".";
    return std::nullopt;
  }
  std::string text(static_cast<size_t>(kMaxImportBytes) + 1, '\0');
  stream.read(text.data(), kMaxImportBytes + 1);
  if (stream.bad()) {
    error = "Cannot read " + Quoted(file) + ".";
    return std::nullopt;
  }
  text.resize(static_cast<size_t>(stream.gcount()));
  if (text.size() > static_cast<size_t>(kMaxImportBytes)) {
    error = Quoted(file) + " is larger than " + std::to_string(kMaxImportBytes) +
            " bytes; it is not a file of profiles.";
    return std::nullopt;
  }
  return text;
}

// The networks of a file in any of the formats read, told apart by content.
std::optional<std::vector<ImportedNetwork>> ReadNetworks(const std::string& text,
                                                         const std::string& file,
                                                         std::string& error) {
  std::string fault;
  std::optional<std::vector<ImportedNetwork>> networks;
  const CertificateStores stores;
  const CertificateMatcher matcher(stores);
  if (LooksLikeProfileDocument(text)) {
    networks = ReadProfileDocument(text, fault);
  } else if (LooksLikeKeyfile(text)) {
    if (auto network = ReadKeyfileNetwork(text, file, fault))
      networks.emplace({MapForeignNetwork(*network, matcher)});
  } else if (LooksLikeWpaSupplicantConfig(text)) {
    const auto found = ReadWpaSupplicantNetworks(text, fault);
    if (fault.empty()) {
      networks.emplace();
      for (const ForeignNetwork& network : found)
        networks->push_back(MapForeignNetwork(network, matcher));
    }
  } else {
    fault =
        "it is neither a profile document, a wpa_supplicant configuration nor a NetworkManager "
        "keyfile";
  }
  if (!networks) error = Quoted(file) + " was not imported: " + fault + ".";
  return networks;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

// The outcome of storing one network.
struct Stored {
  bool stored = false;
  bool failed = false;  // the library refused: not a question of the settings
  std::string message;
};

// Stores `network` under its name when nothing stands in the way.
Stored StoreNetwork(CardSession& card, ImportedNetwork& network, bool replace, bool partial) {
  Profile& profile = network.profile;
  if (network.refused) return {false, false, *network.refused};
  if (!network.unmapped.empty() && !partial)
    return {false, false,
            "it could not map " + Joined(network.unmapped) +
                " (give --partial to store it without them)"};
  const std::vector<std::string> names = card.ProfileNames().value_or(std::vector<std::string>{});
  const std::optional<std::string> stored = StoredNameLike(names, profile.ProfileName);
  if (stored && !replace)
    return {false, false,
            "a profile named " + Quoted(*stored) + " is stored already (give --replace)"};
  if (stored) profile.ProfileName = *stored;
  if (profile.ProfileName.size() > kMaxProfileNameBytes)
    return {false, false, "a profile name has at most 64 bytes"};
  const std::optional<Profile> lastApplied = card.LastAppliedProfile();
  if (auto message = CheckProfileName(profile.ProfileName, !stored,
                                      lastApplied ? lastApplied->ProfileName : std::string()))
    return {false, false, *message};
  if (auto refused = SaveRefusal(card, profile)) return {false, true, *refused};
  return {true, false, ""};
}

// Stores each network and reports it; the exit code for the whole.
int StoreNetworks(CommandContext& context, std::vector<ImportedNetwork>& networks) {
  const bool replace = context.args.Flag("--replace");
  const bool partial = context.args.Flag("--partial");
  int exitCode = kExitOk;
  Json report = Json::array();
  for (ImportedNetwork& network : networks) {
    const Stored outcome = StoreNetwork(context.session.card(), network, replace, partial);
    const std::string name = network.profile.ProfileName;
    if (!outcome.stored) exitCode = outcome.failed ? kExitFailed : std::max(exitCode, kExitInvalid);
    Json entry{{"source", network.source}, {"name", name}, {"imported", outcome.stored}};
    if (!outcome.stored) entry["reason"] = outcome.message;
    if (outcome.stored && !network.unmapped.empty()) entry["without"] = network.unmapped;
    report.push_back(entry);
    if (context.out.json()) continue;
    if (outcome.stored)
      context.out.Line("Imported " + Quoted(name) + " from " + TerminalText(network.source) +
                       (network.unmapped.empty() ? "" : ", without " + Joined(network.unmapped)) +
                       ".");
    else
      context.out.Message("Not imported: " + TerminalText(network.source) + ": " +
                          TerminalText(outcome.message) + ".");
  }
  if (context.out.json()) context.out.Document(report);
  return exitCode;
}

}  // namespace

int RunProfilesExport(CommandContext& context) {
  if (auto message = context.args.RejectOptionsOutside({"--with-secrets"}))
    return Usage(context.out, *message);
  const auto& words = context.args.Positionals();
  if (words.size() < 3)
    return Usage(context.out, "wlan-cli profiles export FILE [NAME...] [--with-secrets]");
  const std::string& file = words[2];
  const bool withSecrets = context.args.Flag("--with-secrets");
  CardSession& card = context.session.card();
  const std::optional<std::vector<std::string>> listed = card.ProfileNames();
  if (!listed) {
    context.out.Message("The adapter library did not list the profiles.");
    return kExitFailed;
  }
  const std::vector<std::string>& names = *listed;
  const bool everything = words.size() == 3;
  const std::vector<std::string> chosen =
      everything ? SortProfileNames(names)
                 : std::vector<std::string>(words.begin() + 3, words.end());

  std::vector<Profile> profiles;
  for (const std::string& name : chosen) {
    Profile profile;
    if (LoadShownProfile(card, name, profile)) {
      profiles.push_back(profile);
    } else if (everything) {
      context.out.Message("Left out the damaged record " + Quoted(name) + ".");
    } else {
      const bool known = std::find(names.begin(), names.end(), name) != names.end();
      context.out.Message(known ? "The stored profile " + Quoted(name) + " is damaged."
                                : "No profile named " + Quoted(name) + ".");
      return known ? kExitFailed : kExitNotFound;
    }
  }

  const std::string text = ProfileDocumentText(profiles, withSecrets);
  if (file == "-") {
    std::cout << text;
  } else if (!ReplaceFileAtomically(file, text)) {
    context.out.Message("The profiles were not exported: " + Quoted(file) +
                        " could not be written.");
    return kExitFailed;
  }
  Json exported = Json::array();
  for (const Profile& profile : profiles) exported.push_back(profile.ProfileName);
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
  if (words.size() != 3)
    return Usage(context.out, "wlan-cli profiles import FILE [--replace] [--partial]");
  std::string error;
  const auto text = ReadImportFile(words[2], error);
  if (!text) return Usage(context.out, error);
  auto networks = ReadNetworks(*text, words[2], error);
  if (!networks) {
    context.out.Message(error);
    return kExitInvalid;
  }
  if (networks->empty()) context.out.Message(Quoted(words[2]) + " holds no networks.");
  return StoreNetworks(context, *networks);
}

int RunProfilesShare(CommandContext& context) {
  if (auto message = context.args.RejectOptionsOutside({})) return Usage(context.out, *message);
  const auto& words = context.args.Positionals();
  if (words.size() != 3) return Usage(context.out, "wlan-cli profiles share NAME");
  Profile profile;
  if (!LoadShownProfile(context.session.card(), words[2], profile)) {
    context.out.Message("No profile named " + Quoted(words[2]) + ".");
    return kExitNotFound;
  }
  std::string why;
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
  if (context.out.json()) {
    context.out.Document({{"text", *text}});
    return kExitOk;
  }
  // The text as it is: escaped for a terminal, it would no longer read back.
  std::cout << QrCodeTerminalText(*code) << *text << "\n";
  return kExitOk;
}

int RunProfilesAddFromQr(CommandContext& context) {
  if (auto message = context.args.RejectOptionsOutside({"--from-qr", "--replace", "--partial"}))
    return Usage(context.out, *message);
  const auto& words = context.args.Positionals();
  if (words.size() > 3)
    return Usage(context.out, "wlan-cli profiles add [NAME] --from-qr TEXT|- [--replace]");
  std::string text = *context.args.Value("--from-qr");
  // "-" keeps the key off the command line, where other users could read it.
  if (text == "-" && !std::getline(std::cin, text))
    return Usage(context.out, "No QR text on standard input.");
  if (!text.empty() && text.back() == '\r') text.pop_back();
  std::string why;
  const auto network = ReadWifiQrText(text, why);
  if (!network) return Usage(context.out, "Not a Wi-Fi QR text: " + why + ".");
  std::vector<ImportedNetwork> networks = {
      MapForeignNetwork(*network, CertificateMatcher(CertificateStores()))};
  if (words.size() == 3) networks[0].profile.ProfileName = words[2];
  return StoreNetworks(context, networks);
}
