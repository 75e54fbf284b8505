/*
 * Keeps the Profile page's state apart from its controls: the sorted rows of stored profiles, the
 * ordered active list and its selection, the saved names that list was built from, and the dirty
 * flag for unsaved edits. Each command changes this state first and then pushes it to the
 * ProfilePageView, which only draws and asks questions. The AutoConnection member drives the page
 * as its host, calling Populate, Depopulate, FollowStore and RefreshActiveMarkers. The active list
 * is rebuilt from savedNames_ by checking each name against the card. Saving writes ActiveNames
 * back through the ActiveListStore, keyed by the adapter's entry text.
 */
#include "pages/model/profile_page_model.h"

#include <algorithm>
#include <utility>

#include "nic/ndis.h"
#include "platform/ascii_case.h"
#include "platform/bytes.h"
#include "platform/visible_text.h"
#include "resources/string_table.h"

namespace {

// Builds an owned std::string from the resource text so callers can append to it.
std::string Text(int id) { return std::string(LoadResourceString(id)); }

}  // namespace

// autoConnection_ gets *this as its host during construction; as the last member it is built after
// the lists and the store watch it calls back into.
ProfilePageModel::ProfilePageModel(CardSession& card, ProfilePageView& view, TimerService& timers,
                                   ActiveListStore store)
    : card_(card), view_(view), store_(std::move(store)), autoConnection_(card, timers, *this) {}

// Shows the empty, clean state before starting autoConnection_, so the view is consistent before
// anything can populate it.
void ProfilePageModel::Start() {
  view_.ShowPopulated(false);
  view_.ShowDirty(false);
  view_.ShowNetworkKind(infrastructure_);
  autoConnection_.Start();
}

void ProfilePageModel::ShowAll() {
  view_.ShowProfileRows(rows_, profileSelection_);
  ShowActiveEntries();
  view_.ShowPopulated(populated_);
  view_.ShowDirty(dirty_);
  view_.ShowNetworkKind(infrastructure_);
}

bool ProfilePageModel::LoadProfile(const std::string& name, Profile& profile) {
  return LoadShownProfile(card_, name, profile);
}

bool ProfilePageModel::LoadListedProfile(const std::string& name, Profile& profile) {
  // Fails only for a damaged row, so a profile that needs its key or awaits the keyring counts as
  // listed even though LoadProfile would fail for it.
  return !StoredProfileRow(card_, name, profile).damaged;
}

bool ProfilePageModel::IsConnected() const {
  return card_.StatusRecord().mediaState == ndis::NdisMediaStateConnected;
}

bool ProfilePageModel::IsConnectedTo(const std::string& name) const {
  // Compares the profile name with the SSID of the status record, read through FromFixed; the
  // entry is marked only when the two read the same, case included.
  return IsConnected() && name == FromFixed(card_.StatusRecord().ssid);
}

bool ProfilePageModel::HasProfileSelection() const {
  // Guards every use of the selection as an index into rows_, because SetProfileSelection stores
  // whatever the view passes.
  return profileSelection_ >= 0 && profileSelection_ < static_cast<int>(rows_.size());
}

void ProfilePageModel::UpdateProfileRow(const Profile& profile) {
  ProfileRow row = MakeProfileRow(profile);
  const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const ProfileRow& existing) {
    return existing.name == profile.ProfileName;
  });
  // The match is case-sensitive, unlike FindRow, so a name that differs only in case is appended
  // as a new row.
  if (found != rows_.end()) {
    *found = std::move(row);
  } else {
    // Appended at the end rather than in sorted order; the next read from the store puts it in
    // place.
    rows_.push_back(std::move(row));
  }
  ShowProfileRows();
  // A first profile becomes the active list by itself (saved only later).
  if (rows_.size() == 1 && active_.empty()) {
    // With one row and no entries, that row becomes the only entry with its plain image, while
    // savedNames_ stays as it was; Apply sees the difference and saves it.
    active_.push_back(ActiveEntry{rows_[0].name, rows_[0].image});
    RefreshActiveMarkers();
    ShowActiveEntries();
  }
}

