// The Profile page over the virtual card: the automatic connection working
// through the active list (a wrong key, a WPA-PSK network that drops), and
// Delete with the stored active list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "app/model/keyring_offer.h"
#include "nic/adapter_selection.h"
#include "pages/model/profile_rows.h"
#include "pages/page_profile.h"
#include "platform/registry_store.h"
#include "tests/support/cli_runner.h"
#include "tests/ui_window/pages_fixture.h"

namespace {

using Names = std::vector<std::string>;

// A WPA2-PSK network that goes off the air at 20 s (and, with `backAtMs`,
// comes back), and an open one to fall back on.
std::string DroppingNetwork(int backAtMs = 0) {
  std::string timeline =
      R"([{"atMs": 20000, "event": "networkDown", "bssid": "00:1A:2B:00:00:05"}])";
  if (backAtMs > 0) {
    timeline.pop_back();
    timeline += R"(, {"atMs": )" + std::to_string(backAtMs) +
                R"(, "event": "networkUp", "bssid": "00:1A:2B:00:00:05"}])";
  }
  return R"({
  "adapters": [{"kind": 6, "adapterName": "{5A1C3E70-2B94-4D6F-8E21-7C0B9D4A6F13}",
                "displayName": "Virtual 802.11a/b/g Wireless LAN Card", "wpa2": true,
                "driverKey": "SYSTEM\\Class\\0007", "mac": "02:4A:56:00:10:01"}],
  "networks": [
    {"bssid": "00:1A:2B:00:00:05", "ssid": "Home-WPA2", "channel": 9, "signalDbm": -52,
     "rsn": {"group": "ccmp", "pairwise": ["ccmp"], "keyManagement": ["psk"]},
     "psk": "staple-battery-2005"},
    {"bssid": "00:1A:2B:00:00:01", "ssid": "Spare", "channel": 1, "signalDbm": -70}
  ],
  "timeline": )" +
         timeline + "}";
}

}  // namespace

TEST_F(PagesTest, AWrongKeyIsRetriedOnceThenTheNextActiveProfileConnects) {
  Open();
  StoreProfile("Wrong", "Home-WPA2", "not-the-key-2005");
  StoreProfile("Right", "Home-WPA", "correct horse battery", false);
  StoreActiveList({"Wrong"});
  ShowPage(ids::profile_page::kPage);
  Tick(4);
  EXPECT_TRUE(Find<QPushButton>(ids::profile_page::kAddToActive)->isEnabled());
  EXPECT_TRUE(JoinedSsids().empty());

  ClickRow(ids::profile_page::kProfiles, "Right");
  ClickButton(ids::profile_page::kAddToActive);
  EXPECT_TRUE(Find<QPushButton>(ids::profile_page::kUndo)->isVisibleTo(window_.get()));
  ClickRow(ids::profile_page::kActiveList, "Wrong");
  ClickButton(ids::profile_page::kApply);
  EXPECT_EQ(StoredActiveList(), (Names{"Wrong", "Right"}));
  EXPECT_FALSE(Find<QPushButton>(ids::profile_page::kUndo)->isVisibleTo(window_.get()));
  EXPECT_EQ(JoinedSsids(), Names{"Home-WPA2"});

  Tick(7);  // the rotation timer's first expiry: the same profile again
  EXPECT_EQ(JoinedSsids(), (Names{"Home-WPA2", "Home-WPA2"}));
  Tick(7);  // the next one moves on
  EXPECT_EQ(JoinedSsids(), (Names{"Home-WPA2", "Home-WPA2", "Home-WPA"}));
  Tick(4);
  EXPECT_EQ(Text(ids::status_page::kSsid), "Home-WPA");
  EXPECT_EQ(Text(ids::status_page::kBssid), "00-1A-2B-00-00-04");
  EXPECT_EQ(shell_.shown.tip.rfind("SSID : Home-WPA\n", 0), 0u) << shell_.shown.tip;
  // Connected, nothing more is tried.
  Tick(30);
  EXPECT_EQ(JoinedSsids().size(), 3u);
}

