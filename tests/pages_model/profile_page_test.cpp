// The Profile page's lists and commands: filling from the library and the
// settings store, the active list's edits with dirty and Undo, leaving the
// page, New / Modify / Delete, and Apply's warnings.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/bytes.h"
#include "platform/registry_store.h"
#include "tests/pages_model/profile_page_fixture.h"
#include "tests/support/card_session_start.h"

using NameList = std::vector<std::string>;

TEST_F(ProfilePageTest, FirstTickFillsThePageAndAnUnusableAdapterEmptiesIt) {
  OpenPage();
  StoreProfile("Office", "office-ap");
  StoreProfile("Cafe", "cafe", false);
  StoreProfile("Attic", "attic");
  // A record no editor writes (key index 9) is listed by the library but is
  // not a profile to connect with: it is listed marked, so it can be deleted.
  std::vector<uint8_t> damaged = library_.profiles.at("Attic");
  WriteU32LE(damaged, 732, 9);
  library_.profiles["Damaged"] = damaged;
  StoreActiveList({"Office", "Gone", "Damaged", "Cafe"});
  EXPECT_FALSE(pageView_.populated);
  EXPECT_TRUE(pageView_.infrastructure);
  EXPECT_FALSE(pageView_.dirty);

  Advance(2000);
  EXPECT_TRUE(pageView_.populated);
  EXPECT_EQ(NamesOf(pageView_.rows), (NameList{"Attic", "Cafe", "Damaged", "Office"}));
  EXPECT_TRUE(pageView_.rows[2].damaged);
  EXPECT_EQ(pageView_.rows[2].ssid, "(damaged record)");
  EXPECT_FALSE(pageView_.rows[3].damaged);
  EXPECT_EQ(pageView_.rows[1].networkType, "Ad Hoc");
  EXPECT_EQ(pageView_.rows[1].encryption, "Off");
  EXPECT_EQ(pageView_.rows[1].image, 0);
  // A name whose profile was removed elsewhere or is damaged stays out of
  // the list...
  EXPECT_EQ(NamesOf(pageView_.entries), (NameList{"Office", "Cafe"}));
  EXPECT_EQ(page_->savedActiveNames(), (NameList{"Office", "Gone", "Damaged", "Cafe"}));
  // ... and out of the next save.
  SelectProfile("Attic");
  page_->AddToActiveList();
  page_->Apply();
  EXPECT_EQ(StoredActiveList(), (NameList{"Office", "Cafe", "Attic"}));

  // The damaged record joins no active list and opens no editor; Delete removes it.
  SelectProfile("Damaged");
  page_->AddToActiveList();
  EXPECT_EQ(NamesOf(pageView_.entries), (NameList{"Office", "Cafe", "Attic"}));
  pageView_.editor = [](Profile&, bool) {
    ADD_FAILURE() << "editor opened on a damaged record";
    return false;
  };
  page_->Modify();
  pageView_.answers = {true};
  page_->Delete();
  EXPECT_EQ(NamesOf(pageView_.rows), (NameList{"Attic", "Cafe", "Office"}));
  EXPECT_EQ(library_.profiles.count("Damaged"), 0u);

  library_.isActive = 0;
  Advance(2000);
  EXPECT_FALSE(pageView_.populated);
  EXPECT_TRUE(pageView_.rows.empty());
  EXPECT_TRUE(pageView_.entries.empty());
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerRotation));
  // Commands wait for the adapter.
  pageView_.editor = [](Profile&, bool) {
    ADD_FAILURE() << "editor opened without an adapter";
    return false;
  };
  page_->New();
}