std::vector<ProfileRow> ProfilePageModel::ReadProfileRows() {
  // A failed read of the names becomes an empty list, so the page shows no rows instead of
  // failing.
  std::vector<std::string> names = card_.ProfileNames().value_or(std::vector<std::string>{});
  std::vector<ProfileRow> rows;
  for (const std::string& name : SortProfileNames(std::move(names))) {
    Profile profile;
    // Every name yields a row, even a damaged one, so it stays listed and can be deleted; profile
    // is scratch space reused for each name.
    rows.push_back(StoredProfileRow(card_, name, profile));
  }
  return rows;
}

const ProfileRow* ProfilePageModel::FindRow(const std::string& name) const {
  const auto found = std::find_if(rows_.begin(), rows_.end(), [&](const ProfileRow& row) {
    return EqualsIgnoringAsciiCase(row.name, name);
  });
  return found != rows_.end() ? &*found : nullptr;
}

void ProfilePageModel::ReloadProfileList() {
  // With no usable adapter, the old rows stay as they were.
  if (!card_.IsAdapterUsable()) return;
  // The result is ignored: the call only records the current stamp, so the next FollowStore does
  // not read the same rows again.
  storeWatch_.Moved();
  rows_ = ReadProfileRows();
  // Indexes into the old rows mean nothing after the reread, so the selection is cleared.
  profileSelection_ = -1;
  ShowProfileRows();
  // The active list is rebuilt too, because it is checked against the card's profiles.
  LoadActiveList();
}

void ProfilePageModel::FollowStore(std::optional<uint64_t> storeStamp) {
  // An idle tick finds the store as the rows were read: nothing to read.
  if (!storeWatch_.MovedTo(storeStamp)) return;
  // Read before any state changes, so when the rows compare equal field by field, the function
  // returns with both selections untouched.
  std::vector<ProfileRow> stored = ReadProfileRows();
  if (stored == rows_) return;
  // Finds an exact name in rows_ or active_, since both element types have a name member; returns
  // -1 when the name is absent.
  const auto indexOf = [](const auto& list, const std::string& name) {
    const auto found =
        std::find_if(list.begin(), list.end(), [&](const auto& item) { return item.name == name; });
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
  };
  // Selections are kept by name, not by index, because rows may come or go before them. Example:
  // row 2 "B" is selected and a new "A" sorts first, so "B" is reselected at index 3.
  const std::string selectedRow =
      HasProfileSelection() ? rows_[static_cast<size_t>(profileSelection_)].name : std::string();
  const bool activeSelected =
      activeSelection_ >= 0 && activeSelection_ < static_cast<int>(active_.size());
  const std::string selectedEntry =
      activeSelected ? active_[static_cast<size_t>(activeSelection_)].name : std::string();
  rows_ = std::move(stored);
  profileSelection_ = selectedRow.empty() ? -1 : indexOf(rows_, selectedRow);
  ShowProfileRows();
  if (dirty_) {
    // The user's unsaved order stands; only entries whose profiles are gone
    // leave it, as they could never be applied.
    std::erase_if(active_,
                  [&](const ActiveEntry& entry) { return indexOf(rows_, entry.name) < 0; });
  } else {
    // With no unsaved edits, the active list is reloaded from the store and checked against the
    // new rows.
    LoadActiveList();
  }
  // Restored after the rebuild, which cleared it; an entry that is gone leaves no selection.
  activeSelection_ = selectedEntry.empty() ? -1 : indexOf(active_, selectedEntry);
  ShowActiveEntries();
}

void ProfilePageModel::LoadActiveList() {
  // The saved names are kept per adapter, keyed by its entry text.
  savedNames_ = store_.Load(card_.AdapterEntryText());
  RebuildActiveList();
}

std::vector<std::string> ProfilePageModel::ActiveNames() const {
  std::vector<std::string> names;
  for (const ActiveEntry& entry : active_) names.push_back(entry.name);
  return names;
}

bool ProfilePageModel::SaveActiveList() {
  std::vector<std::string> names = ActiveNames();
  // A list the store did not take is not the saved one, and the user hears
  // of it: the list on screen would otherwise look kept.
  if (!store_.Save(card_.AdapterEntryText(), names)) {
    view_.Warn(Text(strings::kActiveListNotSaved));
    return false;
  }
  // savedNames_ changes only after a successful save, so comparing it with ActiveNames tells
  // whether the list shown is the saved one.
  savedNames_ = std::move(names);
  return true;
}

