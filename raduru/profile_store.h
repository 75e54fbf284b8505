// Profile blobs kept by name for one adapter, in the registry store under
// HKEY_CURRENT_USER and the adapter's settings key:
//   <key>\Profiles      one REG_BINARY value per profile, named by the profile
//   <key>\LastApplied   value "Profile": a copy of the blob last saved for an
//                       apply, so it outlives later edits and restarts
//   <key>\ProfileSecrets one REG_SZ value per profile whose secrets the
//                       keyring keeps: the names of those fields, comma-separated
//   <key>\LastApplied   value "Secrets": the same for the last applied copy
//   <key>\Secrets       value "Location": "file" keeps secrets in the registry
//                       file; otherwise they go to the keyring whenever it is open
// A profile's blob is one transaction of the store; its secrets are written to
// the keyring before its marker, and the marker before the blob without them,
// so that a save cut short never leaves a blob that lost its secrets.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "raduru/profile_store_layout.h"
#include "raduru/secret_vault.h"

class RegistryStore;

namespace raduru {

class ProfileStore {
 public:
  // `keyPath` as the caller hands it over ("\Software\...\<adapter>").
  // Null with `error` set when the path is empty or the store cannot be opened.
  // `vault`, possibly null, is where secrets go while it is open.
  static std::unique_ptr<ProfileStore> Open(std::string_view keyPath, ProfileLayout layout,
                                            std::shared_ptr<SecretVault> vault, std::string* error);

  const ProfileLayout& layout() const { return layout_; }

  // Stores `blob` (layout().blobSize bytes) under the name it holds and, with
  // `recordApplied`, also as the last applied profile. Refused, with `fault`
  // set, for an empty name, or a new name once WLAN_PROFILE_NAME_MAX are kept.
  bool Save(ByteSpan blob, bool recordApplied, std::string* fault);
  // Fills `blob` with the stored profile, its secrets fetched from the keyring
  // where the store marks them so. A stored value that is not a blob of this
  // layout's size, or one whose keyring secret is missing or locked away, is
  // reported through `fault` and left untouched: never handed out without its
  // key.
  bool Load(std::string_view name, std::vector<uint8_t>& blob, std::string* fault);
  bool LoadLastApplied(std::vector<uint8_t>& blob, std::string* fault);
  // The names of the stored profiles, at most WLAN_PROFILE_NAME_MAX, in the
  // store's order; damaged ones included, so callers can show them as such
  // (Load refuses them).
  std::vector<std::string> Names();
  bool Remove(std::string_view name);

  enum class SecretPlace { kKeyring, kFile };
  // Keeps new secrets in `place` and moves there every secret already stored
  // (the last applied copy's too); `moved` counts the profiles re-saved. The
  // keyring must be open to move to it, and to move from it the secrets it
  // holds. False with `fault` when that is not so (nothing changes then) or
  // when some profile could not be moved (the others are).
  bool MoveSecrets(SecretPlace place, int* moved, std::string* fault);
  // True for a stored profile that Load refuses only because a secret the
  // store marks as the keyring's is missing there or locked away.
  bool NeedsKey(std::string_view name);
  // Such a profile as stored: the keyring's secrets empty. False for any other.
  bool LoadNeedingKey(std::string_view name, std::vector<uint8_t>& blob, std::string* fault);
  // The stored profiles with a secret in the registry file.
  int CountWithSecretsInFile();
  // Where a new save puts the secrets now: the keyring only while it is open
  // and not declined by a move to the file.
  SecretPlace CurrentSecretPlace();
  // Moves whenever the profiles may read differently than at the last call:
  // a write through this store or any other connection to the file (another
  // program's), or the keyring's state while it keeps some of their secrets.
  // Stamps are unique within the process, so a store opened anew never
  // repeats an earlier store's; only whether the stamp moved means anything.
  uint64_t ChangeStamp();

 private:
  // One kept copy of a profile: the stored one or the last applied one.
  struct Copy {
    std::string key;
    std::string value;
    std::string markerKey;
    std::string markerValue;
    // How the keyring names this copy's secrets: the copy, and the profile's
    // name for a stored copy; the one last applied copy is named by a constant,
    // so that a new one replaces the last one's secrets instead of leaving
    // them behind.
    const char* vaultCopy;
    std::string vaultProfile;
  };
  Copy StoredCopy(std::string_view name) const;
  Copy AppliedCopy() const;
  bool Write(const Copy& copy, ByteSpan blob, std::string* fault);
  bool Fetch(const Copy& copy, std::vector<uint8_t>& blob, std::string* fault);
  bool PrefersFile();
  // Some stored secret, of a profile or the last applied copy, is the keyring's.
  bool KeyringHoldsSome();

  ProfileStore(std::shared_ptr<RegistryStore> registry, const std::string& key,
               ProfileLayout layout, std::shared_ptr<SecretVault> vault);
  bool Read(const std::string& key, std::string_view name, std::vector<uint8_t>& blob,
            std::string* fault);

  std::shared_ptr<RegistryStore> registry_;
  std::string key_;  // the store as the keyring knows it: base folder and key
  std::string profiles_key_;
  std::string applied_key_;
  std::string secret_markers_key_;
  std::string secrets_key_;
  ProfileLayout layout_;
  std::shared_ptr<SecretVault> vault_;

  // What ChangeStamp saw last.
  uint64_t stamp_ = 0;
  uint64_t writes_ = 0;  // through this store, which the file's version does not count
  uint64_t writesSeen_ = 0;
  std::optional<int64_t> versionSeen_;
  bool keyringHoldsSome_ = false;
  VaultState vaultSeen_ = VaultState::kAbsent;
};

}  // namespace raduru