TEST_F(PagesTest, AFailedProfileIsMarkedWithItsReasonAndToldOnceInTheTray) {
  Open();
  StoreProfile("Wrong", "Home-WPA2", "not-the-key-2005");
  StoreActiveList({"Wrong"});
  ShowPage(ids::profile_page::kPage);
  Tick(14);  // the pass starts on the fourth disconnected tick and fails
  auto* active = Find<QTableWidget>(ids::profile_page::kActiveList);
  ASSERT_EQ(active->rowCount(), 1);
  const std::string expected =
      "Last attempt failed: The pre-shared key is wrong: the 4-way handshake failed.";
  EXPECT_EQ(active->item(0, 0)->toolTip().toStdString(), expected);
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(active);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->tableInterface(), nullptr);
  QAccessibleInterface* cell = list->tableInterface()->cellAt(0, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(QAccessible::Description).toStdString(), expected);
  ASSERT_EQ(shell_.messages.size(), 1u);
  EXPECT_EQ(shell_.messages[0],
            "Could not connect with profile Wrong: The pre-shared key is wrong: the 4-way "
            "handshake failed.");

  // The rotation keeps trying it: no new message.
  Tick(30);
  EXPECT_GE(JoinedSsids().size(), 3u);
  EXPECT_EQ(shell_.messages.size(), 1u);
}

TEST_F(PagesTest, AnAccessPointThatNeverAnswersIsShownAsATimeOutAtItsStep) {
  UseScenario(R"({
  "adapters": [{"kind": 6, "adapterName": "{5A1C3E70-2B94-4D6F-8E21-7C0B9D4A6F13}",
                "displayName": "Virtual 802.11a/b/g Wireless LAN Card", "wpa2": true,
                "driverKey": "SYSTEM\\Class\\0007", "mac": "02:4A:56:00:10:01"}],
  "networks": [{"bssid": "00:1A:2B:00:00:02", "ssid": "Mute", "channel": 11,
                "silentAt": "association"}]
})");
  Open();
  StoreProfile("Mute", "Mute");
  StoreActiveList({"Mute"});
  ShowPage(ids::profile_page::kPage);
  Tick(20);
  auto* active = Find<QTableWidget>(ids::profile_page::kActiveList);
  ASSERT_EQ(active->rowCount(), 1);
  EXPECT_EQ(active->item(0, 0)->toolTip().toStdString(),
            "Last attempt failed: Timed out while associating with the access point.");
  EXPECT_EQ(shell_.messages.size(), 1u);
}

TEST_F(PagesTest, ADroppedWpaPskNetworkIsHeld65SecondsBeforeTheRotationGoesOn) {
  UseScenario(DroppingNetwork());
  Open();
  StoreProfile("Home", "Home-WPA2", "staple-battery-2005");
  StoreProfile("Spare", "Spare");
  StoreActiveList({"Home", "Spare"});
  Tick(12);  // the fourth disconnected tick starts the pass
  ASSERT_EQ(Text(ids::status_page::kSsid), "Home-WPA2");
  EXPECT_EQ(JoinedSsids(), Names{"Home-WPA2"});

  Tick(9);  // off the air at 20 s, noticed by the tick at 20 s
  EXPECT_NE(Text(ids::status_page::kSsid), "Home-WPA2");
  Tick(63);
  EXPECT_EQ(JoinedSsids(), Names{"Home-WPA2"});
  Tick(2);  // 65 s after the tick that noticed the drop
  EXPECT_EQ(JoinedSsids(), (Names{"Home-WPA2", "Home-WPA2"}));
  Tick(20);  // retried once on the rotation timer, then the next entry
  EXPECT_EQ(JoinedSsids(), (Names{"Home-WPA2", "Home-WPA2", "Home-WPA2", "Spare"}));
  EXPECT_EQ(Text(ids::status_page::kSsid), "Spare");
}