void ProfilePageModel::RebuildActiveList() {
  active_.clear();
  activeSelection_ = -1;
  const std::string lastApplied = card_.LastAppliedName().value_or(std::string());
  // Read once, so every entry is marked against the same connection state.
  const bool connected = IsConnected();
  // Names whose profiles are gone stay out of the list, and so out of the
  // next save; one that needs its key stays, to be applied once it has it.
  for (const std::string& name : savedNames_) {
    Profile profile;
    if (!LoadListedProfile(name, profile)) continue;
    // Only the last applied entry is marked, and only while connected; RefreshActiveMarkers later
    // marks entries by SSID instead.
    active_.push_back(
        ActiveEntry{name, ActiveImage(NetworkImage(profile), connected && name == lastApplied)});
  }
  // When nothing saved survives and exactly one profile is stored, that profile fills the list, as
  // in UpdateProfileRow, and stays unsaved.
  if (active_.empty() && rows_.size() == 1) {
    active_.push_back(ActiveEntry{rows_[0].name, rows_[0].image});
  }
  ShowActiveEntries();
}

void ProfilePageModel::RefreshActiveMarkers() {
  bool changed = false;
  // The rows follow the store (each tick brings them in line first), so
  // the kind of network comes from them, not from reading every entry's
  // profile again.
  for (ActiveEntry& entry : active_) {
    const ProfileRow* row = FindRow(entry.name);
    // An entry with no row, or a damaged row, keeps its old image.
    if (row == nullptr || row->damaged) continue;
    const int image = ActiveImage(row->image, IsConnectedTo(entry.name));
    changed = changed || image != entry.image;
    entry.image = image;
  }
  // ObserveLastAttempt comes first in the condition, so it runs on every call; with changed first
  // it would be skipped whenever a marker moved.
  if (ObserveLastAttempt() || changed) ShowActiveEntries();
}

bool ProfilePageModel::ObserveLastAttempt() {
  std::optional<ConnectionOutcome> outcome = card_.LastOutcome();
  // An idle tick reads the same record again: nothing to tell, and no
  // profile to read.
  if (!outcome || outcome == lastOutcome_) return false;
  // Recorded before the profile is read, so an outcome whose profile cannot be read is not
  // examined again.
  lastOutcome_ = outcome;
  const std::optional<Profile> applied = card_.LastAppliedProfile();
  if (!applied) return false;
  // failures_ decides whether this is a new failure and whether any failure text changed; only a
  // new failure notifies the user.
  const FailedAttempts::Change change = failures_.Observe(*applied, *outcome);
  if (change.newFailure)
    view_.NotifyFailure("Could not connect with profile " + VisibleText(applied->ProfileName),
                        failures_.FailureText(applied->ProfileName));
  return change.textChanged;
}

void ProfilePageModel::ShowActiveEntries() {
  view_.ShowActiveEntries(active_, activeSelection_);
  std::vector<std::string> failures;
  failures.reserve(active_.size());
  // One text per entry, in list order, to line up with the entries just shown.
  for (const ActiveEntry& entry : active_) failures.push_back(failures_.FailureText(entry.name));
  view_.ShowFailures(failures);
}

void ProfilePageModel::New() {
  if (!card_.IsAdapterUsable()) return;
  Profile profile;
  // Starts from the card's defaults; the profile is stored only if the editor returns OK, and
  // rows_ is left as it is.
  card_.ResetToDefaultProfile(profile);
  if (!view_.EditProfile(profile, true)) return;
  if (!card_.StoreProfile(profile)) view_.Warn(Text(strings::kProfileNotSaved));
}

void ProfilePageModel::Modify() {
  if (!HasProfileSelection() || !card_.IsAdapterUsable()) return;
  const ProfileRow& row = rows_[static_cast<size_t>(profileSelection_)];
  // A damaged record can only be deleted.
  if (row.damaged) return;
  // Opened without its key, it would be saved without it.
  if (row.awaitsKeyring) {
    view_.Warn(AwaitsKeyringWarning(row.name));
    return;
  }
  Profile profile;
  // One that needs its key opens without it, for the user to enter it.
  if (!LoadProfile(row.name, profile) &&
      !(row.needsKey && card_.LoadProfileNeedingKey(row.name, profile))) {
    // Removed by another program since the list was read.
    rows_.erase(rows_.begin() + profileSelection_);
    profileSelection_ = -1;
    ShowProfileRows();
    return;
  }
  if (!view_.EditProfile(profile, false)) return;
  if (!card_.StoreProfile(profile)) view_.Warn(Text(strings::kProfileNotSaved));
}

