/*
 * Drives the Profile page through a view: rows_ lists stored profiles and active_ the ordered
 * entries handed to the automatic connection, each with a selection index that is -1 for none.
 * Profiles are read through the main window's manager; savedNames_ mirrors what the store last
 * loaded or saved for the adapter, and active_ is rebuilt from it on load, Undo and Delete. Edits
 * to active_ mark the page dirty until LeavePage, Undo or Apply saves or restores it, and Apply
 * passes the selected entry to the automatic connection after checking the chosen network kind.
 */
#include "pages/model/profile_page.h"

#include <algorithm>
#include <utility>

#include "nic/ndis.h"
#include "platform/ascii_case.h"
#include "platform/bytes.h"
#include "platform/visible_text.h"
#include "resources/string_table.h"

namespace {

// Copies the resource string into a std::string so messages can be joined with +.
std::string Text(int id) { return std::string(LoadResourceString(id)); }

}  // namespace

ProfilePage::ProfilePage(MainDlgLogic& main, ProfilePageView& view, TimerService& timers,
                         ActiveListStore store)
    : main_(main), view_(view), store_(std::move(store)), autoConnection_(main, timers, *this) {}

void ProfilePage::Start() {
  view_.ShowPopulated(false);
  view_.ShowDirty(false);
  view_.ShowNetworkKind(infrastructure_);
  autoConnection_.Start();
}

// loaded stays false unless the manager callback runs and LoadShownProfile succeeds, so a missing
// manager reads as a profile that cannot be loaded.
bool ProfilePage::LoadProfile(const std::string& name, Profile& profile) {
  bool loaded = false;
  main_.WithManager(
      [&](CUINICManager& manager) { loaded = LoadShownProfile(manager, name, profile); });
  return loaded;
}

bool ProfilePage::IsConnected() const {
  return main_.GetStatusRecord().mediaState == ndis::NdisMediaStateConnected;
}

bool ProfilePage::IsConnectedTo(const std::string& name) const {
  // Requires the connected media state before comparing the name with the status record's SSID.
  return IsConnected() && name == FromFixed(main_.GetStatusRecord().ssid);
}

std::string ProfilePage::LastAppliedName() {
  Profile last;
  bool found = false;
  main_.WithManager([&](CUINICManager& manager) { found = manager.GetLastAppliedProfile(last); });
  return found ? last.ProfileName : std::string();
}

bool ProfilePage::HasProfileSelection() const {
  return profileSelection_ >= 0 && profileSelection_ < static_cast<int>(rows_.size());
}

void ProfilePage::UpdateProfileRow(const Profile& profile) {
  ProfileRow row = MakeProfileRow(profile);
  const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const ProfileRow& existing) {
    return existing.name == profile.ProfileName;
  });
  // A row with exactly the same name is replaced in place; otherwise the row is appended at the
  // end, not sorted in.
  if (found != rows_.end()) {
    *found = std::move(row);
  } else {
    rows_.push_back(std::move(row));
  }
  ShowProfileRows();
  // A first profile becomes the active list by itself (saved only later).
  if (rows_.size() == 1 && active_.empty()) {
    // The entry is not saved and dirty_ stays false; Apply still saves it because ActiveNames()
    // then differs from savedNames_.
    active_.push_back(ActiveEntry{rows_[0].name, rows_[0].image});
    RefreshActiveMarkers();
    ShowActiveEntries();
  }
}

void ProfilePage::ReloadProfileList() {
  // With an unusable adapter both lists keep what they show.
  if (!main_.IsAdapterUsable()) return;
  std::vector<std::string> names;
  main_.WithManager([&names](CUINICManager& manager) { manager.GetProfileNameList(names); });
  rows_.clear();
  profileSelection_ = -1;
  for (const std::string& name : SortProfileNames(std::move(names))) {
    Profile profile;
    // Names whose profiles fail to load get no row.
    if (LoadProfile(name, profile)) rows_.push_back(MakeProfileRow(profile));
  }
  ShowProfileRows();
  // The active list is rebuilt after rows_ is filled, since its single-profile fallback reads
  // rows_.
  LoadActiveList();
}

void ProfilePage::LoadActiveList() {
  savedNames_ = store_.Load(main_.adapterEntryText());
  RebuildActiveList();
}

std::vector<std::string> ProfilePage::ActiveNames() const {
  std::vector<std::string> names;
  for (const ActiveEntry& entry : active_) names.push_back(entry.name);
  return names;
}

bool ProfilePage::SaveActiveList() {
  std::vector<std::string> names = ActiveNames();
  // A list the store did not take is not the saved one, and the user hears
  // of it: the list on screen would otherwise look kept.
  if (!store_.Save(main_.adapterEntryText(), names)) {
    view_.Warn(Text(strings::kActiveListNotSaved));
    return false;
  }
  // savedNames_ changes only on success, so after a failed save the shown list still differs from
  // it at the next Apply.
  savedNames_ = std::move(names);
  return true;
}