TEST_F(ProfilePageTest, TheActiveListIsKeptPerAdapterSection) {
  OpenPage();
  StoreProfile("Office", "office-ap");
  StoreProfile("Home", "home");
  Advance(2000);
  SelectProfile("Office");
  page_->AddToActiveList();
  SelectProfile("Home");
  page_->AddToActiveList();
  page_->Apply();

  SettingsStore settings("wlanutility");
  EXPECT_EQ(settings.GetInt(kSection, "Count", -1), 2);
  EXPECT_EQ(settings.GetString(kSection, "Profile1"), "Office");
  EXPECT_EQ(settings.GetString(kSection, "Profile2"), "Home");
  EXPECT_EQ(settings.SectionPath(kSection),
            "Software\\Tessaly, Inc.\\wlanutility\\<7> Virtual wlan0");

  // A shorter list leaves no old entry behind.
  page_->SetActiveSelection(0);
  page_->RemoveFromActiveList();
  page_->Apply();
  EXPECT_EQ(settings.GetInt(kSection, "Count", -1), 1);
  EXPECT_EQ(settings.GetString(kSection, "Profile1"), "Home");
  EXPECT_EQ(settings.GetString(kSection, "Profile2", "<none>"), "<none>");
}

TEST_F(ProfilePageTest, ActiveListEditsMarkItDirtyUntilUndo) {
  OpenPage();
  StoreProfile("A", "a");
  StoreProfile("B", "b");
  StoreProfile("C", "c");
  StoreActiveList({"A", "B"});
  Advance(2000);
  EXPECT_FALSE(pageView_.dirty);

  // An entry already active, in any letter case, is only selected.
  StoreProfile("b", "b-lower");
  page_->ReloadProfileList();
  SelectProfile("b");
  page_->AddToActiveList();
  EXPECT_EQ(NamesOf(page_->activeEntries()), (NameList{"A", "B"}));
  EXPECT_EQ(pageView_.entrySelection, 1);
  EXPECT_FALSE(pageView_.dirty);

  // Moving the first entry up or the last one down changes nothing.
  page_->SetActiveSelection(0);
  page_->MoveUp();
  page_->SetActiveSelection(1);
  page_->MoveDown();
  EXPECT_FALSE(pageView_.dirty);
  EXPECT_EQ(pageView_.activeListFocused, 0);

  SelectProfile("C");
  page_->AddToActiveList();
  EXPECT_EQ(pageView_.entrySelection, 2);
  EXPECT_TRUE(pageView_.dirty);
  page_->MoveUp();
  EXPECT_EQ(NamesOf(pageView_.entries), (NameList{"A", "C", "B"}));
  EXPECT_EQ(pageView_.entrySelection, 1);
  EXPECT_EQ(pageView_.activeListFocused, 1);
  page_->SetActiveSelection(0);
  page_->RemoveFromActiveList();
  EXPECT_EQ(NamesOf(pageView_.entries), (NameList{"C", "B"}));

  page_->Undo();
  EXPECT_EQ(NamesOf(pageView_.entries), (NameList{"A", "B"}));
  EXPECT_FALSE(pageView_.dirty);
  EXPECT_EQ(StoredActiveList(), (NameList{"A", "B"}));
}

// Profiles another program stores, changes or removes show at the next tick;
// unsaved edits of the active list are kept, less entries whose profiles went.
TEST_F(ProfilePageTest, TheListsFollowTheStoreAndKeepUnsavedActiveListEdits) {
  OpenPage();
  StoreProfile("A", "a");
  StoreProfile("B", "b");
  StoreActiveList({"A", "B"});
  Advance(2000);
  StoreProfile("C", "c");
  Advance(2000);
  EXPECT_EQ(NamesOf(pageView_.rows), (NameList{"A", "B", "C"}));
  EXPECT_EQ(NamesOf(pageView_.entries), (NameList{"A", "B"}));

  SelectProfile("C");
  page_->AddToActiveList();
  ASSERT_TRUE(pageView_.dirty);
  ASSERT_TRUE(session_.RemoveProfile("B"));
  StoreProfile("C", "c", false);
  Advance(2000);
  EXPECT_EQ(NamesOf(pageView_.rows), (NameList{"A", "C"}));
  EXPECT_EQ(pageView_.rows[1].image, 0);  // now ad hoc
  EXPECT_EQ(pageView_.rowSelection, 1);   // still on C
  EXPECT_EQ(NamesOf(pageView_.entries), (NameList{"A", "C"}));
  EXPECT_TRUE(pageView_.dirty);
  EXPECT_EQ(StoredActiveList(), (NameList{"A", "B"}));

  // Without unsaved edits the active list is the stored one again.
  page_->Undo();
  EXPECT_EQ(NamesOf(pageView_.entries), NameList{"A"});
  StoreActiveList({"C", "A"});
  StoreProfile("D", "d");
  Advance(2000);
  EXPECT_EQ(NamesOf(pageView_.entries), (NameList{"C", "A"}));
}