void ProfilePageModel::Delete() {
  if (!HasProfileSelection() || !card_.IsAdapterUsable()) return;
  // Copied rather than referenced, because the row is erased below while the name is still needed.
  const std::string name = rows_[static_cast<size_t>(profileSelection_)].name;
  // The profile in use cannot go.
  if (IsConnected() && name == card_.LastAppliedName()) return;
  if (!view_.AskYesNo(Text(strings::kDeleteProfileQuestion) + " : \r\n" + VisibleText(name) + " ?",
                      ProfilePageView::Icon::kQuestion)) {
    return;
  }
  if (!card_.RemoveProfile(name)) {
    view_.Warn(Text(strings::kProfileNotRemoved));
    return;
  }
  // Erased only after the card has removed the profile, so a failed removal leaves the list and
  // the store in step.
  rows_.erase(rows_.begin() + profileSelection_);
  profileSelection_ = -1;
  ShowProfileRows();
  // The rebuild starts from savedNames_, so the list written right after is the saved list minus
  // this name.
  std::erase(savedNames_, name);
  RebuildActiveList();
  SaveActiveList();
}

void ProfilePageModel::AddToActiveList() {
  if (!HasProfileSelection() || !card_.IsAdapterUsable()) return;
  const ProfileRow& row = rows_[static_cast<size_t>(profileSelection_)];
  // Never applied, so never in the rotation.
  if (row.damaged) return;
  // Compared ignoring ASCII case; an entry already present is only selected, never added twice.
  const auto found = std::find_if(active_.begin(), active_.end(), [&](const ActiveEntry& entry) {
    return EqualsIgnoringAsciiCase(entry.name, row.name);
  });
  if (found != active_.end()) {
    SelectActiveEntry(static_cast<int>(found - active_.begin()));
    return;
  }
  // Appended at the end of the rotation and marked if it is the current connection; it stays
  // unsaved until Apply or LeavePage saves it.
  active_.push_back(ActiveEntry{row.name, ActiveImage(row.image, IsConnectedTo(row.name))});
  activeSelection_ = static_cast<int>(active_.size()) - 1;
  ShowActiveEntries();
  SetDirty(true);
}

void ProfilePageModel::RemoveFromActiveList() {
  if (activeSelection_ < 0 || activeSelection_ >= static_cast<int>(active_.size())) return;
  active_.erase(active_.begin() + activeSelection_);
  activeSelection_ = -1;
  ShowActiveEntries();
  SetDirty(true);
}

void ProfilePageModel::MoveActiveEntry(int from, int to) {
  // Swaps two neighbours; MoveUp and MoveDown check the bounds. Example: with A, B, C and B
  // selected, MoveUp gives B, A, C with selection 0.
  std::swap(active_[static_cast<size_t>(from)], active_[static_cast<size_t>(to)]);
  activeSelection_ = to;
  ShowActiveEntries();
  view_.FocusActiveList();
  SetDirty(true);
}

void ProfilePageModel::MoveUp() {
  if (activeSelection_ < 1 || activeSelection_ >= static_cast<int>(active_.size())) return;
  MoveActiveEntry(activeSelection_, activeSelection_ - 1);
}

void ProfilePageModel::MoveDown() {
  // The last entry cannot move down: the selection plus one must stay inside the list.
  if (activeSelection_ < 0 || activeSelection_ + 1 >= static_cast<int>(active_.size())) return;
  MoveActiveEntry(activeSelection_, activeSelection_ + 1);
}

void ProfilePageModel::SetDirty(bool dirty) {
  dirty_ = dirty;
  view_.ShowDirty(dirty);
}

void ProfilePageModel::Undo() {
  if (!card_.IsAdapterUsable()) return;
  // Rebuilds from savedNames_, dropping edits without reading the store again.
  RebuildActiveList();
  SetDirty(false);
}

