/*
 * Turns the Profile page's export, import and share actions into card calls and the texts the page
 * shows. Export collects the stored profiles and writes them in one atomic replace. Import is
 * split in two: ReadImport parses the file without the card, and StoreImport then stores each
 * network through the card, asking the user through the Ask callback when a network maps only in
 * part or its name is taken. ShareText loads one profile and hands it to the QR text builder.
 * Every name or path put in a message passes through VisibleText first.
 */
#include "pages/model/profile_transfer_actions.h"

#include "pages/model/profile_rows.h"
#include "platform/atomic_file.h"
#include "platform/visible_text.h"
#include "transfer/profile_document.h"
#include "transfer/profile_exchange.h"
#include "transfer/wifi_qr.h"

namespace {

// Wraps a name or path in double quotes after VisibleText, so every message shows it the same way.
std::string Quoted(const std::string& text) { return "\"" + VisibleText(text) + "\""; }

}  // namespace

std::string ShareQuestion(const std::string& name) {
  return "Show the key of profile " + Quoted(name) +
         " as a QR code?\nAnyone who sees the code can join the network.";
}

std::string ProfileTransferActions::Export(const std::string& path, bool withSecrets) {
  // Damaged records come back apart from the profiles; they are only listed in the message, never
  // written.
  const StoredProfiles stored = CollectStoredProfiles(card_, {});
  // A failed write returns at once, naming only the path, so no damaged record is reported then.
  if (!ReplaceFileAtomically(path, ProfileDocumentText(stored.profiles, withSecrets)))
    return "The profiles were not exported: " + Quoted(path) + " could not be written.";
  // The noun follows the count: 1 gives "1 profile", while 0 or 3 give "0 profiles" or "3
  // profiles".
  std::string message = "Exported " + std::to_string(stored.profiles.size()) + " profile" +
                        (stored.profiles.size() == 1 ? "" : "s") + " to " + Quoted(path) +
                        (withSecrets ? ", with their keys and passwords (readable by you only)."
                                     : ", without keys and passwords.");
  for (const std::string& name : stored.damaged)
    message += "\nLeft out the damaged record " + Quoted(name) + ".";
  return message;
}

ImportRead ReadImport(const std::string& path) {
  ImportRead read;
  // When no text is read, networks stays unset, and the error left in read.error is what
  // StoreImport shows.
  const auto text = ReadImportFile(path, read.error);
  if (text) read.networks = ReadImportedNetworks(*text, path, read.error);
  return read;
}

std::string ProfileTransferActions::StoreImport(const std::string& path, ImportRead read,
                                                const Ask& ask) {
  auto& networks = read.networks;
  // An unset list means reading or mapping failed; an empty one means the file was read but held
  // no networks.
  if (!networks) return Quoted(path) + " was not imported: " + VisibleText(read.error) + ".";
  if (networks->empty()) return Quoted(path) + " holds no networks.";
  std::string report;
  for (ImportedNetwork& network : *networks) {
    bool partial = false;
    bool replace = false;
    ImportOutcome outcome;
    // Each pass retries the store with one more permission. A partial store is offered at most
    // once and a replace at most once, so there are at most three stores. Example: unmapped and
    // yes sets partial; name taken and yes sets replace; the third store succeeds.
    while (true) {
      outcome = StoreImportedNetwork(card_, network, replace, partial);
      const std::string name = Quoted(network.profile.ProfileName);
      if (outcome.kind == ImportOutcome::Kind::kUnmapped && !partial &&
          ask(name + ": " + outcome.message + ".\nStore it without them?")) {
        partial = true;
      } else if (outcome.kind == ImportOutcome::Kind::kNameTaken && !replace &&
                 ask(name + ": " + outcome.message + ".\nReplace it?")) {
        replace = true;
      } else {
        break;
      }
    }
    // One line per network, joined by newlines; a failure names network.source rather than the
    // profile name.
    report += (report.empty() ? "" : "\n") +
              (outcome.kind == ImportOutcome::Kind::kStored
                   ? "Imported " + Quoted(network.profile.ProfileName) + "."
                   : "Not imported: " + VisibleText(network.source) + ": " +
                         VisibleText(outcome.message) + ".");
  }
  return report;
}

std::optional<std::string> ProfileTransferActions::ShareText(const std::string& name,
                                                             std::string& why) {
  Profile profile;
  // A profile that cannot be loaded gets its own reason; any other reason comes from WifiQrText
  // through why.
  if (!LoadShownProfile(card_, name, profile)) {
    why = "it cannot be read";
    return std::nullopt;
  }
  return WifiQrText(profile, why);
}
