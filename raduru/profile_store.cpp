#include "raduru/profile_store.h"

#include <algorithm>
#include <atomic>

#include "nic/wlan_api.h"
#include "platform/base_folder.h"
#include "platform/registry_store.h"

namespace raduru {
namespace {

constexpr const char* kAppliedValue = "Profile";
constexpr const char* kAppliedSecretsValue = "Secrets";
constexpr const char* kLocationValue = "Location";
constexpr const char* kFileLocation = "file";
constexpr const char* kKeyringLocation = "keyring";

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

std::string JoinFields(const std::vector<std::string>& fields) {
  std::string text;
  for (const std::string& field : fields) text += (text.empty() ? "" : ",") + field;
  return text;
}

const char* VaultFault(VaultState state) {
  switch (state) {
    case VaultState::kAbsent:
      return "no keyring answers on the session bus";
    case VaultState::kLocked:
      return "the keyring is locked; unlock it first";
    case VaultState::kOpen:
      return "";
  }
  return "";
}

// Stamps of every store of the process, so that none repeats another's.
uint64_t NextStamp() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

std::unique_ptr<ProfileStore> ProfileStore::Open(std::string_view keyPath, ProfileLayout layout,
                                                 std::shared_ptr<SecretVault> vault,
                                                 std::string* error) {
  while (!keyPath.empty() && keyPath.front() == '\\') keyPath.remove_prefix(1);
  while (!keyPath.empty() && keyPath.back() == '\\') keyPath.remove_suffix(1);
  if (keyPath.empty()) {
    if (error != nullptr) *error = "no settings key for profiles";
    return nullptr;
  }
  std::shared_ptr<RegistryStore> registry = RegistryStore::Open(RegistryRoot::CurrentUser, error);
  if (registry == nullptr) return nullptr;
  return std::unique_ptr<ProfileStore>(new ProfileStore(std::move(registry), std::string(keyPath),
                                                        std::move(layout), std::move(vault)));
}

ProfileStore::ProfileStore(std::shared_ptr<RegistryStore> registry, const std::string& key,
                           ProfileLayout layout, std::shared_ptr<SecretVault> vault)
    : registry_(std::move(registry)),
      // Two base folders are two setups: neither sees the other's secrets.
      key_(BaseFolder() + ":" + key),
      profiles_key_(key + "\\Profiles"),
      applied_key_(key + "\\LastApplied"),
      secret_markers_key_(key + "\\ProfileSecrets"),
      secrets_key_(key + "\\Secrets"),
      layout_(std::move(layout)),
      vault_(std::move(vault)) {}

ProfileStore::Copy ProfileStore::StoredCopy(std::string_view name) const {
  return {profiles_key_,     std::string(name), secret_markers_key_,
          std::string(name), kStoredCopy,       std::string(name)};
}

ProfileStore::Copy ProfileStore::AppliedCopy() const {
  return {applied_key_,         kAppliedValue, applied_key_,
          kAppliedSecretsValue, kAppliedCopy,  kAppliedValue};
}

bool ProfileStore::PrefersFile() {
  const std::optional<RegistryValue> location = registry_->GetValue(secrets_key_, kLocationValue);
  return location && RegistryValueText(*location) == kFileLocation;
}

ProfileStore::SecretPlace ProfileStore::CurrentSecretPlace() {
  return !PrefersFile() && vault_ != nullptr && vault_->State() == VaultState::kOpen
             ? SecretPlace::kKeyring
             : SecretPlace::kFile;
}

bool ProfileStore::KeyringHoldsSome() {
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
    keyringHoldsSome_ = KeyringHoldsSome();
  }
  // Whether a secret kept in the keyring can be read follows the keyring,
  // not the file.
  const VaultState vault =
      keyringHoldsSome_ && vault_ != nullptr ? vault_->State() : VaultState::kAbsent;
  if (stored || vault != vaultSeen_) {
    vaultSeen_ = vault;
    stamp_ = NextStamp();
  }
  return stamp_;
}

bool ProfileStore::Write(const Copy& copy, ByteSpan blob, std::string* fault) {
  ++writes_;
  std::vector<uint8_t> kept(blob.begin(), blob.end());
  std::vector<std::string> inKeyring;
  if (CurrentSecretPlace() == SecretPlace::kKeyring) {
    for (const LoggedField& row : layout_.rows) {
      if (row.as != LoggedAs::kSecret) continue;
      const std::string secret = ReadFixedText(blob, row.place.offset, row.place.size);
      if (secret.empty()) continue;
      if (!vault_->Store({key_, copy.vaultCopy, copy.vaultProfile, row.name}, secret)) {
        // The registry file stays the store for this save.
        inKeyring.clear();
        kept.assign(blob.begin(), blob.end());
        break;
      }
      inKeyring.push_back(row.name);
      std::fill_n(kept.begin() + static_cast<std::ptrdiff_t>(row.place.offset), row.place.size, 0);
    }
  }
  const bool marked = inKeyring.empty()
                          ? true
                          : registry_->CreateKey(copy.markerKey) &&
                                registry_->SetValue(copy.markerKey, copy.markerValue, REG_SZ,
                                                    RegistryStringBytes(JoinFields(inKeyring)));
  if (!marked || !registry_->CreateKey(copy.key) ||
      !registry_->SetValue(copy.key, copy.value, REG_BINARY, kept)) {
    if (fault != nullptr) *fault = "profile store refused the write";
    return false;
  }
  if (inKeyring.empty()) {
    registry_->DeleteValue(copy.markerKey, copy.markerValue);
    // Copies left in the keyring by an earlier save would outlive their use.
    if (vault_ != nullptr) vault_->Forget({key_, copy.vaultCopy, copy.vaultProfile, ""});
  } else {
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
  if (!registry_->GetValue(profiles_key_, name) &&
      registry_->ValueNames(profiles_key_).size() >= WLAN_PROFILE_NAME_MAX) {
    if (fault != nullptr) *fault = "profile list is full";
    return false;
  }
  if (!Write(StoredCopy(name), blob, fault)) return false;
  if (!recordApplied) return true;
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
  if (value->type != REG_BINARY || value->data.size() != layout_.blobSize) {
    if (fault != nullptr) *fault = "stored profile does not match the field table";
    return false;
  }
  blob = std::move(value->data);
  return true;
}

bool ProfileStore::Fetch(const Copy& copy, std::vector<uint8_t>& blob, std::string* fault) {
  std::vector<uint8_t> read;
  if (!Read(copy.key, copy.value, read, fault)) return false;
  const std::optional<RegistryValue> marker = registry_->GetValue(copy.markerKey, copy.markerValue);
  if (marker) {
    for (const std::string& field : SplitFields(RegistryValueText(*marker))) {
      const auto row = std::find_if(layout_.rows.begin(), layout_.rows.end(),
                                    [&field](const LoggedField& r) { return r.name == field; });
      if (row == layout_.rows.end() || row->as != LoggedAs::kSecret) continue;
      std::string secret;
      const SecretLookup found =
          vault_ != nullptr
              ? vault_->Lookup({key_, copy.vaultCopy, copy.vaultProfile, field}, &secret)
              : SecretLookup::kUnavailable;
      if (found != SecretLookup::kFound) {
        if (fault != nullptr)
          *fault = found == SecretLookup::kMissing
                       ? "the keyring no longer holds its " + field + "; enter it again"
                       : "its " + field + " is in a keyring that is locked or not running";
        return false;
      }
      std::fill_n(read.begin() + static_cast<std::ptrdiff_t>(row->place.offset), row->place.size,
                  0);
      std::copy_n(secret.begin(), std::min(secret.size(), row->place.size),
                  read.begin() + static_cast<std::ptrdiff_t>(row->place.offset));
    }
  }
  blob = std::move(read);
  return true;
}

bool ProfileStore::Load(std::string_view name, std::vector<uint8_t>& blob, std::string* fault) {
  return !name.empty() && Fetch(StoredCopy(name), blob, fault);
}

bool ProfileStore::LoadLastApplied(std::vector<uint8_t>& blob, std::string* fault) {
  return Fetch(AppliedCopy(), blob, fault);
}

std::vector<std::string> ProfileStore::Names() {
  std::vector<std::string> names = registry_->ValueNames(profiles_key_);
  if (names.size() > WLAN_PROFILE_NAME_MAX) names.resize(WLAN_PROFILE_NAME_MAX);
  return names;
}

bool ProfileStore::Remove(std::string_view name) {
  ++writes_;
  if (name.empty() || !registry_->GetValue(profiles_key_, name) ||
      !registry_->DeleteValue(profiles_key_, name))
    return false;
  registry_->DeleteValue(secret_markers_key_, name);
  if (vault_ != nullptr) vault_->Forget({key_, kStoredCopy, std::string(name), ""});
  return true;
}

bool ProfileStore::NeedsKey(std::string_view name) {
  std::vector<uint8_t> blob;
  std::string fault;
  return !name.empty() && registry_->GetValue(secret_markers_key_, name) &&
         Read(profiles_key_, name, blob, &fault) && !Fetch(StoredCopy(name), blob, &fault);
}

bool ProfileStore::LoadNeedingKey(std::string_view name, std::vector<uint8_t>& blob,
                                  std::string* fault) {
  return NeedsKey(name) && Read(profiles_key_, name, blob, fault);
}

int ProfileStore::CountWithSecretsInFile() {
  int count = 0;
  std::vector<uint8_t> blob;
  for (const std::string& name : Names()) {
    std::string ignored;
    if (!Read(profiles_key_, name, blob, &ignored)) continue;
    // The keyring's fields are kept empty in the file.
    count += std::any_of(layout_.rows.begin(), layout_.rows.end(),
                         [&blob](const LoggedField& row) {
                           return row.as == LoggedAs::kSecret &&
                                  !ReadFixedText(blob, row.place.offset, row.place.size).empty();
                         })
                 ? 1
                 : 0;
  }
  return count;
}

bool ProfileStore::MoveSecrets(SecretPlace place, int* moved, std::string* fault) {
  *moved = 0;
  const VaultState state = vault_ != nullptr ? vault_->State() : VaultState::kAbsent;
  if ((place == SecretPlace::kKeyring || KeyringHoldsSome()) && state != VaultState::kOpen) {
    *fault = VaultFault(state);
    return false;
  }
  ++writes_;
  if (!registry_->CreateKey(secrets_key_) ||
      !registry_->SetValue(
          secrets_key_, kLocationValue, REG_SZ,
          RegistryStringBytes(place == SecretPlace::kFile ? kFileLocation : kKeyringLocation))) {
    *fault = "profile store refused the write";
    return false;
  }
  std::vector<std::string> failed;
  std::vector<uint8_t> blob;
  for (const std::string& name : Names()) {
    std::string ignored;
    if (Fetch(StoredCopy(name), blob, &ignored) && Write(StoredCopy(name), blob, &ignored))
      ++*moved;
    else
      failed.push_back(name);
  }
  std::string ignored;
  if (Fetch(AppliedCopy(), blob, &ignored) && !Write(AppliedCopy(), blob, &ignored))
    failed.emplace_back("the last applied profile");
  // The file's freed space is zeroed as it goes; the log still holds the old
  // pages until it is folded in. A reader holding it back leaves that to the
  // next checkpoint: the move itself is done.
  registry_->TruncateLog();
  if (failed.empty()) return true;
  *fault = "not moved: " + JoinFields(failed);
  return false;
}

}  // namespace raduru
