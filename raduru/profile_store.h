// Profile blobs kept by name for one adapter, in the registry store under
// HKEY_CURRENT_USER and the adapter's settings key:
//   <key>\Profiles      one REG_BINARY value per profile, named by the profile
//   <key>\LastApplied   value "Profile": a copy of the blob last saved for an
//                       apply, so it outlives later edits and restarts
// Every write is one transaction of the store, so a profile is either saved
// whole or not at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "raduru/profile_store_layout.h"

class RegistryStore;

namespace raduru {

class ProfileStore {
 public:
  // `keyPath` as the caller hands it over ("\Software\...\<adapter>").
  // Null with `error` set when the path is empty or the store cannot be opened.
  static std::unique_ptr<ProfileStore> Open(std::string_view keyPath, ProfileLayout layout,
                                            std::string* error);

  const ProfileLayout& layout() const { return layout_; }

  // Stores `blob` (layout().blobSize bytes) under the name it holds and, with
  // `recordApplied`, also as the last applied profile. Refused, with `fault`
  // set, for an empty name, or a new name once WLAN_PROFILE_NAME_MAX are kept.
  bool Save(ByteSpan blob, bool recordApplied, std::string* fault);
  // Fills `blob` with the stored profile. A stored value that is not a blob
  // of this layout's size is reported through `fault` and left untouched.
  bool Load(std::string_view name, std::vector<uint8_t>& blob, std::string* fault);
  bool LoadLastApplied(std::vector<uint8_t>& blob, std::string* fault);
  // The names of the stored profiles, at most WLAN_PROFILE_NAME_MAX, in the
  // store's order; damaged ones included, so callers can show them as such
  // (Load refuses them).
  std::vector<std::string> Names();
  bool Remove(std::string_view name);

 private:
  ProfileStore(std::shared_ptr<RegistryStore> registry, const std::string& key,
               ProfileLayout layout);
  bool Read(const std::string& key, std::string_view name, std::vector<uint8_t>& blob,
            std::string* fault);

  std::shared_ptr<RegistryStore> registry_;
  std::string profiles_key_;
  std::string applied_key_;
  ProfileLayout layout_;
};

}  // namespace raduru
