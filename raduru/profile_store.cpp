#include "raduru/profile_store.h"

#include <algorithm>

#include "nic/wlan_api.h"
#include "platform/registry_store.h"

namespace raduru {
namespace {

constexpr const char* kAppliedValue = "Profile";

}  // namespace

std::unique_ptr<ProfileStore> ProfileStore::Open(std::string_view keyPath, ProfileLayout layout,
                                                 std::string* error) {
  while (!keyPath.empty() && keyPath.front() == '\\') keyPath.remove_prefix(1);
  while (!keyPath.empty() && keyPath.back() == '\\') keyPath.remove_suffix(1);
  if (keyPath.empty()) {
    if (error != nullptr) *error = "no settings key for profiles";
    return nullptr;
  }
  std::shared_ptr<RegistryStore> registry = RegistryStore::Open(RegistryRoot::CurrentUser, error);
  if (registry == nullptr) return nullptr;
  return std::unique_ptr<ProfileStore>(
      new ProfileStore(std::move(registry), std::string(keyPath), std::move(layout)));
}

ProfileStore::ProfileStore(std::shared_ptr<RegistryStore> registry, const std::string& key,
                           ProfileLayout layout)
    : registry_(std::move(registry)),
      profiles_key_(key + "\\Profiles"),
      applied_key_(key + "\\LastApplied"),
      layout_(std::move(layout)) {}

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
  if (!registry_->CreateKey(profiles_key_) ||
      !registry_->SetValue(profiles_key_, name, REG_BINARY, blob)) {
    if (fault != nullptr) *fault = "profile store refused the write";
    return false;
  }
  if (!recordApplied) return true;
  if (!registry_->CreateKey(applied_key_) ||
      !registry_->SetValue(applied_key_, kAppliedValue, REG_BINARY, blob)) {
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

bool ProfileStore::Load(std::string_view name, std::vector<uint8_t>& blob, std::string* fault) {
  return !name.empty() && Read(profiles_key_, name, blob, fault);
}

bool ProfileStore::LoadLastApplied(std::vector<uint8_t>& blob, std::string* fault) {
  return Read(applied_key_, kAppliedValue, blob, fault);
}

std::vector<std::string> ProfileStore::Names() {
  std::vector<std::string> names = registry_->ValueNames(profiles_key_);
  if (names.size() > WLAN_PROFILE_NAME_MAX) names.resize(WLAN_PROFILE_NAME_MAX);
  return names;
}

bool ProfileStore::Remove(std::string_view name) {
  return !name.empty() && registry_->GetValue(profiles_key_, name) &&
         registry_->DeleteValue(profiles_key_, name);
}

}  // namespace raduru
