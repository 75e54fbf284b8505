// The manager's profile store operations. The adapter library keeps the
// blobs by profile name; the adapter object packs and unpacks them.
#include <algorithm>
#include <array>
#include <vector>

#include "nic/nic_manager.h"
#include "platform/bytes.h"

bool CUINICManager::UnpackHandedOut(bool handedOut, const uint8_t* blob, Profile& profile) {
  adapter_->LoadDefaultProfile(profile);
  if (!handedOut || blob == nullptr) return false;
  // The blob stays the library's; it is only read, within the table's size.
  adapter_->UnpackProfile(ByteSpan(blob, static_cast<size_t>(adapter_->GetProfileSize())), profile);
  return true;
}

bool CUINICManager::GetProfile(const std::string& name, Profile& profile) {
  if (!adapter_) return false;
  // An empty name asks for a fresh default profile.
  if (name.empty()) {
    adapter_->LoadDefaultProfile(profile);
    return true;
  }
  const uint8_t* blob = nullptr;
  const bool handedOut = library_.GetProfile(name.c_str(), &blob) != 0;
  return UnpackHandedOut(handedOut, blob, profile);
}

bool CUINICManager::GetLastAppliedProfile(Profile& profile) {
  if (!adapter_) return false;
  const uint8_t* blob = nullptr;
  const bool handedOut = library_.GetLastAppliedProfile(&blob) != 0;
  return UnpackHandedOut(handedOut, blob, profile);
}

bool CUINICManager::GetProfileNeedingKey(const std::string& name, Profile& profile) {
  if (!adapter_ || name.empty()) return false;
  const uint8_t* blob = nullptr;
  const bool handedOut = library_.GetProfileNeedingKey(name.c_str(), &blob) != 0;
  return UnpackHandedOut(handedOut, blob, profile);
}

int CUINICManager::SaveProfile(Profile& profile, ApplyLog log, LastApplied last) {
  if (!adapter_) return 0;
  std::vector<uint8_t> blob(static_cast<size_t>(adapter_->GetProfileSize()));
  adapter_->PackProfile(profile, blob);
  return library_.SaveProfile(blob.data(), static_cast<int>(log), static_cast<int>(last)) != 0 ? 1
                                                                                               : 0;
}

bool CUINICManager::GetProfileNameList(std::vector<std::string>& names) {
  names.clear();
  std::array<char, WLAN_PROFILE_NAME_LIST_SIZE> buffer{};
  int count = 0;
  if (library_.GetProfileNameList(buffer.data(), &count) == 0) return false;
  constexpr int kMaxNames = WLAN_PROFILE_NAME_LIST_SIZE / WLAN_PROFILE_NAME_STRIDE;
  const ByteSpan bytes(reinterpret_cast<const uint8_t*>(buffer.data()), buffer.size());
  for (int i = 0; i < std::min(count, kMaxNames); ++i) {
    // A name the library did not terminate ends at its longest, not in the next slot.
    names.push_back(ReadFixedText(bytes, static_cast<size_t>(i) * WLAN_PROFILE_NAME_STRIDE,
                                  WLAN_PROFILE_NAME_MAX));
  }
  return true;
}

int CUINICManager::RemoveProfile(const std::string& name) {
  return library_.RemoveProfile(name.c_str()) != 0 ? 1 : 0;
}