void ProfilePage::RebuildActiveList() {
  active_.clear();
  activeSelection_ = -1;
  const std::string lastApplied = LastAppliedName();
  const bool connected = IsConnected();
  // Names whose profiles are gone stay out of the list, and so out of the
  // next save.
  for (const std::string& name : savedNames_) {
    Profile profile;
    if (!LoadProfile(name, profile)) continue;
    // The connected image goes to the last applied profile only while the card is connected.
    active_.push_back(
        ActiveEntry{name, ActiveImage(NetworkImage(profile), connected && name == lastApplied)});
  }
  // With nothing saved that still loads and a single stored profile, that profile is listed, as in
  // UpdateProfileRow.
  if (active_.empty() && rows_.size() == 1) {
    active_.push_back(ActiveEntry{rows_[0].name, rows_[0].image});
  }
  ShowActiveEntries();
}

void ProfilePage::RefreshActiveMarkers() {
  bool changed = false;
  for (ActiveEntry& entry : active_) {
    Profile profile;
    // Entries whose profile no longer loads keep their image; the view is redrawn only when some
    // image changed.
    if (!LoadProfile(entry.name, profile)) continue;
    const int image = ActiveImage(NetworkImage(profile), IsConnectedTo(entry.name));
    changed = changed || image != entry.image;
    entry.image = image;
  }
  if (changed) ShowActiveEntries();
}

void ProfilePage::New() {
  if (!main_.IsAdapterUsable()) return;
  Profile profile;
  main_.ResetToDefaultProfile(profile);
  if (!view_.EditProfile(profile, true)) return;
  // A cancelled editor saves nothing; this method touches neither list.
  if (!main_.SaveProfileQuietly(profile)) view_.Warn(Text(strings::kProfileNotSaved));
}

void ProfilePage::Modify() {
  if (!HasProfileSelection() || !main_.IsAdapterUsable()) return;
  Profile profile;
  if (!LoadProfile(rows_[static_cast<size_t>(profileSelection_)].name, profile)) {
    // Removed by another program since the list was read.
    rows_.erase(rows_.begin() + profileSelection_);
    profileSelection_ = -1;
    ShowProfileRows();
    return;
  }
  if (!view_.EditProfile(profile, false)) return;
  if (!main_.SaveProfileQuietly(profile)) view_.Warn(Text(strings::kProfileNotSaved));
}

void ProfilePage::Delete() {
  if (!HasProfileSelection() || !main_.IsAdapterUsable()) return;
  const std::string name = rows_[static_cast<size_t>(profileSelection_)].name;
  // The profile in use cannot go.
  if (IsConnected() && name == LastAppliedName()) return;
  if (!view_.AskYesNo(Text(strings::kDeleteProfileQuestion) + " : \r\n" + VisibleText(name) +
                      " ?")) {
    return;
  }
  // A RemoveProfile result of 0 counts as failure and leaves both lists as they were.
  int removed = 0;
  main_.WithManager([&](CUINICManager& manager) { removed = manager.RemoveProfile(name); });
  if (removed == 0) {
    view_.Warn(Text(strings::kProfileNotRemoved));
    return;
  }
  rows_.erase(rows_.begin() + profileSelection_);
  profileSelection_ = -1;
  ShowProfileRows();
  std::erase(savedNames_, name);
  // Rebuilding from savedNames_ replaces active_ with the stored list minus the deleted name, and
  // that list is then saved.
  RebuildActiveList();
  SaveActiveList();
}

void ProfilePage::AddToActiveList() {
  if (!HasProfileSelection() || !main_.IsAdapterUsable()) return;
  const ProfileRow& row = rows_[static_cast<size_t>(profileSelection_)];
  // Duplicates are found ignoring ASCII case; an existing entry is only selected.
  const auto found = std::find_if(active_.begin(), active_.end(), [&](const ActiveEntry& entry) {
    return EqualsIgnoringAsciiCase(entry.name, row.name);
  });
  if (found != active_.end()) {
    SelectActiveEntry(static_cast<int>(found - active_.begin()));
    return;
  }
  // A new entry goes last, becomes the selection and marks the list dirty.
  active_.push_back(ActiveEntry{row.name, ActiveImage(row.image, IsConnectedTo(row.name))});
  activeSelection_ = static_cast<int>(active_.size()) - 1;
  ShowActiveEntries();
  SetDirty(true);
}

void ProfilePage::RemoveFromActiveList() {
  if (activeSelection_ < 0 || activeSelection_ >= static_cast<int>(active_.size())) return;
  active_.erase(active_.begin() + activeSelection_);
  activeSelection_ = -1;
  ShowActiveEntries();
  SetDirty(true);
}

