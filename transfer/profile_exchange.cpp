/*
 * Moves profiles between files and the card's store. ReadImportFile fetches raw text,
 * ReadImportedNetworks tells its format by content and yields ImportedNetwork records, and
 * StoreImportedNetwork runs the refusal, mapping, name and key checks before StoreRefusal writes
 * to the card. Names are compared without ASCII case, as the store compares them, and a
 * ProfileNameLock is held from the name lookup to the store. CollectStoredProfiles goes the other
 * way, loading the named or all stored profiles for export.
 */
#include "transfer/profile_exchange.h"

#include <algorithm>
#include <tuple>

#include "nic/interface_records.h"
#include "nic/wlan_api.h"
#include "pages/model/profile_editor_rules.h"
#include "pages/model/profile_rows.h"
#include "platform/ascii_case.h"
#include "profiles/profile_fields.h"
#include "transfer/bounded_read.h"
#include "transfer/keyfile_network.h"
#include "transfer/profile_document.h"
#include "transfer/profile_name_lock.h"
#include "transfer/wpa_supplicant_networks.h"

namespace {

constexpr size_t kMaxProfileNameBytes = 64;

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  // E.g. "field A" and "field B" give "field A, field B"; an empty list gives an empty text.
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

bool LacksItsKey(const Profile& profile) {
  // The security the editor shows decides which key field must be filled, e.g. a WPA-PSK profile
  // with an empty PSKKey lacks its key, while an open one never does.
  switch (ShownSecurityMethod(profile)) {
    case SecurityMethod::kNone:
      return false;
    case SecurityMethod::kWep:
      return profile.DefaultKeys.empty();
    case SecurityMethod::kWpaPsk:
      return profile.PSKKey.empty();
    case SecurityMethod::kWpaEap:
      // A certificate stands for the key with TLS; every other method has a password.
      return profile.EAPType != EapTypeOfItem(kEapItemTls) && profile.WPAPassword.empty();
  }
  return false;
}

// The same network, secured the same way with the same user: a key of one
// holds for the other.
bool SameNetworkAndSecurity(const Profile& a, const Profile& b) {
  // std::tie builds tuples of references so the two profiles compare setting by setting with one
  // ==; the secret fields themselves are left out of the comparison.
  const auto settings = [](const Profile& p) {
    return std::tie(p.SSID, p.NetworkType, p.IsUsePrivacy, p.AuthenMode, p.EncryptionStatus,
                    p.b8021XEnabled, p.bWPAEnabled, p.EAPType, p.EAPPhase2, p.IsAlpha,
                    p.IsUsePassphrase, p.DefaultKeyId, p.WEPPassphraseKeyBit, p.UserName);
  };
  return settings(a) == settings(b);
}

// A file written without keys leaves a secured profile without its key; it
// takes the key of the profile it replaces when that is the same network
// and security, and is refused otherwise: a secured profile is never
// stored without its key. The reason when refused.
std::optional<std::string> TakeStoredKey(CardSession& card,
                                         const std::optional<std::string>& stored,
                                         Profile& profile) {
  // A profile that carries its key keeps it, even when it replaces a stored one.
  if (!LacksItsKey(profile)) return std::nullopt;
  Profile kept;
  if (!stored) return std::string("its key is not in the file (export it with its keys)");
  // The stored profile is loaded under its stored spelling, so an imported name that differs only
  // in case still finds it.
  if (!card.LoadProfile(*stored, kept))
    return "its key is not in the file, and the stored profile \"" + *stored +
           "\" cannot be read for its key";
  if (!SameNetworkAndSecurity(kept, profile))
    return "its key is not in the file, and the stored profile \"" + *stored +
           "\" is another network or security, whose key does not fit";
  // Only empty secret fields are filled from the stored profile; a secret the file did carry is
  // kept.
  for (const ProfileField& field : ProfileFields())
    if (IsSecretField(field.name) && field.text(profile).empty())
      field.text(profile) = field.text(kept);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadImportFile(const std::string& file, std::string& error) {
  // A file named - is read from standard input; both ways stop at kMaxImportFileBytes.
  return file == "-" ? ReadStandardInput(kMaxImportFileBytes, false, error)
                     : ReadRegularFile(file, kMaxImportFileBytes, error);
}

std::optional<std::vector<ImportedNetwork>> ReadImportedNetworks(const std::string& text,
                                                                 const std::string& source,
                                                                 std::string& error) {
  std::optional<std::vector<ImportedNetwork>> networks;
  // Built once per call and shared by every foreign network mapped below.
  const CertificateStores stores;
  const CertificateMatcher matcher(stores);
  // The document test comes first, so any text opening with a brace goes to ReadProfileDocument
  // whatever else it might be.
  if (LooksLikeProfileDocument(text)) {
    networks = ReadProfileDocument(text, error);
  } else if (LooksLikeKeyfile(text)) {
    // A key file holds one network, so success gives a list of one; on failure networks stays
    // empty and the reader sets error.
    if (auto network = ReadKeyfileNetwork(text, source, error))
      networks.emplace({MapForeignNetwork(*network, matcher)});
  } else if (LooksLikeWpaSupplicantConfig(text)) {
    const auto found = ReadWpaSupplicantNetworks(text, error);
    // Success is told by error staying empty, so the caller must pass an empty error.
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
  // Nothing means the whole text was refused and error says why; a returned list may still hold
  // networks that are refused one by one.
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
  // A full store refuses only a new name; one that matches a stored name without regard to case
  // may still replace it. When the names cannot be listed, the count is not checked and the store
  // call decides.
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
  // The content checks run before the lock, so a profile refused for what it holds never waits on
  // another import.
  if (network.refused) return {Kind::kRefused, *network.refused};
  if (!network.unmapped.empty() && !partial)
    return {Kind::kUnmapped, "it could not map " + Joined(network.unmapped)};
  // From the look at the names to the store, no other import comes between.
  const ProfileNameLock lock;
  // Nothing is stored without the lock; it is released when lock leaves scope at any return below.
  if (!lock.held()) return {Kind::kNotStored, "the profile store could not be locked"};
  const std::optional<std::string> stored =
      StoredNameLike(card.ProfileNames().value_or(std::vector<std::string>{}), profile.ProfileName);
  if (stored && !replace)
    return {Kind::kNameTaken, "a profile named \"" + *stored + "\" is stored already"};
  // Importing "HOME" over "Home" stores it as "Home" instead of adding a second name that differs
  // only in case.
  if (stored) profile.ProfileName = *stored;
  if (profile.ProfileName.size() > kMaxProfileNameBytes)
    return {Kind::kRefused, "a profile name has at most 64 bytes"};
  // CheckProfileName is told whether the name is new and which name was last applied; its message
  // is passed on unchanged.
  if (auto message = CheckProfileName(profile.ProfileName, !stored,
                                      card.LastAppliedName().value_or(std::string())))
    return {Kind::kRefused, *message};
  // Runs after the name is settled, because it loads the stored profile under that stored
  // spelling.
  if (auto message = TakeStoredKey(card, stored, profile)) return {Kind::kRefused, *message};
  if (auto refused = StoreRefusal(card, profile)) return {Kind::kNotStored, *refused};
  // The default outcome is kStored with an empty message.
  return {};
}

StoredProfiles CollectStoredProfiles(CardSession& card, const std::vector<std::string>& names) {
  StoredProfiles collected;
  const std::vector<std::string> stored = card.ProfileNames().value_or(std::vector<std::string>{});
  // With no names asked for, every stored name in sorted order; otherwise the given names in their
  // given order, repeats included.
  for (const std::string& name : names.empty() ? SortProfileNames(stored) : names) {
    Profile profile;
    // A failed load is sorted by an exact lookup in the stored names, unlike the case-blind
    // StoredNameLike: listed but unreadable is damaged, not listed is missing.
    if (LoadShownProfile(card, name, profile))
      collected.profiles.push_back(profile);
    else if (std::find(stored.begin(), stored.end(), name) != stored.end())
      collected.damaged.push_back(name);
    else
      collected.missing.push_back(name);
  }
  return collected;
}
