#include "pages/model/active_list_store.h"

#include <algorithm>

#include "nic/wlan_api.h"

namespace {

// The library keeps at most this many profiles, so a longer stored list is
// damage; reading stops there rather than walking a huge count.
constexpr int kMaxEntries = WLAN_PROFILE_NAME_LIST_SIZE / WLAN_PROFILE_NAME_STRIDE;

constexpr std::string_view kCountValue = "Count";

std::string EntryValueName(int position) { return "Profile" + std::to_string(position); }

int StoredCount(const SettingsStore& store, const std::string& section) {
  return std::clamp(store.GetInt(section, kCountValue, 0), 0, kMaxEntries);
}

}  // namespace

std::string ActiveListSection(std::string_view adapterEntryText) {
  std::string section(adapterEntryText);
  std::replace(section.begin(), section.end(), '[', '<');
  std::replace(section.begin(), section.end(), ']', '>');
  return section;
}

std::vector<std::string> ActiveListStore::Load(std::string_view adapterEntryText) const {
  std::vector<std::string> names;
  if (adapterEntryText.empty()) return names;
  const std::string section = ActiveListSection(adapterEntryText);
  const int count = StoredCount(store_, section);
  for (int position = 1; position <= count; ++position) {
    std::string name = store_.GetString(section, EntryValueName(position));
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

bool ActiveListStore::Save(std::string_view adapterEntryText,
                           const std::vector<std::string>& names) const {
  if (adapterEntryText.empty()) return false;
  const std::string section = ActiveListSection(adapterEntryText);
  // Values of a longer old list would otherwise linger after the new ones.
  for (int position = StoredCount(store_, section); position >= 1; --position) {
    store_.DeleteValue(section, EntryValueName(position));
  }
  bool written = store_.WriteInt(section, kCountValue, static_cast<int>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    written =
        store_.WriteString(section, EntryValueName(static_cast<int>(i) + 1), names[i]) && written;
  }
  return written;
}
