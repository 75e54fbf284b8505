// The profile editor as the user sees it: the profile applied last, ad hoc
// profiles, the Security page's check on OK, the details dialogs it opens,
// and timer 39.
#include "pages/profile_editor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include "raduru/raduru_control.h"
#include "security/profile_security.h"
#include "tests/ui_dialogs/dialog_fixture.h"

namespace {

constexpr const char* kInvalidConfiguration = "Invalid configuration. \nPlease check!";

void ShowSecurityPage(QDialog& editor) { Find<QTabWidget>(editor, "1114")->setCurrentIndex(1); }

TEST_F(DialogTest, TheProfileAppliedLastKeepsItsNameAndType) {
  Start();
  Profile home = DefaultProfile("Home", "Lobby");
  Apply(home);

  CProfileEditor modify(card_, timers_, home, false, nullptr);
  EXPECT_EQ(modify.objectName(), "240");
  EXPECT_EQ(modify.windowTitle(), "Profile : Home");
  EXPECT_FALSE(Find<QLineEdit>(modify, "1064")->isEnabled());
  EXPECT_FALSE(Find<QComboBox>(modify, "1115")->isEnabled());
  EXPECT_EQ(Press(modify, "1"), QDialog::Accepted);

  // A new profile may not take its name; another stored one may.
  CProfileEditor fresh(card_, timers_, DefaultProfile("Home", "Other"), true, nullptr);
  EXPECT_TRUE(Find<QLineEdit>(fresh, "1064")->isEnabled());
  EXPECT_TRUE(Find<QComboBox>(fresh, "1115")->isEnabled());
  EXPECT_EQ(Press(fresh, "1"), QDialog::Rejected);
  EXPECT_EQ(modal_.messages, std::vector<std::string>{"Duplicated Profile."});
  Find<QLineEdit>(fresh, "1064")->setText("");
  EXPECT_EQ(Press(fresh, "1"), QDialog::Rejected);
  EXPECT_EQ(modal_.messages.back(), "Invalid Profile Name");
  Find<QLineEdit>(fresh, "1064")->setText("Home 2");
  EXPECT_EQ(Press(fresh, "1"), QDialog::Accepted);
  EXPECT_EQ(fresh.profile().ProfileName, "Home 2");
}

TEST_F(DialogTest, GoingAdHocClearsSecurityAndOffersNoWpa) {
  Start();
  Profile cafe = DefaultProfile("Cafe", "Cafe");
  WepKeySet key;
  key.Keys[0] = "abcde";
  key.IsAlpha = 1;
  StoreWepKeySet(cafe, key);
  CProfileEditor editor(card_, timers_, cafe, false, nullptr);
  Choose(Find<QComboBox>(editor, "1115"), 1);
  ShowSecurityPage(editor);
  EXPECT_TRUE(Find<QRadioButton>(editor, "1111")->isChecked());
  EXPECT_FALSE(Find<QRadioButton>(editor, "1117")->isEnabled());
  EXPECT_FALSE(Find<QRadioButton>(editor, "1116")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(editor, "1113")->isEnabled());
  EXPECT_EQ(Press(editor, "1"), QDialog::Accepted);
  EXPECT_EQ(editor.profile().NetworkType, 0u);
  EXPECT_EQ(editor.profile().IsUsePrivacy, 0u);
  EXPECT_TRUE(editor.profile().DefaultKeys.empty());

  // An ad hoc profile opens with its name and type fixed.
  CProfileEditor adHoc(card_, timers_, editor.profile(), false, nullptr);
  EXPECT_FALSE(Find<QLineEdit>(adHoc, "1064")->isEnabled());
  EXPECT_FALSE(Find<QComboBox>(adHoc, "1115")->isEnabled());
}

TEST_F(DialogTest, AdHocWithoutSsidStaysOnTheGeneralPage) {
  Start();
  CProfileEditor editor(card_, timers_, DefaultProfile("Peer", ""), true, nullptr);
  Choose(Find<QComboBox>(editor, "1115"), 1);
  ShowSecurityPage(editor);
  EXPECT_EQ(Find<QTabWidget>(editor, "1114")->currentIndex(), 0);
  EXPECT_EQ(Press(editor, "1"), QDialog::Rejected);
  EXPECT_EQ(modal_.messages,
            std::vector<std::string>(2, "NULL SSID is not allowed, when apply Adhoc mode."));
}

TEST_F(DialogTest, WpaNeedsItsDialogAndTheLoginNameComesFromTheUserName) {
  Start();
  CProfileEditor editor(card_, timers_, DefaultProfile("Corp", "Corp-8021X"), true, nullptr);
  ShowSecurityPage(editor);
  Find<QRadioButton>(editor, "1117")->click();
  EXPECT_TRUE(Find<QComboBox>(editor, "1118")->isEnabled());
  EXPECT_EQ(Press(editor, "1"), QDialog::Rejected);
  EXPECT_EQ(modal_.messages, std::vector<std::string>{kInvalidConfiguration});

  Choose(Find<QComboBox>(editor, "1118"), 1);
  modal_.handlers.push_back([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "PEAP(MS-CHAPv2) Property");
    EXPECT_FALSE(Find<QComboBox>(dialog, "1133")->isEnabled());
    Find<QLineEdit>(dialog, "1016")->setText("alice");
    Find<QLineEdit>(dialog, "1121")->setText("secret");
    Find<QLineEdit>(dialog, "1123")->setText("secret");
    Find<QCheckBox>(dialog, "1361")->setChecked(true);
    return Press(dialog, "1");
  });
  Find<QPushButton>(editor, "1113")->click();
  EXPECT_EQ(modal_.dialogs, std::vector<std::string>{"245"});