// With a library that stamps its store, an idle tick reads no profile: the
// lists and the last applied profile are read again only once the stamp
// moved, as another program's write moves it.
TEST_F(ProfilePageTest, AnIdleTickReadsNoProfileUntilTheStoreStampMoves) {
  library_.storeStamp = 1;
  AnswerConnected(80, 1, "Home");
  OpenPage();
  StoreProfile("Home", "Home", true, /*preSharedKey=*/true);
  StoreProfile("Cafe", "cafe");
  StoreActiveList({"Home", "Cafe"});
  MarkLastApplied("Home");
  Advance(2000);
  ASSERT_EQ(NamesOf(pageView_.rows), (NameList{"Cafe", "Home"}));
  ASSERT_EQ(pageView_.entries, (std::vector<ActiveEntry>{{"Home", 3}, {"Cafe", 1}}));

  const auto profileReads = [this] {
    return std::count_if(library_.calls.begin(), library_.calls.end(), [](const std::string& c) {
      return c.starts_with("GetProfile") || c == "GetLastAppliedProfile";
    });
  };
  library_.calls.clear();
  // Another program's change that does not move the stamp stays unseen: the
  // ticks truly read nothing.
  library_.profiles.erase("Cafe");
  library_.storeStampReads = 0;
  Advance(20000);
  EXPECT_EQ(profileReads(), 0);
  // One look at the stamp per tick serves the lists and the automatic
  // connection alike.
  EXPECT_EQ(library_.storeStampReads, 10);
  EXPECT_EQ(NamesOf(pageView_.rows), (NameList{"Cafe", "Home"}));
  EXPECT_EQ(pageView_.entries, (std::vector<ActiveEntry>{{"Home", 3}, {"Cafe", 1}}));

  // Its stamp moves: one tick reads the store once, the lists follow it, and
  // the rebuilt active list and the automatic connection read the last
  // applied profile again.
  ++*library_.storeStamp;
  Advance(2000);
  EXPECT_EQ(Count("GetProfileNameList"), 1);
  EXPECT_EQ(Count("GetLastAppliedProfile"), 2);
  EXPECT_EQ(NamesOf(pageView_.rows), NameList{"Home"});
  EXPECT_EQ(pageView_.entries, (std::vector<ActiveEntry>{{"Home", 3}}));
  library_.calls.clear();
  Advance(4000);
  EXPECT_EQ(profileReads(), 0);
}

TEST_F(ProfilePageTest, LeavingThePageAsksAboutUnsavedChanges) {
  OpenPage();
  StoreProfile("A", "a");
  StoreProfile("B", "b");
  StoreActiveList({"A"});
  Advance(2000);
  page_->LeavePage();  // clean: no question
  EXPECT_TRUE(pageView_.questions.empty());

  SelectProfile("B");
  page_->AddToActiveList();
  pageView_.answers = {false};
  page_->LeavePage();
  EXPECT_EQ(pageView_.questions, NameList{"Do you want to apply change to active profile list?"});
  EXPECT_EQ(NamesOf(pageView_.entries), NameList{"A"});
  EXPECT_FALSE(pageView_.dirty);

  page_->AddToActiveList();
  pageView_.answers = {true};
  page_->LeavePage();
  EXPECT_EQ(StoredActiveList(), (NameList{"A", "B"}));
  EXPECT_FALSE(pageView_.dirty);
  // Saving does not connect.
  EXPECT_TRUE(JoinedSsids().empty());
}