TEST_F(PagesTest, AWpaPskNetworkBackWithinTheHoldIsKeptWithoutTryingAnother) {
  UseScenario(DroppingNetwork(50000));
  Open();
  StoreProfile("Home", "Home-WPA2", "staple-battery-2005");
  StoreProfile("Spare", "Spare");
  StoreActiveList({"Home", "Spare"});
  Tick(12);
  ASSERT_EQ(Text(ids::status_page::kSsid), "Home-WPA2");
  Tick(20);
  EXPECT_NE(Text(ids::status_page::kSsid), "Home-WPA2");
  Tick(30);  // back at 50 s: the card finds it by itself
  EXPECT_EQ(Text(ids::status_page::kSsid), "Home-WPA2");
  Tick(120);
  EXPECT_EQ(JoinedSsids(), Names{"Home-WPA2"});
  EXPECT_EQ(Text(ids::status_page::kSsid), "Home-WPA2");
}

TEST_F(PagesTest, DeleteRefusesTheConnectedProfileSilentlyAndDropsAnotherFromTheStoredList) {
  Open();
  StoreProfile("Lobby", "Lobby");
  StoreProfile("Attic", "Attic");
  StoreActiveList({"Lobby", "Attic"});
  ShowPage(ids::profile_page::kPage);
  Tick(12);
  ASSERT_EQ(Text(ids::status_page::kSsid), "Lobby");

  ClickRow(ids::profile_page::kProfiles, "Lobby");
  ClickButton(ids::profile_page::kDelete);
  EXPECT_TRUE(modal_.questions.empty());
  EXPECT_GE(RowOf(Find<QTableWidget>(ids::profile_page::kProfiles), "Lobby"), 0);

  ClickRow(ids::profile_page::kProfiles, "Attic");
  modal_.answers = {true};
  ClickButton(ids::profile_page::kDelete);
  EXPECT_EQ(modal_.questions, Names{"Are you sure to delete this profile : \r\nAttic ?"});
  EXPECT_EQ(modal_.questionIcons, std::vector<QMessageBox::Icon>{QMessageBox::Question});
  EXPECT_EQ(RowOf(Find<QTableWidget>(ids::profile_page::kProfiles), "Attic"), -1);
  EXPECT_EQ(RowOf(Find<QTableWidget>(ids::profile_page::kActiveList), "Attic"), -1);
  EXPECT_EQ(StoredActiveList(), Names{"Lobby"});
}

TEST_F(PagesTest, LeavingThePageWithUnsavedChangesAsksFirst) {
  Open();
  StoreProfile("Lobby", "Lobby");
  StoreProfile("Attic", "Attic");
  StoreActiveList({"Lobby"});
  ShowPage(ids::profile_page::kPage);
  Tick(2);
  ClickRow(ids::profile_page::kProfiles, "Attic");
  ClickButton(ids::profile_page::kAddToActive);
  ASSERT_TRUE(Find<QPushButton>(ids::profile_page::kUndo)->isVisibleTo(window_.get()));
  modal_.answers = {true};
  ShowPage(ids::site_survey_page::kPage);
  EXPECT_EQ(modal_.questions, Names{"Do you want to apply change to active profile list?"});
  // Leaving may lose the edits: a warning, not a plain question.
  EXPECT_EQ(modal_.questionIcons, std::vector<QMessageBox::Icon>{QMessageBox::Warning});
  EXPECT_EQ(StoredActiveList(), (Names{"Lobby", "Attic"}));
  EXPECT_FALSE(Find<QPushButton>(ids::profile_page::kUndo)->isVisibleTo(window_.get()));
  // Without changes the page is left without a question.
  ShowPage(ids::profile_page::kPage);
  ShowPage(ids::about_page::kPage);
  EXPECT_EQ(modal_.questions.size(), 1u);
}

