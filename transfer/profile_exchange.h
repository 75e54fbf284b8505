// Moving profiles in and out of the card's store, the same way for the
// companion and the Profile page.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "nic/card_session.h"
#include "transfer/imported_network.h"

// Far more than the store's 64 profiles take; a wrong file named by mistake
// (a disk image, a device) is not read without end.
inline constexpr size_t kMaxImportFileBytes = 1 << 20;

// The whole file ("-": standard input) when it holds at most
// kMaxImportFileBytes; nothing, with the reason, otherwise: a symbolic link,
// a FIFO, a device or anything else but a regular file is refused, without
// waiting on it.
std::optional<std::string> ReadImportFile(const std::string& file, std::string& error);

// The networks of a profile document, of wpa_supplicant network blocks or of
// a NetworkManager keyfile, told apart by content; certificates matched
// against the user's stores. Nothing, with the reason, when the text is
// none of them or is broken as a whole.
std::optional<std::vector<ImportedNetwork>> ReadImportedNetworks(const std::string& text,
                                                                 const std::string& source,
                                                                 std::string& error);

// The stored name that `name` would replace: the store compares names
// without regard to ASCII case.
std::optional<std::string> StoredNameLike(const std::vector<std::string>& names,
                                          const std::string& name);

// Stores `profile` under its name as the editor does; the reason, without
// the name, when it was not stored.
std::optional<std::string> StoreRefusal(CardSession& card, Profile& profile);

struct ImportOutcome {
  enum class Kind { kStored, kRefused, kUnmapped, kNameTaken, kNotStored };
  Kind kind = Kind::kStored;
  std::string message;  // why it was not stored
};

// Stores `network` unless something stands in its way: its refusal, what
// did not map (unless `partial`), a stored name (unless `replace`; the
// stored spelling is kept), the editor's name rules or the store itself.
ImportOutcome StoreImportedNetwork(CardSession& card, ImportedNetwork& network, bool replace,
                                   bool partial);

struct StoredProfiles {
  std::vector<Profile> profiles;
  std::vector<std::string> damaged;  // stored, but not readable as profiles
  std::vector<std::string> missing;  // named, but not stored
};

// The stored profiles named, or every stored one (sorted) when `names` is
// empty, read through the normal profile load.
StoredProfiles CollectStoredProfiles(CardSession& card, const std::vector<std::string>& names);