TEST_F(ProfilePageTest, NewAndModifyStoreTheEditedProfileAndItsRow) {
  OpenPage();
  Advance(2000);
  pageView_.editor = [](Profile& profile, bool isNew) {
    EXPECT_TRUE(isNew);
    profile.ProfileName = "Garden";
    profile.SSID = "garden-ap";
    profile.NetworkType = 1;
    return true;
  };
  page_->New();
  ASSERT_EQ(library_.saveFlags, (std::vector<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(NamesOf(pageView_.rows), NameList{"Garden"});
  EXPECT_EQ(pageView_.rows[0].ssid, "garden-ap");
  // The only profile shows as the active list, not saved until Apply.
  EXPECT_EQ(NamesOf(pageView_.entries), NameList{"Garden"});
  EXPECT_TRUE(StoredActiveList().empty());

  pageView_.editor = [](Profile& profile, bool isNew) {
    EXPECT_FALSE(isNew);
    EXPECT_EQ(profile.SSID, "garden-ap");
    profile.SSID = "garden-2";
    return true;
  };
  SelectProfile("Garden");
  page_->Modify();
  EXPECT_EQ(NamesOf(pageView_.rows), NameList{"Garden"});
  EXPECT_EQ(pageView_.rows[0].ssid, "garden-2");

  // Cancel stores nothing.
  pageView_.editor = [](Profile&, bool) { return false; };
  page_->Modify();
  page_->New();
  EXPECT_EQ(library_.saveFlags.size(), 2u);

  // Apply saves the list shown, though it was never changed.
  page_->Apply();
  EXPECT_EQ(StoredActiveList(), NameList{"Garden"});
}

TEST_F(ProfilePageTest, DeleteRefusesTheConnectedProfileAndDropsOthersFromTheStoredList) {
  OpenPage();
  StoreProfile("Office", "Office");
  StoreProfile("Home", "home");
  StoreActiveList({"Office", "Home"});
  MarkLastApplied("Office");
  AnswerConnected(70, 1, "Office");
  Advance(2000);

  SelectProfile("Office");
  page_->Delete();
  EXPECT_TRUE(pageView_.questions.empty());
  EXPECT_EQ(library_.profiles.count("Office"), 1u);

  SelectProfile("Home");
  pageView_.answers = {false};
  page_->Delete();
  EXPECT_EQ(library_.profiles.count("Home"), 1u);
  pageView_.answers = {true};
  page_->Delete();
  EXPECT_EQ(pageView_.questions.back(), "Are you sure to delete this profile : \r\nHome ?");
  EXPECT_EQ(library_.profiles.count("Home"), 0u);
  EXPECT_EQ(NamesOf(pageView_.rows), NameList{"Office"});
  EXPECT_EQ(NamesOf(pageView_.entries), NameList{"Office"});
  EXPECT_EQ(StoredActiveList(), NameList{"Office"});

  // Once the card is disconnected the profile applied last may go too.
  AnswerDisconnected();
  Advance(1000);
  SelectProfile("Office");
  pageView_.answers = {true};
  page_->Delete();
  EXPECT_TRUE(pageView_.rows.empty());
  EXPECT_TRUE(StoredActiveList().empty());
}

TEST_F(ProfilePageTest, ApplyWarnsWhenNoEntryFitsTheChosenKind) {
  OpenPage();
  StoreProfile("Cafe", "cafe", false);
  StoreProfile("Office", "office");
  Advance(2000);
  SelectProfile("Cafe");
  page_->AddToActiveList();
  page_->Apply();
  EXPECT_EQ(pageView_.messages, NameList{"No Infrastructure profile exist."});
  // Apply saved the list even so.
  EXPECT_EQ(StoredActiveList(), NameList{"Cafe"});
  const NameList joined = JoinedSsids();
  EXPECT_EQ(std::count(joined.begin(), joined.end(), "cafe"), 0);

  page_->SetActiveSelection(0);
  page_->RemoveFromActiveList();
  SelectProfile("Office");
  page_->AddToActiveList();
  page_->ChooseNetworkKind(false);
  page_->Apply();
  EXPECT_EQ(pageView_.messages.back(), "No Adhoc profile exist.");

  // Clicking an entry in the focused active list chooses its kind and its row.
  page_->ClickActiveEntry(0, true);
  EXPECT_TRUE(pageView_.infrastructure);
  EXPECT_EQ(pageView_.rowSelection, 1);
  Advance(4000);  // the manager takes one apply every four seconds
  page_->Apply();
  EXPECT_EQ(JoinedSsids().back(), "office");
}

TEST_F(ProfilePageTest, ASaveOrRemoveTheLibraryRefusesShowsAMessageAndNoFalseRow) {
  OpenPage();
  StoreProfile("Office", "office");
  StoreProfile("Home", "home");
  StoreActiveList({"Office", "Home"});
  Advance(2000);
  library_.refuseProfileWrites = true;

  pageView_.editor = [](Profile& profile, bool) {
    profile.ProfileName = "Garden";
    return true;
  };
  page_->New();
  EXPECT_EQ(pageView_.messages, NameList{"The profile could not be saved."});
  EXPECT_EQ(NamesOf(pageView_.rows), (NameList{"Home", "Office"}));

  SelectProfile("Home");
  pageView_.answers = {true};
  page_->Delete();
  EXPECT_EQ(pageView_.messages.back(), "The profile could not be deleted.");
  EXPECT_EQ(NamesOf(pageView_.rows), (NameList{"Home", "Office"}));
  EXPECT_EQ(NamesOf(pageView_.entries), (NameList{"Office", "Home"}));
  EXPECT_EQ(StoredActiveList(), (NameList{"Office", "Home"}));
}

// The settings store refusing the list: every save says so, and the list
// stays unsaved (Undo still offered) instead of looking kept.
TEST_F(ProfilePageTest, AnActiveListTheStoreRefusesIsReportedAndStaysUnsaved) {
  OpenPage();
  StoreProfile("Office", "office");
  StoreProfile("Home", "home");
  StoreActiveList({"Office"});
  Advance(2000);
  ASSERT_EQ(chmod(RegistryStore::FilePath(RegistryRoot::CurrentUser).c_str(), 0400), 0);

  SelectProfile("Home");
  page_->AddToActiveList();
  page_->Apply();
  EXPECT_EQ(pageView_.messages, NameList{"The active profile list could not be saved."});
  EXPECT_TRUE(pageView_.dirty);
  EXPECT_EQ(StoredActiveList(), NameList{"Office"});

  pageView_.answers = {true};
  page_->LeavePage();
  EXPECT_EQ(pageView_.messages.size(), 2u);
  EXPECT_TRUE(pageView_.dirty);
}

// The library had not read the keyring yet when the window started: the
// profile is listed as waiting for it (neither damaged nor needing its key),
// keeps its place in the active list, is neither applied nor opened in the
// editor (which would save it without its key), and reads as itself once
// the keyring answered.
TEST_F(ProfilePageTest, AProfileAwaitingTheKeyringKeepsItsPlaceAndIsNeitherAppliedNorEdited) {
  SelectFirstAdapter(session_, home_.path());
  StoreProfile("Office", "office", true, /*preSharedKey=*/true);
  StoreProfile("Cafe", "cafe");
  StoreActiveList({"Office", "Cafe"});
  library_.awaitingKeyring.insert("Office");
  OpenPage();
  Advance(2000);
  ASSERT_EQ(NamesOf(pageView_.rows), (NameList{"Cafe", "Office"}));
  const ProfileRow& office = pageView_.rows[1];
  EXPECT_TRUE(office.awaitsKeyring);
  EXPECT_FALSE(office.needsKey);
  EXPECT_FALSE(office.damaged);
  EXPECT_EQ(office.ssid, "(waiting for the keyring)");
  EXPECT_EQ(office.image, 1);
  EXPECT_EQ(NamesOf(pageView_.entries), (NameList{"Office", "Cafe"}));

  const size_t joinedBefore = JoinedSsids().size();
  page_->SetActiveSelection(0);
  page_->Apply();
  bool edited = false;
  pageView_.editor = [&edited](Profile& /*profile*/, bool /*isNew*/) { return edited = true; };
  SelectProfile("Office");
  page_->Modify();
  EXPECT_FALSE(edited);
  ASSERT_EQ(pageView_.messages.size(), 2u);
  for (const std::string& message : pageView_.messages)
    EXPECT_NE(message.find("\"Office\" waits for the desktop keyring"), std::string::npos)
        << message;
  EXPECT_EQ(JoinedSsids().size(), joinedBefore);

  library_.awaitingKeyring.clear();
  Advance(2000);
  EXPECT_FALSE(pageView_.rows[1].awaitsKeyring);
  EXPECT_EQ(pageView_.rows[1].ssid, "office");
  EXPECT_EQ(StoredActiveList(), (NameList{"Office", "Cafe"}));
}

// The keyring was reset: the profile is listed as needing its key (not as
// damaged), keeps its place in the active list, is never applied without
// the key, and the editor takes the key again.
TEST_F(ProfilePageTest, AProfileWhoseKeyIsGoneIsMarkedRefusedAndTakesItsKeyInTheEditor) {
  OpenPage();
  StoreProfile("Office", "office", true, /*preSharedKey=*/true);
  StoreProfile("Cafe", "cafe");
  library_.needingKey.insert("Office");
  StoreActiveList({"Office", "Cafe"});
  Advance(2000);
  ASSERT_EQ(NamesOf(pageView_.rows), (NameList{"Cafe", "Office"}));
  const ProfileRow& office = pageView_.rows[1];
  EXPECT_TRUE(office.needsKey);
  EXPECT_FALSE(office.damaged);
  EXPECT_EQ(office.ssid, "(needs its key)");
  EXPECT_EQ(office.image, 1);
  EXPECT_EQ(NamesOf(pageView_.entries), (NameList{"Office", "Cafe"}));

  Advance(4000);
  const size_t joinedBefore = JoinedSsids().size();
  page_->SetActiveSelection(0);
  page_->Apply();
  ASSERT_EQ(pageView_.messages.size(), 1u);
  EXPECT_NE(pageView_.messages[0].find("\"Office\" is not applied"), std::string::npos);
  EXPECT_NE(pageView_.messages[0].find("Modify to enter the key"), std::string::npos);
  EXPECT_EQ(JoinedSsids().size(), joinedBefore);
  // The rotation passes it by too, however long it runs.
  Advance(60000);
  for (const std::string& ssid : JoinedSsids()) EXPECT_NE(ssid, "office");
  EXPECT_EQ(StoredActiveList(), (NameList{"Office", "Cafe"}));

  bool edited = false;
  pageView_.editor = [&edited](Profile& profile, bool isNew) {
    EXPECT_FALSE(isNew);
    EXPECT_EQ(profile.SSID, "office");
    profile.PSKKey = "typed again";
    edited = true;
    return true;
  };
  SelectProfile("Office");
  page_->Modify();
  EXPECT_TRUE(edited);
  Profile stored;
  ASSERT_TRUE(session_.LoadProfile("Office", stored));
  EXPECT_EQ(stored.PSKKey, "typed again");
  EXPECT_FALSE(pageView_.rows[1].needsKey);
  EXPECT_EQ(pageView_.rows[1].ssid, "office");
}
