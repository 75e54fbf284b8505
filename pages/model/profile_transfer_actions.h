// The Profile page's "Export...", "Import..." and "Share..." once the page
// has the file or the profile: writing and reading profile files and
// making the QR text, with the page's questions and messages as texts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nic/card_session.h"
#include "transfer/imported_network.h"

// The networks of a file to import, or why there are none.
struct ImportRead {
  std::optional<std::vector<ImportedNetwork>> networks;
  std::string error;
};

// Reads and maps the networks of the file at `path`. It needs no card, and
// takes as long as the file does, so it runs off the window's thread.
ImportRead ReadImport(const std::string& path);

class ProfileTransferActions {
 public:
  using Ask = std::function<bool(const std::string& question)>;

  explicit ProfileTransferActions(CardSession& card) : card_(card) {}

  // Writes every stored profile to `path`, keys and passwords only with
  // `withSecrets`; the message to show.
  std::string Export(const std::string& path, bool withSecrets);

  // Stores the networks ReadImport found in the file at `path`. A network
  // that could not be mapped whole, or whose name is taken, is stored only
  // when `ask` says yes. The report to show, a line a network.
  std::string StoreImport(const std::string& path, ImportRead read, const Ask& ask);

  // The Wi-Fi QR text of stored profile `name`; nothing, with why, for a
  // profile the text cannot carry.
  std::optional<std::string> ShareText(const std::string& name, std::string& why);

 private:
  CardSession& card_;
};

// The question asked before a profile's key is shown as a QR code.
std::string ShareQuestion(const std::string& name);