// The question belongs to leaving the Profile page: while its changes wait
// (the store refused them), going between two other pages asks nothing, and
// leaving it again asks again.
TEST_F(PagesTest, TheLeaveQuestionComesOnlyWhenLeavingTheProfilePage) {
  Open();
  StoreProfile("Lobby", "Lobby");
  StoreProfile("Attic", "Attic");
  StoreActiveList({"Lobby"});
  ShowPage(ids::profile_page::kPage);
  Tick(2);
  ClickRow(ids::profile_page::kProfiles, "Attic");
  ClickButton(ids::profile_page::kAddToActive);
  const std::string settings = RegistryStore::FilePath(HKEY_CURRENT_USER);
  ASSERT_EQ(chmod(settings.c_str(), 0400), 0);
  modal_.answers = {true};
  ShowPage(ids::site_survey_page::kPage);
  ASSERT_EQ(modal_.questions.size(), 1u);
  ASSERT_TRUE(Find<QPushButton>(ids::profile_page::kUndo)->isEnabled());  // still to be kept
  ShowPage(ids::about_page::kPage);
  ShowPage(ids::status_page::kPage);
  EXPECT_EQ(modal_.questions.size(), 1u);

  ASSERT_EQ(chmod(settings.c_str(), 0600), 0);
  ShowPage(ids::profile_page::kPage);
  modal_.answers = {true};
  ShowPage(ids::about_page::kPage);
  EXPECT_EQ(modal_.questions.size(), 2u);
  EXPECT_EQ(StoredActiveList(), (Names{"Lobby", "Attic"}));
}

// The arrow buttons move the selected active entry, and Apply saves the order.
TEST_F(PagesTest, UpAndDownArrowsMoveTheSelectedActiveEntry) {
  Open();
  for (const char* name : {"Attic", "Cellar", "Lobby"}) StoreProfile(name, name);
  StoreActiveList({"Attic", "Cellar", "Lobby"});
  ShowPage(ids::profile_page::kPage);
  Tick(2);
  const auto activeNames = [this] {
    Names names;
    for (const auto& row : Cells(Find<QTableWidget>(ids::profile_page::kActiveList)))
      names.push_back(row.at(0));
    return names;
  };
  struct Step {
    const char* select;
    const char* button;
    Names after;
  };
  const Step steps[] = {
      {"Cellar", ids::profile_page::kMoveUp, {"Cellar", "Attic", "Lobby"}},
      {"Cellar", ids::profile_page::kMoveUp, {"Cellar", "Attic", "Lobby"}},  // the top stays
      {"Attic", ids::profile_page::kMoveDown, {"Cellar", "Lobby", "Attic"}},
      {"Attic", ids::profile_page::kMoveDown, {"Cellar", "Lobby", "Attic"}},  // the bottom stays
      {"Lobby", ids::profile_page::kMoveUp, {"Lobby", "Cellar", "Attic"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.select) + " " + step.button);
    ClickRow(ids::profile_page::kActiveList, step.select);
    ClickButton(step.button);
    EXPECT_EQ(activeNames(), step.after);
  }
  ClickButton(ids::profile_page::kApply);
  EXPECT_EQ(StoredActiveList(), (Names{"Lobby", "Cellar", "Attic"}));
}

// A click on the profile list with no row selected, beside the rows, puts the
// selection mark on the first row without selecting it; a click on a row
// selects the active entry of the same name.
TEST_F(PagesTest, AClickOnTheProfileListMarksTheFirstRowOrSelectsTheSameActiveEntry) {
  Open();
  for (const char* name : {"Attic", "Cellar"}) StoreProfile(name, name);
  StoreActiveList({"Attic", "Cellar"});
  ShowPage(ids::profile_page::kPage);
  Tick(2);
  auto* profiles = Find<QTableWidget>(ids::profile_page::kProfiles);
  const auto* active = Find<QTableWidget>(ids::profile_page::kActiveList);
  ASSERT_TRUE(profiles->selectedRanges().isEmpty());
  ASSERT_EQ(profiles->currentRow(), -1);

  QTest::mouseClick(profiles->viewport(), Qt::LeftButton, {},
                    QPoint(10, profiles->viewport()->height() - 4));
  EXPECT_EQ(profiles->currentRow(), 0);
  EXPECT_TRUE(profiles->selectedRanges().isEmpty());

  ClickRow(ids::profile_page::kProfiles, "Cellar");
  ASSERT_EQ(active->selectedRanges().size(), 1);
  EXPECT_EQ(active->selectedRanges().first().topRow(), RowOf(active, "Cellar"));
}

