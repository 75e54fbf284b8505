#include "transfer/profile_exchange.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include "nic/wlan_api.h"
#include "pages/model/profile_editor_rules.h"
#include "pages/model/profile_rows.h"
#include "platform/ascii_case.h"
#include "transfer/keyfile_network.h"
#include "transfer/profile_document.h"
#include "transfer/wpa_supplicant_networks.h"

namespace {

constexpr size_t kMaxProfileNameBytes = 64;

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

}  // namespace

std::optional<std::string> ReadImportFile(const std::string& file, std::string& error) {
  std::ifstream opened;
  if (file != "-") opened.open(file, std::ios::binary);
  std::istream& stream = file == "-" ? std::cin : opened;
  if (file != "-" && !opened.is_open()) {
    error = "cannot read it";
    return std::nullopt;
  }
  std::string text(kMaxImportFileBytes + 1, '\0');
  stream.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (stream.bad()) {
    error = "cannot read it";
    return std::nullopt;
  }
  text.resize(static_cast<size_t>(stream.gcount()));
  if (text.size() > kMaxImportFileBytes) {
    error = "it is larger than " + std::to_string(kMaxImportFileBytes) +
            " bytes, too large for a file of profiles";
    return std::nullopt;
  }
  return text;
}

std::optional<std::vector<ImportedNetwork>> ReadImportedNetworks(const std::string& text,
                                                                 const std::string& source,
                                                                 std::string& error) {
  std::optional<std::vector<ImportedNetwork>> networks;
  const CertificateStores stores;
  const CertificateMatcher matcher(stores);
  if (LooksLikeProfileDocument(text)) {
    networks = ReadProfileDocument(text, error);
  } else if (LooksLikeKeyfile(text)) {
    if (auto network = ReadKeyfileNetwork(text, source, error))
      networks.emplace({MapForeignNetwork(*network, matcher)});
  } else if (LooksLikeWpaSupplicantConfig(text)) {
    const auto found = ReadWpaSupplicantNetworks(text, error);
    if (error.empty()) {
      networks.emplace();
      for (const ForeignNetwork& network : found)
        networks->push_back(MapForeignNetwork(network, matcher));
    }
  } else {
    error =
        "it is neither a profile document, a wpa_supplicant configuration nor a NetworkManager "
        "keyfile";
  }
  return networks;
}

std::optional<std::string> StoredNameLike(const std::vector<std::string>& names,
                                          const std::string& name) {
  for (const std::string& stored : names)
    if (EqualsIgnoringAsciiCase(stored, name)) return stored;
  return std::nullopt;
}

std::optional<std::string> StoreRefusal(CardSession& card, Profile& profile) {
  const auto names = card.ProfileNames();
  if (names && names->size() >= WLAN_PROFILE_NAME_MAX &&
      !StoredNameLike(*names, profile.ProfileName))
    return "the adapter keeps at most " + std::to_string(WLAN_PROFILE_NAME_MAX) +
           " profiles; remove one first";
  if (!card.StoreProfile(profile)) return std::string("the adapter library refused to store it");
  return std::nullopt;
}

ImportOutcome StoreImportedNetwork(CardSession& card, ImportedNetwork& network, bool replace,
                                   bool partial) {
  using Kind = ImportOutcome::Kind;
  Profile& profile = network.profile;
  if (network.refused) return {Kind::kRefused, *network.refused};
  if (!network.unmapped.empty() && !partial)
    return {Kind::kUnmapped, "it could not map " + Joined(network.unmapped)};
  const std::optional<std::string> stored =
      StoredNameLike(card.ProfileNames().value_or(std::vector<std::string>{}), profile.ProfileName);
  if (stored && !replace)
    return {Kind::kNameTaken, "a profile named \"" + *stored + "\" is stored already"};
  if (stored) profile.ProfileName = *stored;
  if (profile.ProfileName.size() > kMaxProfileNameBytes)
    return {Kind::kRefused, "a profile name has at most 64 bytes"};
  if (auto message = CheckProfileName(profile.ProfileName, !stored,
                                      card.LastAppliedName().value_or(std::string())))
    return {Kind::kRefused, *message};
  if (auto refused = StoreRefusal(card, profile)) return {Kind::kNotStored, *refused};
  return {};
}

StoredProfiles CollectStoredProfiles(CardSession& card, const std::vector<std::string>& names) {
  StoredProfiles collected;
  const std::vector<std::string> stored = card.ProfileNames().value_or(std::vector<std::string>{});
  for (const std::string& name : names.empty() ? SortProfileNames(stored) : names) {
    Profile profile;
    if (LoadShownProfile(card, name, profile))
      collected.profiles.push_back(profile);
    else if (std::find(stored.begin(), stored.end(), name) != stored.end())
      collected.damaged.push_back(name);
    else
      collected.missing.push_back(name);
  }
  return collected;
}