  // Another EAP type without configuring it fails again.
  Choose(Find<QComboBox>(editor, "1118"), 2);
  EXPECT_EQ(Press(editor, "1"), QDialog::Rejected);
  Choose(Find<QComboBox>(editor, "1118"), 1);
  EXPECT_EQ(Press(editor, "1"), QDialog::Accepted);
  const Profile& profile = editor.profile();
  EXPECT_EQ(profile.EAPType, 2u);
  EXPECT_EQ(profile.AuthenMode, 6u);
  EXPECT_EQ(profile.UserName, "alice");
  EXPECT_EQ(profile.LoginName, "alice");
  EXPECT_EQ(profile.WPAPassword, "secret");
}

TEST_F(DialogTest, LeapIsTheFourthEapType) {
  Start();
  CProfileEditor editor(card_, timers_, DefaultProfile("Old", "Corp-8021X"), true, nullptr);
  ShowSecurityPage(editor);
  Find<QRadioButton>(editor, "1117")->click();
  Choose(Find<QComboBox>(editor, "1118"), 3);
  modal_.handlers.push_back([](QDialog& dialog) {
    Find<QLineEdit>(dialog, "1014")->setText("bob");
    Find<QLineEdit>(dialog, "1120")->setText("pw");
    Find<QLineEdit>(dialog, "1122")->setText("pW");
    EXPECT_EQ(Press(dialog, "1"), QDialog::Rejected);
    Find<QLineEdit>(dialog, "1122")->setText("pw");
    return Press(dialog, "1");
  });
  Find<QPushButton>(editor, "1113")->click();
  EXPECT_EQ(modal_.dialogs, std::vector<std::string>{"243"});
  EXPECT_EQ(modal_.messages, std::vector<std::string>{"Password doesn't match."});
  EXPECT_EQ(Press(editor, "1"), QDialog::Accepted);
  EXPECT_EQ(editor.profile().EAPType, 1u);
  EXPECT_EQ(editor.profile().UserName, "bob");

  // Shown again, the profile selects the fourth item.
  CProfileEditor again(card_, timers_, editor.profile(), false, nullptr);
  ShowSecurityPage(again);
  EXPECT_TRUE(Find<QRadioButton>(again, "1117")->isChecked());
  EXPECT_EQ(Find<QComboBox>(again, "1118")->currentIndex(), 3);
}

