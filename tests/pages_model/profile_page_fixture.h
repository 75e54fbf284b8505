// The Profile page's rules over a card session on the scripted library, with
// a view that records what the page shows.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "nic/manager_session.h"
#include "pages/model/profile_page_model.h"
#include "tests/support/scripted_card_fixture.h"

class RecordingProfileView : public ProfilePageView {
 public:
  std::vector<ProfileRow> rows;
  int rowSelection = -1;
  int markedRow = -1;
  std::vector<ActiveEntry> entries;
  int entrySelection = -1;
  std::vector<std::string> failures;  // one per entry
  bool populated = true;
  bool dirty = true;
  bool infrastructure = false;
  int activeListFocused = 0;
  std::vector<std::string> messages;
  std::vector<std::string> notifications;  // "title: text"
  std::vector<std::string> questions;
  std::deque<bool> answers;
  // Plays the user in the editor; without it the editor is cancelled.
  std::function<bool(Profile&, bool isNew)> editor;

  void ShowProfileRows(const std::vector<ProfileRow>& shown, int selected) override {
    rows = shown;
    rowSelection = selected;
  }
  void ShowActiveEntries(const std::vector<ActiveEntry>& shown, int selected) override {
    entries = shown;
    entrySelection = selected;
  }
  void MarkProfileRow(int row) override { markedRow = row; }
  void ShowFailures(const std::vector<std::string>& shown) override { failures = shown; }
  void FocusActiveList() override { ++activeListFocused; }
  void ShowPopulated(bool on) override { populated = on; }
  void ShowDirty(bool on) override { dirty = on; }
  void ShowNetworkKind(bool on) override { infrastructure = on; }
  bool EditProfile(Profile& profile, bool isNew) override {
    return editor && editor(profile, isNew);
  }
  void Warn(const std::string& text) override { messages.push_back(text); }
  void NotifyFailure(const std::string& title, const std::string& text) override {
    notifications.push_back(title + ": " + text);
  }
  bool AskYesNo(const std::string& text, Icon /*icon*/) override {
    questions.push_back(text);
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text;
      return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

class ProfilePageTest : public ScriptedCardTest, private CardSessionListener {
 protected:
  static constexpr const char* kSection = "<7> Virtual wlan0";

  void SetUp() override;
  // The card session and the page, started as the window starts them.
  void OpenPage();
  // Stores a profile in the library as the editor would.
  Profile StoreProfile(const std::string& name, const std::string& ssid, bool infrastructure = true,
                       bool preSharedKey = false);
  void StoreActiveList(const std::vector<std::string>& names);
  std::vector<std::string> StoredActiveList() const;
  // The network names the card was told to join, in order ("" for any).
  std::vector<std::string> JoinedSsids() const;
  // The library's last applied profile becomes `name`'s stored blob.
  void MarkLastApplied(const std::string& name);
  void Advance(uint32_t milliseconds) { timers_.Advance(milliseconds); }
  // Selects the profile row named `name`.
  void SelectProfile(const std::string& name);

  static std::vector<std::string> NamesOf(const std::vector<ActiveEntry>& entries);
  static std::vector<std::string> NamesOf(const std::vector<ProfileRow>& rows);

  void ProfileStored(const Profile& profile) override { page_->UpdateProfileRow(profile); }
  void ProfileApplied(const Profile&) override {}

  ManagerSession session_{library_, clock_};
  RecordingProfileView pageView_;
  std::unique_ptr<ProfilePageModel> page_;
};