// The companion stores and removes a profile while the window runs: the
// Profile page shows it, then drops it, each at the next tick of the page.
TEST_F(PagesTest, AProfileTheCompanionAddsAndRemovesComesAndGoesOnThePage) {
  // The companion keeps its profiles under the window program's name.
  programPath_ = WLAN_BUILD_DIR "/wlanutility";
  Open();
  StoreProfile("Lobby", "Lobby");
  StoreActiveList({"Lobby"});
  ShowPage(ids::profile_page::kPage);
  Tick(2);
  ASSERT_EQ(RowOf(Find<QTableWidget>(ids::profile_page::kProfiles), "Cellar"), -1);

  const CliRun added = RunCli({"profiles", "add", "Cellar", "--ssid", "Cellar"});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  Tick(2);
  EXPECT_GE(RowOf(Find<QTableWidget>(ids::profile_page::kProfiles), "Cellar"), 0);

  // An unsaved active list keeps the user's entries while the store changes.
  ClickRow(ids::profile_page::kProfiles, "Cellar");
  ClickButton(ids::profile_page::kAddToActive);
  const CliRun other = RunCli({"profiles", "add", "Attic", "--ssid", "Attic"});
  ASSERT_EQ(other.exitCode, 0) << other.err;
  Tick(2);
  EXPECT_GE(RowOf(Find<QTableWidget>(ids::profile_page::kProfiles), "Attic"), 0);
  EXPECT_EQ(Cells(Find<QTableWidget>(ids::profile_page::kActiveList)).size(), 2u);
  EXPECT_TRUE(Find<QPushButton>(ids::profile_page::kUndo)->isVisibleTo(window_.get()));

  const CliRun removed = RunCli({"profiles", "remove", "Cellar"});
  ASSERT_EQ(removed.exitCode, 0) << removed.err;
  Tick(2);
  EXPECT_EQ(RowOf(Find<QTableWidget>(ids::profile_page::kProfiles), "Cellar"), -1);
  EXPECT_EQ(RowOf(Find<QTableWidget>(ids::profile_page::kActiveList), "Cellar"), -1);
  EXPECT_EQ(RowOf(Find<QTableWidget>(ids::profile_page::kActiveList), "Lobby"), 0);
}

