// The Profile page's rules without the page: the list of stored profiles, the
// ordered active list of the selected adapter with its unsaved changes, the
// commands on both, and the automatic connection over the active list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "nic/card_session.h"
#include "pages/model/active_list_store.h"
#include "pages/model/auto_connection.h"
#include "pages/model/failed_attempts.h"
#include "pages/model/profile_rows.h"
#include "pages/model/profile_store_watch.h"
#include "platform/timer_service.h"

// What the rules ask of the page's controls. Selections are row indexes, -1
// for none.
class ProfilePageView {
 public:
  virtual ~ProfilePageView() = default;
  virtual void ShowProfileRows(const std::vector<ProfileRow>& rows, int selected) = 0;
  virtual void ShowActiveEntries(const std::vector<ActiveEntry>& entries, int selected) = 0;
  // The profile list's selection mark, where keyboard selection starts,
  // set without selecting the row.
  virtual void MarkProfileRow(int row) = 0;
  // Why each active entry's profile last failed, in list order; empty for
  // one that has not failed since it last connected.
  virtual void ShowFailures(const std::vector<std::string>& failures) = 0;
  virtual void FocusActiveList() = 0;
  // Populated: the twelve controls enabled and the arrow buttons shown;
  // otherwise disabled, with picture 1362 in place of the arrows.
  virtual void ShowPopulated(bool populated) = 0;
  // "&Undo" enabled and shown, or hidden behind picture 1363.
  virtual void ShowDirty(bool dirty) = 0;
  // "Infrastructure" (1062) or "Ad-hoc" (1065) checked.
  virtual void ShowNetworkKind(bool infrastructure) = 0;
  // The profile editor on `profile`; true, with `profile` edited, on OK.
  virtual bool EditProfile(Profile& profile, bool isNew) = 0;
  virtual void Warn(const std::string& text) = 0;
  // A Yes/No question; a warning icon where the answer may lose the user's edits.
  enum class Icon { kQuestion, kWarning };
  virtual bool AskYesNo(const std::string& text, Icon icon) = 0;
  // Tells the user outside the window (the tray) that a profile failed.
  virtual void NotifyFailure(const std::string& title, const std::string& text) = 0;
};

class ProfilePageModel final : private AutoConnectionHost {
 public:
  ProfilePageModel(CardSession& card, ProfilePageView& view, TimerService& timers,
                   ActiveListStore store);

  // The page exists: controls disabled until the first tick finds an active
  // adapter, "Infrastructure" checked, the tick started.
  void Start();
  // Tells the view all it shows, for controls made after the rules ran.
  void ShowAll();

  // A profile was stored: its row is replaced, or appended.
  void UpdateProfileRow(const Profile& profile);
  void ReloadProfileList();

  // Commands.
  void New();
  void Modify();
  void Delete();
  void AddToActiveList();
  void RemoveFromActiveList();
  void MoveUp();
  void MoveDown();
  void Undo();
  void Apply();
  // The user leaves the page: unsaved changes of the active list are saved
  // or dropped, as the user answers.
  void LeavePage();

  // The user's selections and clicks.
  void SetProfileSelection(int row) { profileSelection_ = row; }
  void SetActiveSelection(int index) { activeSelection_ = index; }
  void ClickProfileList();
  void ClickActiveEntry(int index, bool activeListHasFocus);
  void ChooseNetworkKind(bool infrastructure) { infrastructure_ = infrastructure; }

  const std::vector<ProfileRow>& profileRows() const { return rows_; }
  const std::vector<ActiveEntry>& activeEntries() const { return active_; }
  const std::vector<std::string>& savedActiveNames() const { return savedNames_; }
  int profileSelection() const { return profileSelection_; }
  int activeSelection() const { return activeSelection_; }
  bool dirty() const { return dirty_; }
  bool populated() const { return populated_; }
  bool infrastructureChosen() const { return infrastructure_; }
  const AutoConnection& autoConnection() const { return autoConnection_; }
  const FailedAttempts& failedAttempts() const { return failures_; }

 private:
  // AutoConnectionHost.
  bool IsPopulated() const override { return populated_; }
  void Populate() override;
  void Depopulate() override;
  void FollowStore(std::optional<uint64_t> storeStamp) override;
  void RefreshActiveMarkers() override;
  const std::vector<ActiveEntry>& ActiveEntries() const override { return active_; }
  bool HasSavedActiveNames() const override { return !savedNames_.empty(); }
  void ChooseAdHoc() override;
  void SelectActiveEntry(int index) override;

  // The rows of the stored profiles, sorted.
  std::vector<ProfileRow> ReadProfileRows();
  // The row of the stored profile `name`, whatever the case of its letters
  // (the store's names are looked up so); null when it has none.
  const ProfileRow* FindRow(const std::string& name) const;
  void LoadActiveList();
  bool SaveActiveList();
  std::vector<std::string> ActiveNames() const;
  void RebuildActiveList();
  void SetDirty(bool dirty);
  void ShowProfileRows() { view_.ShowProfileRows(rows_, profileSelection_); }
  void ShowActiveEntries();
  // Reads the card's last attempt; true when an entry's failure text changed.
  bool ObserveLastAttempt();
  bool LoadProfile(const std::string& name, Profile& profile);
  // A profile the lists show: one that can be applied, or one that needs its key.
  bool LoadListedProfile(const std::string& name, Profile& profile);
  bool IsConnected() const;
  // The card is connected to a network whose SSID reads `name`: how the page
  // marks an active entry as the connection between rebuilds.
  bool IsConnectedTo(const std::string& name) const;
  // The last applied profile's name, empty when there is none.
  bool HasProfileSelection() const;
  void MoveActiveEntry(int from, int to);

  CardSession& card_;
  ProfilePageView& view_;
  ActiveListStore store_;
  // Whether the store moved since rows_ were read.
  ProfileStoreWatch storeWatch_{card_};

  std::vector<ProfileRow> rows_;
  int profileSelection_ = -1;
  std::vector<ActiveEntry> active_;
  int activeSelection_ = -1;
  std::vector<std::string> savedNames_;
  bool dirty_ = false;
  bool populated_ = false;
  bool infrastructure_ = true;
  FailedAttempts failures_;
  std::optional<ConnectionOutcome> lastOutcome_;  // as the last tick read it
  // Last: its destructor stops the timers before the lists go.
  AutoConnection autoConnection_;
};
