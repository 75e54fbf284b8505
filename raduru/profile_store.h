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
// A save writes the whole blob, secrets and all, to the store and is done;
// the keyring's thread then moves the secrets: into the keyring first, then
// the marker and the blob without them in one transaction, and only if no
// later save replaced the blob meanwhile. A save or move cut short leaves
// the secrets in the file, never a blob that lost them.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "raduru/keyring_copy.h"
#include "raduru/profile_store_layout.h"
#include "raduru/secret_vault.h"

class RegistryStore;

namespace raduru {

class ProfileStore {
 public:
  // `keyPath` as the caller hands it over ("\Software\...\<adapter>").
  // Null with `error` set when the path is empty or the store cannot be opened.
  // `keyring`, possibly null, is where secrets go while it is open.
  static std::unique_ptr<ProfileStore> Open(std::string_view keyPath, ProfileLayout layout,
                                            std::shared_ptr<KeyringCopy> keyring,
                                            std::string* error);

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
  struct SecretsMoved {
    bool done = false;
    int moved = 0;      // profiles re-saved
    std::string fault;  // why not, when not done
  };
  // Keeps new secrets in `place` and moves there every secret already stored
  // (the last applied copy's too), on the keyring's thread. The keyring must
  // be open to move to it, and to move from it the secrets it holds. Not
  // done, with the fault, when that is not so (nothing changes then) or when
  // some profile could not be moved (the others are).
  std::future<SecretsMoved> MoveSecrets(SecretPlace place);
  enum class KeyState {
    kWhole,          // Load hands it out
    kNeedsKey,       // a secret the store marks as the keyring's is missing there or locked away
    kAwaitsKeyring,  // the keyring's copy cannot tell yet
    kUnreadable,     // missing or damaged
  };
  KeyState KeyStateOf(std::string_view name);
  // Such a profile, or one that awaits the keyring, as stored: the keyring's
  // secrets empty. False for any other.
  bool LoadNeedingKey(std::string_view name, std::vector<uint8_t>& blob, std::string* fault);
  // The stored profiles with a secret in the registry file.
  int CountWithSecretsInFile();
  // Where a new save puts the secrets now: the keyring only while it is open
  // and not declined by a move to the file.
  SecretPlace CurrentSecretPlace();
  // Moves whenever the profiles may read differently than at the last call:
  // a write through this store or any other connection to the file (another
  // program's), or the keyring's state or items while it keeps some of their
  // secrets.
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
  // On the keyring's thread: the secrets into the keyring, then the marker
  // and the blob without them; with `expected`, only while the stored blob
  // is still that one.
  bool WriteThroughKeyring(const Copy& copy, ByteSpan blob, const std::vector<uint8_t>* expected,
                           std::string* fault);
  void MoveToKeyring(const Copy& copy, const std::vector<uint8_t>& saved);
  SecretsMoved MoveAll(SecretPlace place);
  KeyState Fetch(const Copy& copy, std::vector<uint8_t>& blob, std::string* fault);
  bool PrefersFile();
  // Some stored secret, of a profile or the last applied copy, is the keyring's.
  bool KeyringHoldsSome();

  ProfileStore(std::shared_ptr<RegistryStore> registry, const std::string& key,
               ProfileLayout layout, std::shared_ptr<SecretReader> reader);
  bool Read(const std::string& key, std::string_view name, std::vector<uint8_t>& blob,
            std::string* fault);

  std::shared_ptr<RegistryStore> registry_;
  std::string key_;  // the store as the keyring knows it: base folder and key
  std::string profiles_key_;
  std::string applied_key_;
  std::string secret_markers_key_;
  std::string secrets_key_;
  ProfileLayout layout_;
  // Where secrets are looked up: the keyring's copy for callers, the keyring
  // itself on its thread.
  std::shared_ptr<SecretReader> reader_;
  // Callers' store: the keyring's thread, and the store it writes with.
  std::shared_ptr<KeyringCopy> keyring_;
  std::shared_ptr<ProfileStore> mover_;
  // The store on the keyring's thread: the keyring, written directly.
  std::shared_ptr<SecretVault> vault_;

  // What ChangeStamp saw last.
  uint64_t stamp_ = 0;
  uint64_t writes_ = 0;  // through this store, which the file's version does not count
  uint64_t writesSeen_ = 0;
  std::optional<int64_t> versionSeen_;
  bool keyringHoldsSome_ = false;
  VaultState vaultSeen_ = VaultState::kAbsent;
  uint64_t keyringChangesSeen_ = 0;
};

}  // namespace raduru
