/*
 * Keeps wireless profiles as fixed-size blobs in a per-user registry store: one value per profile
 * name, plus a last-applied copy. Their secret fields can be kept in a keyring instead. A save
 * writes the whole blob, secrets included, in one transaction, then posts a move to the keyring's
 * thread. There a second store, with its own registry connection, stores each non-empty secret in
 * the keyring, zeroes it in the file and records the moved field names in a marker value. Fetch
 * reverses this by filling each marked field from the keyring. ChangeStamp lets readers notice
 * changes, and MoveSecrets re-saves every profile after the preferred place changes.
 */
#include "raduru/profile_store.h"

#include <algorithm>
#include <atomic>

#include "nic/wlan_api.h"
#include "platform/base_folder.h"
#include "platform/registry_store.h"
#include "raduru/wiped_secret.h"

namespace raduru {
namespace {

// Value names under the LastApplied key: the applied blob, and its marker of fields held in the
// keyring.
constexpr const char* kAppliedValue = "Profile";
constexpr const char* kAppliedSecretsValue = "Secrets";
// The value under the Secrets key that holds kFileLocation or kKeyringLocation, as MoveAll writes
// it.
constexpr const char* kLocationValue = "Location";
constexpr const char* kFileLocation = "file";
constexpr const char* kKeyringLocation = "keyring";

// Empty pieces are dropped: "a,,b," yields a and b.
std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (start < text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    if (comma > start) fields.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return fields;
}

// Comma-joined, the form SplitFields reads back.
std::string JoinFields(const std::vector<std::string>& fields) {
  std::string text;
  for (const std::string& field : fields) text += (text.empty() ? "" : ",") + field;
  return text;
}

// The text for a MoveSecrets fault; an open keyring has none.
const char* VaultFault(VaultState state) {
  switch (state) {
    case VaultState::kAbsent:
      return "no keyring answers on the session bus";
    case VaultState::kLocked:
      return "the keyring is locked; unlock it first";
    case VaultState::kNotKnownYet:
      return "the keyring has not answered yet";
    case VaultState::kOpen:
      return "";
  }
  return "";
}

// Stamps of every store of the process, so that none repeats another's.
uint64_t NextStamp() {
  // Atomic, so stores used from different threads never draw the same stamp; the first stamp is 1.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

// True for a secret row whose fixed-width text is not empty. Rows kept in the keyring are zero in
// the file, so they do not count.
bool HoldsSecret(const ProfileLayout& layout, ByteSpan blob) {
  return std::any_of(layout.rows.begin(), layout.rows.end(), [&blob](const LoggedField& row) {
    return row.as == LoggedAs::kSecret &&
           !ReadFixedText(blob, row.place.offset, row.place.size).empty();
  });
}

// Requires the row's offset plus size to lie inside the blob.
void ZeroField(std::vector<uint8_t>& blob, const LoggedField& row) {
  std::fill_n(blob.begin() + static_cast<std::ptrdiff_t>(row.place.offset), row.place.size, 0);
}

}  // namespace

std::unique_ptr<ProfileStore> ProfileStore::Open(std::string_view keyPath, ProfileLayout layout,
                                                 std::shared_ptr<KeyringCopy> keyring,
                                                 std::string* error) {
  while (!keyPath.empty() && keyPath.front() == '\\') keyPath.remove_prefix(1);
  while (!keyPath.empty() && keyPath.back() == '\\') keyPath.remove_suffix(1);
  if (keyPath.empty()) {
    if (error != nullptr) *error = "no settings key for profiles";
    return nullptr;
  }
  std::shared_ptr<RegistryStore> registry = RegistryStore::Open(RegistryRoot::CurrentUser, error);
  if (registry == nullptr) return nullptr;
  const std::string key(keyPath);
  // With a keyring, this store reads secrets through the keyring copy itself.
  std::unique_ptr<ProfileStore> store(new ProfileStore(std::move(registry), key, layout, keyring));
  if (keyring == nullptr) return store;
  // The keyring's thread writes with a connection of its own: one
  // connection serves one thread at a time.
  std::shared_ptr<RegistryStore> moverRegistry =
      RegistryStore::Open(RegistryRoot::CurrentUser, error);
  // If the mover's connection cannot be opened, the whole open fails, even though the main store
  // was already made.
  if (moverRegistry == nullptr) return nullptr;
  store->mover_.reset(
      new ProfileStore(std::move(moverRegistry), key, std::move(layout), keyring->Through()));
  // vault_ is set on the mover only; keyring_ is set on the main store only.
  store->mover_->vault_ = keyring->Through();
  store->keyring_ = std::move(keyring);
  return store;
}

// All sub-keys hang off the trimmed key: for Wlan they are Wlan\Profiles, Wlan\LastApplied,
// Wlan\ProfileSecrets and Wlan\Secrets.
ProfileStore::ProfileStore(std::shared_ptr<RegistryStore> registry, const std::string& key,
                           ProfileLayout layout, std::shared_ptr<SecretReader> reader)
    : registry_(std::move(registry)),
      // Two base folders are two setups: neither sees the other's secrets.
      key_(BaseFolder() + ":" + key),
      profiles_key_(key + "\\Profiles"),
      applied_key_(key + "\\LastApplied"),
      secret_markers_key_(key + "\\ProfileSecrets"),
      secrets_key_(key + "\\Secrets"),
      layout_(std::move(layout)),
      reader_(std::move(reader)) {}

ProfileStore::Copy ProfileStore::StoredCopy(std::string_view name) const {
  // A stored profile keeps its blob under Profiles and its marker of the same name under
  // ProfileSecrets; its keyring address is kStoredCopy plus the name.
  return {profiles_key_,     std::string(name), secret_markers_key_,
          std::string(name), kStoredCopy,       std::string(name)};
}

ProfileStore::Copy ProfileStore::AppliedCopy() const {
  // The last applied profile keeps its blob and marker side by side under LastApplied.
  return {applied_key_,         kAppliedValue, applied_key_,
          kAppliedSecretsValue, kAppliedCopy,  kAppliedValue};
}

bool ProfileStore::PrefersFile() {
  const std::optional<RegistryValue> location = registry_->GetValue(secrets_key_, kLocationValue);
  // Only the exact text for the file counts; no value means no preference for the file.
  return location && RegistryValueText(*location) == kFileLocation;
}

ProfileStore::SecretPlace ProfileStore::CurrentSecretPlace() {
  // A locked, absent or not yet answering keyring sends secrets to the file.
  return !PrefersFile() && reader_ != nullptr && reader_->State() == VaultState::kOpen
             ? SecretPlace::kKeyring
             : SecretPlace::kFile;
}

bool ProfileStore::KeyringHoldsSome() {
  // Any marker means some secret lives only in the keyring.
  return !registry_->ValueNames(secret_markers_key_).empty() ||
         registry_->GetValue(applied_key_, kAppliedSecretsValue).has_value();
}

uint64_t ProfileStore::ChangeStamp() {
  const std::optional<int64_t> version = registry_->DataVersion();
  // A version that cannot be read counts as a change: a reader reads once
  // too often rather than miss one.
  const bool stored = !version || version != versionSeen_ || writes_ != writesSeen_;
  if (stored) {
    versionSeen_ = version;
    writesSeen_ = writes_;
    // The registry scan runs only after a change, not on every call.
    keyringHoldsSome_ = KeyringHoldsSome();
  }
  // Whether a secret kept in the keyring can be read follows the keyring,
  // not the file.
  const VaultState vault =
      keyringHoldsSome_ && reader_ != nullptr ? reader_->State() : VaultState::kAbsent;
  // So does what the copy of the keyring holds, as it is read anew.
  const uint64_t keyringChanges =
      keyringHoldsSome_ && keyring_ != nullptr ? keyring_->Changes() : 0;
  if (stored || vault != vaultSeen_ || keyringChanges != keyringChangesSeen_) {
    vaultSeen_ = vault;
    keyringChangesSeen_ = keyringChanges;
    // The new stamp comes from the process-wide counter, so it differs from any stamp another
    // store has handed out.
    stamp_ = NextStamp();
  }
  return stamp_;
}

bool ProfileStore::Write(const Copy& copy, ByteSpan blob, std::string* fault) {
  // Counted even when the write then fails.
  ++writes_;
  // Without a keyring, the split into file and keyring happens at once, on this thread.
  if (keyring_ == nullptr) return WriteThroughKeyring(copy, blob, nullptr, fault);
  // The file first, secrets and all: the save is done once it is there.
  bool marked = false;
  const bool written = registry_->WriteTogether([&] {
    // The blob just written is whole, so a marker left by an earlier save would make Fetch
    // overwrite its fields from the keyring. The marker is therefore deleted in the same
    // transaction.
    marked = registry_->GetValue(copy.markerKey, copy.markerValue).has_value();
    return registry_->CreateKey(copy.key) &&
           registry_->SetValue(copy.key, copy.value, REG_BINARY, blob) &&
           (!marked || registry_->DeleteValue(copy.markerKey, copy.markerValue));
  });
  if (!written) {
    if (fault != nullptr) *fault = "profile store refused the write";
    return false;
  }
  // Nothing to move, and nothing of an earlier save's to take away.
  if (!marked && !HoldsSecret(layout_, blob)) return true;
  // The task holds its own reference to the mover and its own copy of the bytes, so it does not
  // depend on the caller's buffer.
  keyring_->Post([mover = mover_, copy, saved = std::vector<uint8_t>(blob.begin(), blob.end())] {
    mover->MoveToKeyring(copy, saved);
  });
  return true;
}

void ProfileStore::MoveToKeyring(const Copy& copy, const std::vector<uint8_t>& saved) {
  // A later save took this one's place: its own move follows.
  const std::optional<RegistryValue> now = registry_->GetValue(copy.key, copy.value);
  // Also stops when the value is gone, for example after a removal.
  if (!now || now->data != saved) return;
  std::string ignored;
  // In the other branch, either the blob has no secrets or the file is now preferred, and the blob
  // stays as the save wrote it.
  if (HoldsSecret(layout_, saved) && CurrentSecretPlace() == SecretPlace::kKeyring) {
    WriteThroughKeyring(copy, saved, &saved, &ignored);
  } else {
    // Copies left in the keyring by an earlier save would outlive their use.
    vault_->Forget({key_, copy.vaultCopy, copy.vaultProfile, ""});
  }
  // The file's freed space is zeroed as it goes; the log is emptied too.
  registry_->TruncateLog();
}

bool ProfileStore::WriteThroughKeyring(const Copy& copy, ByteSpan blob,
                                       const std::vector<uint8_t>* expected, std::string* fault) {
  // Starts as the whole blob; moved fields are zeroed in it one by one.
  std::vector<uint8_t> kept(blob.begin(), blob.end());
  std::vector<std::string> inKeyring;
  if (CurrentSecretPlace() == SecretPlace::kKeyring) {
    for (const LoggedField& row : layout_.rows) {
      if (row.as != LoggedAs::kSecret) continue;
      const std::string secret = ReadFixedText(blob, row.place.offset, row.place.size);
      if (secret.empty()) continue;
      // Each secret is stored before its field is zeroed, so a failing store never loses one.
      if (!vault_->Store({key_, copy.vaultCopy, copy.vaultProfile, row.name}, secret)) {
        // The registry file stays the store for this save.
        inKeyring.clear();
        kept.assign(blob.begin(), blob.end());
        break;
      }
      inKeyring.push_back(row.name);
      ZeroField(kept, row);
    }
  }
  // A move that stored nothing leaves the file as the save wrote it.
  if (expected != nullptr && inKeyring.empty()) return true;
  bool replaced = false;
  const bool written = registry_->WriteTogether([&] {
    // A later save, or a move to the file, took this one's place.
    if (expected != nullptr) {
      const std::optional<RegistryValue> now = registry_->GetValue(copy.key, copy.value);
      // Checked inside the transaction, so a save or a switch to the file made after the keyring
      // stores wins.
      replaced = !now || now->data != *expected || PrefersFile();
      if (replaced) return false;
    }
    // With no moved fields, any marker is deleted. Otherwise the marker lists the fields (fields a
    // and b as "a,b") and is written with the zeroed blob, so neither is seen without the other.
    const bool marked = inKeyring.empty()
                            ? !registry_->GetValue(copy.markerKey, copy.markerValue) ||
                                  registry_->DeleteValue(copy.markerKey, copy.markerValue)
                            : registry_->CreateKey(copy.markerKey) &&
                                  registry_->SetValue(copy.markerKey, copy.markerValue, REG_SZ,
                                                      RegistryStringBytes(JoinFields(inKeyring)));
    return marked && registry_->CreateKey(copy.key) &&
           registry_->SetValue(copy.key, copy.value, REG_BINARY, kept);
  });
  // kept may still hold every secret, as it does when the keyring refused one.
  WipeSecret(kept);
  // A newer save owns the value now, so this move has nothing left to do and is not a failure.
  if (replaced) return true;
  if (!written) {
    if (fault != nullptr) *fault = "profile store refused the write";
    return false;
  }
  if (inKeyring.empty()) {
    // Copies left in the keyring by an earlier save would outlive their use.
    if (vault_ != nullptr) vault_->Forget({key_, copy.vaultCopy, copy.vaultProfile, ""});
  } else {
    // Secret fields that are empty in this save lose any copy an earlier save left in the keyring.
    for (const LoggedField& row : layout_.rows)
      if (row.as == LoggedAs::kSecret &&
          std::find(inKeyring.begin(), inKeyring.end(), row.name) == inKeyring.end())
        vault_->Forget({key_, copy.vaultCopy, copy.vaultProfile, row.name});
  }
  return true;
}

bool ProfileStore::Save(ByteSpan blob, bool recordApplied, std::string* fault) {
  const std::string name = ProfileNameOf(layout_, blob);
  if (name.empty()) {
    if (fault != nullptr) *fault = "profile has no name";
    return false;
  }
  // The count limit stops only new names; an existing profile can always be overwritten.
  if (!registry_->GetValue(profiles_key_, name) &&
      registry_->ValueNames(profiles_key_).size() >= WLAN_PROFILE_NAME_MAX) {
    if (fault != nullptr) *fault = "profile list is full";
    return false;
  }
  if (!Write(StoredCopy(name), blob, fault)) return false;
  if (!recordApplied) return true;
  // The stored copy stays saved even when this one fails.
  if (!Write(AppliedCopy(), blob, fault)) {
    if (fault != nullptr) *fault = "profile store refused the last applied profile";
    return false;
  }
  return true;
}

bool ProfileStore::Read(const std::string& key, std::string_view name, std::vector<uint8_t>& blob,
                        std::string* fault) {
  std::optional<RegistryValue> value = registry_->GetValue(key, name);
  if (!value) return false;
  // An absent value returns false with no fault; a wrong type or size sets one.
  if (value->type != REG_BINARY || value->data.size() != layout_.blobSize) {
    if (fault != nullptr) *fault = "stored profile does not match the field table";
    return false;
  }
  blob = std::move(value->data);
  return true;
}

ProfileStore::KeyState ProfileStore::Fetch(const Copy& copy, std::vector<uint8_t>& blob,
                                           std::string* fault) {
  std::vector<uint8_t> read;
  // An absent blob and a malformed blob both read as unreadable.
  if (!Read(copy.key, copy.value, read, fault)) return KeyState::kUnreadable;
  const std::optional<RegistryValue> marker = registry_->GetValue(copy.markerKey, copy.markerValue);
  if (marker) {
    for (const std::string& field : SplitFields(RegistryValueText(*marker))) {
      const auto row = std::find_if(layout_.rows.begin(), layout_.rows.end(),
                                    [&field](const LoggedField& r) { return r.name == field; });
      // Names that are unknown, or not secret rows, are skipped rather than failing the fetch.
      if (row == layout_.rows.end() || row->as != LoggedAs::kSecret) continue;
      std::string secret;
      const SecretLookup found =
          reader_ != nullptr
              ? reader_->Lookup({key_, copy.vaultCopy, copy.vaultProfile, field}, &secret)
              : SecretLookup::kUnavailable;
      if (found != SecretLookup::kFound) {
        if (fault != nullptr) {
          if (found == SecretLookup::kMissing)
            *fault = "the keyring no longer holds its " + field + "; enter it again";
          else if (found == SecretLookup::kNotKnownYet)
            *fault = "its " + field + " is in the keyring, which has not answered yet";
          else
            *fault = "its " + field + " is in a keyring that is locked or not running";
        }
        WipeSecret(read);
        // Only a keyring that has not answered yet maps to kAwaitsKeyring; missing, locked or
        // unavailable secrets all map to kNeedsKey.
        return found == SecretLookup::kNotKnownYet ? KeyState::kAwaitsKeyring : KeyState::kNeedsKey;
      }
      // Zeroing first pads a short secret: a 10-byte secret in a 64-byte field leaves 54 zero
      // bytes. A longer secret is cut to the field's size.
      ZeroField(read, *row);
      std::copy_n(secret.begin(), std::min(secret.size(), row->place.size),
                  read.begin() + static_cast<std::ptrdiff_t>(row->place.offset));
      WipeSecret(secret);
    }
  }
  blob = std::move(read);
  return KeyState::kWhole;
}

bool ProfileStore::Load(std::string_view name, std::vector<uint8_t>& blob, std::string* fault) {
  // An empty name never loads.
  return !name.empty() && Fetch(StoredCopy(name), blob, fault) == KeyState::kWhole;
}

bool ProfileStore::LoadLastApplied(std::vector<uint8_t>& blob, std::string* fault) {
  return Fetch(AppliedCopy(), blob, fault) == KeyState::kWhole;
}

std::vector<std::string> ProfileStore::Names() {
  std::vector<std::string> names = registry_->ValueNames(profiles_key_);
  // Values beyond the cap are not listed.
  if (names.size() > WLAN_PROFILE_NAME_MAX) names.resize(WLAN_PROFILE_NAME_MAX);
  return names;
}

bool ProfileStore::Remove(std::string_view name) {
  // Counted before the checks, so a failed removal still changes the stamp.
  ++writes_;
  if (name.empty() || !registry_->GetValue(profiles_key_, name) ||
      !registry_->DeleteValue(profiles_key_, name))
    return false;
  // Its result is not checked; the keyring entries are forgotten later, on the keyring's thread.
  registry_->DeleteValue(secret_markers_key_, name);
  if (keyring_ != nullptr)
    keyring_->Post(
        [mover = mover_, address = SecretAddress{key_, kStoredCopy, std::string(name), ""}] {
          mover->vault_->Forget(address);
        });
  return true;
}

ProfileStore::KeyState ProfileStore::KeyStateOf(std::string_view name) {
  if (name.empty()) return KeyState::kUnreadable;
  std::vector<uint8_t> blob;
  std::string fault;
  // Decides by a full fetch, keyring lookups included, then wipes what it read.
  const KeyState state = Fetch(StoredCopy(name), blob, &fault);
  WipeSecret(blob);
  return state;
}

bool ProfileStore::LoadNeedingKey(std::string_view name, std::vector<uint8_t>& blob,
                                  std::string* fault) {
  const KeyState state = KeyStateOf(name);
  // Hands back the file's blob, with the keyring's fields still zero, only when those secrets
  // cannot be had.
  return (state == KeyState::kNeedsKey || state == KeyState::kAwaitsKeyring) &&
         Read(profiles_key_, name, blob, fault);
}

int ProfileStore::CountWithSecretsInFile() {
  int count = 0;
  std::vector<uint8_t> blob;
  for (const std::string& name : Names()) {
    std::string ignored;
    // The buffer is reused; unreadable profiles are skipped, not counted.
    if (!Read(profiles_key_, name, blob, &ignored)) continue;
    // The keyring's fields are kept empty in the file.
    count += HoldsSecret(layout_, blob) ? 1 : 0;
  }
  return count;
}

std::future<ProfileStore::SecretsMoved> ProfileStore::MoveSecrets(SecretPlace place) {
  if (keyring_ == nullptr) {
    std::promise<SecretsMoved> none;
    // Without a keyring the file is already the place, so a move to the file succeeds with nothing
    // moved.
    none.set_value(place == SecretPlace::kFile
                       ? SecretsMoved{true, 0, ""}
                       : SecretsMoved{false, 0, VaultFault(VaultState::kAbsent)});
    return none.get_future();
  }
  ++writes_;
  // The move runs on the keyring's thread through the mover, and the future carries its result.
  return keyring_->Ask<SecretsMoved>([mover = mover_, place] { return mover->MoveAll(place); });
}

ProfileStore::SecretsMoved ProfileStore::MoveAll(SecretPlace place) {
  SecretsMoved result;
  const VaultState state = vault_->State();
  // Secrets already in the keyring must be read back even when moving to the file, so either case
  // needs an open keyring.
  if ((place == SecretPlace::kKeyring || KeyringHoldsSome()) && state != VaultState::kOpen) {
    result.fault = VaultFault(state);
    return result;
  }
  // The preference is written first, so each Write below splits secrets by the new place.
  if (!registry_->CreateKey(secrets_key_) ||
      !registry_->SetValue(
          secrets_key_, kLocationValue, REG_SZ,
          RegistryStringBytes(place == SecretPlace::kFile ? kFileLocation : kKeyringLocation))) {
    result.fault = "profile store refused the write";
    return result;
  }
  std::vector<std::string> failed;
  std::vector<uint8_t> blob;
  for (const std::string& name : Names()) {
    std::string ignored;
    // A profile counts as moved only when it is read whole and written back.
    if (Fetch(StoredCopy(name), blob, &ignored) == KeyState::kWhole &&
        Write(StoredCopy(name), blob, &ignored))
      ++result.moved;
    else
      failed.push_back(name);
  }
  std::string ignored;
  // An applied copy that cannot be read whole is passed over; only a failed write of it is
  // reported.
  if (Fetch(AppliedCopy(), blob, &ignored) == KeyState::kWhole &&
      !Write(AppliedCopy(), blob, &ignored))
    failed.emplace_back("the last applied profile");
  WipeSecret(blob);
  // The file's freed space is zeroed as it goes; the log still holds the old
  // pages until it is folded in. A reader holding it back leaves that to the
  // next checkpoint: the move itself is done.
  registry_->TruncateLog();
  result.done = failed.empty();
  // The fault lists the profiles that stayed, such as "not moved: a,b".
  if (!result.done) result.fault = "not moved: " + JoinFields(failed);
  return result;
}

}  // namespace raduru
