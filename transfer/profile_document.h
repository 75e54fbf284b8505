// Profiles as a file that moves them between computers: a versioned JSON
// document holding, per profile, every field of the stored record under the
// name of its row and with the value the record holds. Certificates travel
// as their thumbprints. Keys, passphrases and passwords are written only
// when asked for.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "profiles/profile.h"
#include "transfer/imported_network.h"

inline constexpr const char* kProfileDocumentFormat = "wlanutility-profiles";
inline constexpr int kProfileDocumentVersion = 1;
// What one document may hold: far more than the store keeps (64 profiles),
// and bounds on the reading of any text handed in.
inline constexpr size_t kMaxProfileDocumentBytes = 1 << 20;
inline constexpr size_t kMaxDocumentProfiles = 256;

std::string ProfileDocumentText(const std::vector<Profile>& profiles, bool withSecrets);

// True when the text opens as a JSON object, so an import can tell the
// format from the content.
bool LooksLikeProfileDocument(std::string_view text);

// Every profile of the document in its order. A profile's fields not in the
// document keep their defaults; a field the program does not know is
// reported as unmapped; a value out of its range refuses the profile.
// Nothing, with `fault`, when the text is not such a document, comes from
// a later version, or is beyond the bounds above (bytes, profiles, and
// nesting and values of its JSON). Time and memory are linear in the text.
std::optional<std::vector<ImportedNetwork>> ReadProfileDocument(std::string_view text,
                                                                std::string& fault);