// Both indices must be in range, which MoveUp and MoveDown check. Example: selection 2 moved up
// swaps entries 2 and 1 and selects 1.
void ProfilePage::MoveActiveEntry(int from, int to) {
  std::swap(active_[static_cast<size_t>(from)], active_[static_cast<size_t>(to)]);
  activeSelection_ = to;
  ShowActiveEntries();
  view_.FocusActiveList();
  SetDirty(true);
}

void ProfilePage::MoveUp() {
  if (activeSelection_ < 1 || activeSelection_ >= static_cast<int>(active_.size())) return;
  MoveActiveEntry(activeSelection_, activeSelection_ - 1);
}

void ProfilePage::MoveDown() {
  if (activeSelection_ < 0 || activeSelection_ + 1 >= static_cast<int>(active_.size())) return;
  MoveActiveEntry(activeSelection_, activeSelection_ + 1);
}

void ProfilePage::SetDirty(bool dirty) {
  dirty_ = dirty;
  view_.ShowDirty(dirty);
}

void ProfilePage::Undo() {
  if (!main_.IsAdapterUsable()) return;
  // The active list returns to savedNames_, dropping unsaved edits.
  RebuildActiveList();
  SetDirty(false);
}

void ProfilePage::LeavePage() {
  if (!dirty_) return;
  // Answering no discards the edits; a yes whose save fails keeps the list marked dirty.
  if (!view_.AskYesNo(Text(strings::kApplyActiveListQuestion))) {
    Undo();
  } else if (SaveActiveList()) {
    SetDirty(false);
  }
}

void ProfilePage::Apply() {
  if (!main_.IsAdapterUsable()) return;
  // A list shown but never saved (a first profile) is saved too, so the
  // automatic connection keeps to it.
  if ((dirty_ || ActiveNames() != savedNames_) && SaveActiveList()) SetDirty(false);
  const auto adHoc = std::count_if(active_.begin(), active_.end(), [](const ActiveEntry& entry) {
    return IsAdHocImage(entry.image);
  });
  // Entries not marked ad hoc count as infrastructure: 3 entries with 1 ad hoc give 2.
  const auto infrastructure = static_cast<long>(active_.size()) - adHoc;
  // The list is saved before these checks, so a refused Apply still keeps the saved list.
  if (infrastructure_ && infrastructure == 0) {
    view_.Warn(Text(strings::kNoInfrastructureProfile));
    return;
  }
  if (!infrastructure_ && adHoc == 0) {
    view_.Warn(Text(strings::kNoAdhocProfile));
    return;
  }
  // activeSelection_ is passed as it stands, -1 included when nothing is selected.
  autoConnection_.ApplyFrom(activeSelection_);
}

void ProfilePage::ClickProfileList() {
  if (!HasProfileSelection()) return;
  const std::string& name = rows_[static_cast<size_t>(profileSelection_)].name;
  // Matching here is exact, unlike the case-free match of AddToActiveList.
  const auto found = std::find_if(active_.begin(), active_.end(),
                                  [&](const ActiveEntry& entry) { return entry.name == name; });
  if (found != active_.end()) SelectActiveEntry(static_cast<int>(found - active_.begin()));
}

void ProfilePage::ClickActiveEntry(int index, bool activeListHasFocus) {
  if (index < 0 || index >= static_cast<int>(active_.size())) return;
  activeSelection_ = index;
  const ActiveEntry& entry = active_[static_cast<size_t>(index)];
  const auto found = std::find_if(rows_.begin(), rows_.end(),
                                  [&](const ProfileRow& row) { return row.name == entry.name; });
  if (found != rows_.end()) {
    profileSelection_ = static_cast<int>(found - rows_.begin());
    ShowProfileRows();
  }
  // Only a click made while the active list has focus switches the network kind to the entry's.
  if (activeListHasFocus) {
    infrastructure_ = !IsAdHocImage(entry.image);
    view_.ShowNetworkKind(infrastructure_);
  }
}

void ProfilePage::Populate() {
  ReloadProfileList();
  // populated_ is set even when ReloadProfileList returned early for an unusable adapter.
  populated_ = true;
  view_.ShowPopulated(true);
}

void ProfilePage::Depopulate() {
  rows_.clear();
  active_.clear();
  profileSelection_ = activeSelection_ = -1;
  ShowProfileRows();
  ShowActiveEntries();
  populated_ = false;
  view_.ShowPopulated(false);
  // The emptied list holds no changes to keep.
  SetDirty(false);
}

void ProfilePage::ChooseAdHoc() {
  infrastructure_ = false;
  view_.ShowNetworkKind(false);
}

void ProfilePage::SelectActiveEntry(int index) {
  if (index < 0 || index >= static_cast<int>(active_.size())) return;
  activeSelection_ = index;
  ShowActiveEntries();
}
