// The Profile page's active list as kept in the per-user settings store: one
// section per adapter, named after the adapter's entry in the window's list
// ("[7] Card" becomes "<7> Card"), holding "Count" and Profile1, Profile2, ...
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/settings_store.h"

// The section of the adapter whose list entry reads `adapterEntryText`.
std::string ActiveListSection(std::string_view adapterEntryText);

class ActiveListStore {
 public:
  explicit ActiveListStore(SettingsStore store) : store_(std::move(store)) {}

  // The stored names in list order, empty ones left out. Nothing is read
  // without an adapter entry.
  std::vector<std::string> Load(std::string_view adapterEntryText) const;
  // Replaces the stored list. False when there is no adapter entry or the
  // store refused a write.
  bool Save(std::string_view adapterEntryText, const std::vector<std::string>& names) const;

 private:
  SettingsStore store_;
};