void ProfilePageModel::LeavePage() {
  if (!dirty_) return;
  // No drops the edits. Yes saves them, and if the save fails the list stays dirty.
  if (!view_.AskYesNo(Text(strings::kApplyActiveListQuestion), ProfilePageView::Icon::kWarning)) {
    Undo();
  } else if (SaveActiveList()) {
    SetDirty(false);
  }
}

void ProfilePageModel::Apply() {
  if (!card_.IsAdapterUsable()) return;
  // A list shown but never saved (a first profile) is saved too, so the
  // automatic connection keeps to it.
  if ((dirty_ || ActiveNames() != savedNames_) && SaveActiveList()) SetDirty(false);
  // Entries are counted by image. Example: three entries with one ad hoc give infrastructure 2, so
  // either kind can be applied.
  const auto adHoc = std::count_if(active_.begin(), active_.end(), [](const ActiveEntry& entry) {
    return IsAdHocImage(entry.image);
  });
  const auto infrastructure = static_cast<long>(active_.size()) - adHoc;
  // The chosen network kind needs at least one entry; otherwise nothing is applied.
  if (infrastructure_ && infrastructure == 0) {
    view_.Warn(Text(strings::kNoInfrastructureProfile));
    return;
  }
  if (!infrastructure_ && adHoc == 0) {
    view_.Warn(Text(strings::kNoAdhocProfile));
    return;
  }
  // The chosen profile is never applied without its key: the user hears how
  // to give it one.
  if (activeSelection_ >= 0 && activeSelection_ < static_cast<int>(active_.size())) {
    const std::string& name = active_[static_cast<size_t>(activeSelection_)].name;
    // Looked up by exact name; an entry with no such row skips this check.
    const auto row = std::find_if(rows_.begin(), rows_.end(),
                                  [&](const ProfileRow& r) { return r.name == name; });
    if (row != rows_.end() && (row->needsKey || row->awaitsKeyring)) {
      view_.Warn(row->needsKey ? NeedsKeyWarning(name) : AwaitsKeyringWarning(name));
      return;
    }
  }
  autoConnection_.ApplyFrom(activeSelection_);
}

void ProfilePageModel::ClickProfileList() {
  if (!HasProfileSelection()) {
    // With no selection, the mark goes to the first row so that keyboard selection starts there.
    view_.MarkProfileRow(0);
    return;
  }
  const std::string& name = rows_[static_cast<size_t>(profileSelection_)].name;
  const auto found = std::find_if(active_.begin(), active_.end(),
                                  [&](const ActiveEntry& entry) { return entry.name == name; });
  // Selecting a profile also selects its entry in the active list, matched by exact name.
  if (found != active_.end()) SelectActiveEntry(static_cast<int>(found - active_.begin()));
}

void ProfilePageModel::ClickActiveEntry(int index, bool activeListHasFocus) {
  if (index < 0 || index >= static_cast<int>(active_.size())) return;
  activeSelection_ = index;
  const ActiveEntry& entry = active_[static_cast<size_t>(index)];
  const auto found = std::find_if(rows_.begin(), rows_.end(),
                                  [&](const ProfileRow& row) { return row.name == entry.name; });
  if (found != rows_.end()) {
    profileSelection_ = static_cast<int>(found - rows_.begin());
    ShowProfileRows();
  }
  if (activeListHasFocus) {
    // Only a click while the active list has focus sets the network kind, taken from the entry's
    // image.
    infrastructure_ = !IsAdHocImage(entry.image);
    view_.ShowNetworkKind(infrastructure_);
  }
}

void ProfilePageModel::Populate() {
  ReloadProfileList();
  populated_ = true;
  view_.ShowPopulated(true);
}

void ProfilePageModel::Depopulate() {
  // Forgetting the stamp makes the first FollowStore after repopulating read the store again.
  storeWatch_.Forget();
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

void ProfilePageModel::ChooseAdHoc() {
  infrastructure_ = false;
  view_.ShowNetworkKind(false);
}

void ProfilePageModel::SelectActiveEntry(int index) {
  if (index < 0 || index >= static_cast<int>(active_.size())) return;
  activeSelection_ = index;
  ShowActiveEntries();
}