TEST_F(DialogTest, PreSharedKeyAndWepKeysThroughConfigure) {
  Start();
  CProfileEditor editor(card_, timers_, DefaultProfile("Home", "Home-WPA2"), true, nullptr);
  ShowSecurityPage(editor);
  Find<QRadioButton>(editor, "1116")->click();
  modal_.handlers.push_back([](QDialog& dialog) {
    EXPECT_EQ(dialog.objectName(), "241");
    Find<QLineEdit>(dialog, "1119")->setText("correct horse");
    Find<QCheckBox>(dialog, "1361")->setChecked(true);
    return Press(dialog, "1");
  });
  Find<QPushButton>(editor, "1113")->click();
  EXPECT_EQ(Press(editor, "1"), QDialog::Accepted);
  EXPECT_EQ(editor.profile().PSKKey, "correct horse");
  EXPECT_EQ(editor.profile().AuthenMode, 7u);

  // Switching to WEP keys needs the key dialog; Cancel leaves the method unconfigured.
  CProfileEditor wep(card_, timers_, editor.profile(), false, nullptr);
  ShowSecurityPage(wep);
  EXPECT_TRUE(Find<QRadioButton>(wep, "1116")->isChecked());
  Find<QRadioButton>(wep, "1112")->click();
  modal_.handlers.push_back([](QDialog&) { return QDialog::Rejected; });
  Find<QPushButton>(wep, "1113")->click();
  EXPECT_EQ(Press(wep, "1"), QDialog::Rejected);
  EXPECT_EQ(modal_.messages.back(), kInvalidConfiguration);
  modal_.handlers.push_back([](QDialog& dialog) {
    EXPECT_EQ(dialog.objectName(), "238");
    Find<QLineEdit>(dialog, "1047")->setText("abcde");
    return Press(dialog, "1");
  });
  Find<QPushButton>(wep, "1113")->click();
  EXPECT_EQ(Press(wep, "1"), QDialog::Accepted);
  EXPECT_EQ(wep.profile().DefaultKeys, "abcde");
  EXPECT_EQ(wep.profile().bWPAEnabled, 0u);
  EXPECT_TRUE(wep.profile().PSKKey.empty());
}

TEST_F(DialogTest, TheSsidPickerFillsTheNetworkName) {
  Start();
  // The card's scan records are read in the layout its capabilities name.
  card_.StaticRecord();
  card_.StartScan();
  Tick(3);
  CProfileEditor editor(card_, timers_, DefaultProfile("New", "Mine"), true, nullptr);
  modal_.handlers.push_back([](QDialog& dialog) {
    EXPECT_EQ(dialog.objectName(), "237");
    auto* list = Find<QTableWidget>(dialog, "1060");
    EXPECT_GT(list->rowCount(), 3);
    return Press(dialog, "1");  // no row chosen: the SSID handed in
  });
  modal_.handlers.push_back([](QDialog& dialog) -> int {
    auto* list = Find<QTableWidget>(dialog, "1060");
    const QList<QTableWidgetItem*> lobby = list->findItems("Lobby", Qt::MatchExactly);
    if (lobby.size() != 1) {
      ADD_FAILURE() << "no Lobby";
      return QDialog::Rejected;
    }
    EXPECT_EQ(list->item(lobby.first()->row(), 2)->text(), "Infrastructure");
    EXPECT_EQ(list->item(lobby.first()->row(), 3)->text(), "Off");
    list->selectRow(lobby.first()->row());
    return Press(dialog, "1");
  });
  Find<QPushButton>(editor, "1057")->click();
  EXPECT_EQ(Find<QLineEdit>(editor, "1029")->text(), "Mine");
  Find<QPushButton>(editor, "1057")->click();
  EXPECT_EQ(Find<QLineEdit>(editor, "1029")->text(), "Lobby");
  EXPECT_EQ(Press(editor, "1"), QDialog::Accepted);
  EXPECT_EQ(editor.profile().SSID, "Lobby");
}

TEST_F(DialogTest, TheEditorClosesWhenTheAdapterGoesAway) {
  UseScenario(R"({
    "adapters": [{"kind": 6, "adapterName": "{0F0E0D0C-0000-4000-8000-000000000003}",
                  "displayName": "Card To Pull", "mac": "02:00:00:00:00:03",
                  "driverKey": "SYSTEM\\Class\\0003"}],
    "networks": [{"bssid": "00:1A:2B:00:00:01", "ssid": "Lobby", "channel": 1, "signalDbm": -48}],
    "timeline": [{"atMs": 7200000, "event": "adapterOut"}]
  })");
  Start();
  {
    CProfileEditor editor(card_, timers_, DefaultProfile("Home", "Lobby"), true, nullptr);
    EXPECT_TRUE(timers_.IsTimerRunning(kTimerEditorAdapterWatch));
    editor.show();
    Tick();
    EXPECT_TRUE(editor.isVisible());
    ASSERT_EQ(RaduruControl_TriggerEvent(0), 1);
    Tick();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    EXPECT_FALSE(timers_.IsTimerRunning(kTimerEditorAdapterWatch));
  }
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerEditorAdapterWatch));
}

}  // namespace