// A profile whose key the store keeps in a keyring that no longer holds it
// (here none answers): the list says it needs its key, to the eye and to a
// screen reader; Apply refuses it and says how to enter the key; a double
// click opens it in the editor for that.
TEST_F(PagesTest, AProfileWhoseKeyringKeyIsGoneIsMarkedAndNotApplied) {
  Open();
  StoreProfile("Lobby", "Lobby", "lobby-passphrase");
  StoreProfile("Spare", "Spare");
  auto store = RegistryStore::Open(HKEY_CURRENT_USER);
  ASSERT_NE(store, nullptr);
  const std::string markers = AdapterSettingsKeyPath(window_->logic().environment().applicationName,
                                                     "{5A1C3E70-2B94-4D6F-8E21-7C0B9D4A6F13}")
                                  .substr(1) +
                              "\\ProfileSecrets";
  ASSERT_TRUE(store->CreateKey(markers));
  ASSERT_TRUE(store->SetValue(markers, "Lobby", REG_SZ, RegistryStringBytes("PSKKey")));
  StoreActiveList({"Lobby", "Spare"});
  ShowPage(ids::profile_page::kPage);
  Tick(2);

  auto* profiles = Find<QTableWidget>(ids::profile_page::kProfiles);
  const int row = RowOf(profiles, "Lobby");
  ASSERT_GE(row, 0);
  EXPECT_EQ(profiles->item(row, 1)->text().toStdString(), "(needs its key)");
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(profiles);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list->tableInterface(), nullptr);
  QAccessibleInterface* cell = list->tableInterface()->cellAt(row, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->text(QAccessible::Description).toStdString(), kNeedsKeyDescription);
  EXPECT_EQ(RowOf(Find<QTableWidget>(ids::profile_page::kActiveList), "Lobby"), 0);

  ClickRow(ids::profile_page::kActiveList, "Lobby");
  ClickButton(ids::profile_page::kApply);
  ASSERT_EQ(modal_.messages.size(), 1u);
  EXPECT_NE(modal_.messages[0].find("Modify to enter the key"), std::string::npos);
  const Names joined = JoinedSsids();
  EXPECT_EQ(std::count(joined.begin(), joined.end(), "Lobby"), 0);

  modal_.handlers.emplace_back([](QDialog& editor) {
    EXPECT_EQ(editor.objectName().toStdString(), ids::profile_editor::kDialog);
    return static_cast<int>(QDialog::Rejected);
  });
  DoubleClickRow(ids::profile_page::kProfiles, "Lobby");
  EXPECT_EQ(modal_.dialogs, Names{ids::profile_editor::kDialog});
}

// Without a keyring the window says once, a few seconds after its start,
// that the keys stay in the settings file; a second start says nothing.
TEST_F(PagesTest, TheWindowSaysOnceThatKeysStayInTheFile) {
  toldOfKeyFile_ = false;
  Open();
  StoreProfile("Lobby", "Lobby", "lobby-passphrase");
  modal_.handlers.emplace_back([](QDialog& box) {
    box.accept();
    return static_cast<int>(QDialog::Accepted);
  });
  Tick(static_cast<int>(kKeyringFirstLook / 1000));
  EXPECT_EQ(modal_.dialogs, Names{ids::keyring_offer::kNotice});

  window_.reset();
  Open();
  Tick(static_cast<int>((kKeyringFirstLook + kKeyringOfferPeriod) / 1000));
  EXPECT_EQ(modal_.dialogs.size(), 1u);
}

// The page's controls are made after the window first shows; the lists the
// rules filled before are in them, with the commands their state allows.
TEST_F(PagesTest, TheProfilePageMadeLateShowsTheListsFilledBeforeIt) {
  Open();
  StoreProfile("Right", "Home-WPA", "correct horse battery", false);
  StoreProfile("Wrong", "Home-WPA2", "not-the-key-2005");
  StoreActiveList({"Wrong"});
  timers_.Advance(4000);  // the event loop not yet run
  ASSERT_FALSE(window_->profilePage().HasControls());
  ASSERT_TRUE(window_->profilePage().model().populated());

  ShowPage(ids::profile_page::kPage);
  ASSERT_TRUE(window_->profilePage().HasControls());
  EXPECT_GE(RowOf(Find<QTableWidget>(ids::profile_page::kProfiles), "Right"), 0);
  EXPECT_GE(RowOf(Find<QTableWidget>(ids::profile_page::kProfiles), "Wrong"), 0);
  EXPECT_EQ(Cells(Find<QTableWidget>(ids::profile_page::kActiveList)),
            std::vector<std::vector<std::string>>{{"Wrong"}});
  auto* add = Find<QPushButton>(ids::profile_page::kAddToActive);
  EXPECT_TRUE(add->isEnabled());
  EXPECT_TRUE(add->isVisible());
  EXPECT_FALSE(Find<QLabel>(ids::profile_page::kArrowsPicture)->isVisible());
  EXPECT_FALSE(Find<QPushButton>(ids::profile_page::kUndo)->isVisible());
  EXPECT_TRUE(Find<QRadioButton>(ids::profile_page::kInfrastructure)->isChecked());
}
