// The profile editor as the user sees it: the profile applied last, ad hoc
// profiles, the Security page's check on OK, the details dialogs it opens,
// and timer 39.
#include "pages/profile_editor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include "pages/available_ssid_dialog.h"
#include "pages/leap_dialog.h"
#include "pages/pre_shared_key_dialog.h"
#include "pages/tls_dialog.h"
#include "raduru/raduru_control.h"
#include "security/profile_security.h"
#include "tests/ui_dialogs/dialog_fixture.h"

namespace {

// The text the Security page's check on OK reports, line break included, compared word for word
// with modal_.messages.
constexpr const char* kInvalidConfiguration = "Invalid configuration. \nPlease check!";

// Index 1 is the Security tab; the editor may refuse the change, as the ad hoc test without an
// SSID shows.
void ShowSecurityPage(QDialog& editor) {
  Find<QTabWidget>(editor, ids::profile_editor::kPages)->setCurrentIndex(1);
}

TEST_F(DialogTest, TheProfileAppliedLastKeepsItsNameAndType) {
  Start();
  Profile home = DefaultProfile("Home", "Lobby");
  // Apply makes Home the profile applied last, which the editors below are checked against.
  Apply(home);

  // Opened on that profile, the editor locks the name and the network type, yet OK still accepts
  // it.
  CProfileEditor modify(card_, timers_, home, false, nullptr);
  EXPECT_EQ(modify.objectName(), ids::profile_editor::kDialog);
  EXPECT_EQ(modify.windowTitle(), "Profile : Home");
  EXPECT_FALSE(Find<QLineEdit>(modify, ids::profile_editor::kProfileName)->isEnabled());
  EXPECT_FALSE(Find<QComboBox>(modify, ids::general_page::kNetworkType)->isEnabled());
  // Press answers the dialog's result, so Accepted means every check on OK passed.
  EXPECT_EQ(Press(modify, ids::kOk), QDialog::Accepted);

  // A new profile may not take its name; another stored one may.
  CProfileEditor fresh(card_, timers_, DefaultProfile("Home", "Other"), true, nullptr);
  // A fresh editor under the same name keeps both fields open. Its OK then meets three checks in
  // turn: Home is taken, an empty name is invalid, and Home 2 passes.
  EXPECT_TRUE(Find<QLineEdit>(fresh, ids::profile_editor::kProfileName)->isEnabled());
  EXPECT_TRUE(Find<QComboBox>(fresh, ids::general_page::kNetworkType)->isEnabled());
  EXPECT_EQ(Press(fresh, ids::kOk), QDialog::Rejected);
  EXPECT_EQ(modal_.messages, std::vector<std::string>{"Duplicated Profile."});
  Find<QLineEdit>(fresh, ids::profile_editor::kProfileName)->setText("");
  EXPECT_EQ(Press(fresh, ids::kOk), QDialog::Rejected);
  EXPECT_EQ(modal_.messages.back(), "Invalid Profile Name");
  Find<QLineEdit>(fresh, ids::profile_editor::kProfileName)->setText("Home 2");
  EXPECT_EQ(Press(fresh, ids::kOk), QDialog::Accepted);
  EXPECT_EQ(fresh.profile().ProfileName, "Home 2");

  // The check reads the profile applied last at OK: here one applied while
  // the editor was open.
  CProfileEditor opened(card_, timers_, DefaultProfile("Attic", "Other"), true, nullptr);
  // Applied after the editor was built, so only a check made at OK time can see the clash.
  Apply(DefaultProfile("Attic", "Lobby"));
  EXPECT_EQ(Press(opened, ids::kOk), QDialog::Rejected);
  EXPECT_EQ(modal_.messages.back(), "Duplicated Profile.");
}

TEST_F(DialogTest, GoingAdHocClearsSecurityAndOffersNoWpa) {
  Start();
  // Cafe starts with a WEP key, so the switch to ad hoc has privacy settings to clear.
  Profile cafe = DefaultProfile("Cafe", "Cafe");
  WepKeySet key;
  key.Keys[0] = "abcde";
  key.IsAlpha = 1;
  StoreWepKeySet(cafe, key);
  CProfileEditor editor(card_, timers_, cafe, false, nullptr);
  // Item 1 of the network type list is stored as NetworkType 0, as checked below.
  Choose(Find<QComboBox>(editor, ids::general_page::kNetworkType), 1);
  ShowSecurityPage(editor);
  // The switch checks None and disables both WPA methods and Configure, leaving nothing else to
  // pick.
  EXPECT_TRUE(Find<QRadioButton>(editor, ids::security_page::kNone)->isChecked());
  EXPECT_FALSE(Find<QRadioButton>(editor, ids::security_page::kWpaEap)->isEnabled());
  EXPECT_FALSE(Find<QRadioButton>(editor, ids::security_page::kWpaPsk)->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(editor, ids::security_page::kConfigure)->isEnabled());
  EXPECT_EQ(Press(editor, ids::kOk), QDialog::Accepted);
  // The stored profile has no privacy and an empty DefaultKeys, so the WEP key set earlier is
  // gone.
  EXPECT_EQ(editor.profile().NetworkType, 0u);
  EXPECT_EQ(editor.profile().IsUsePrivacy, 0u);
  EXPECT_TRUE(editor.profile().DefaultKeys.empty());

  // An ad hoc profile opens with its name and type fixed.
  CProfileEditor adHoc(card_, timers_, editor.profile(), false, nullptr);
  // Reopened, the ad hoc profile is locked like the profile applied last.
  EXPECT_FALSE(Find<QLineEdit>(adHoc, ids::profile_editor::kProfileName)->isEnabled());
  EXPECT_FALSE(Find<QComboBox>(adHoc, ids::general_page::kNetworkType)->isEnabled());
}

TEST_F(DialogTest, AdHocWithoutSsidStaysOnTheGeneralPage) {
  Start();
  // An empty SSID with ad hoc selected blocks both leaving the General page and OK.
  CProfileEditor editor(card_, timers_, DefaultProfile("Peer", ""), true, nullptr);
  Choose(Find<QComboBox>(editor, ids::general_page::kNetworkType), 1);
  ShowSecurityPage(editor);
  // The page stays at index 0 although ShowSecurityPage asked for 1.
  EXPECT_EQ(Find<QTabWidget>(editor, ids::profile_editor::kPages)->currentIndex(), 0);
  EXPECT_EQ(Press(editor, ids::kOk), QDialog::Rejected);
  // The same text is expected twice across the page change and OK.
  EXPECT_EQ(modal_.messages,
            std::vector<std::string>(2, "NULL SSID is not allowed, when apply Adhoc mode."));
}

TEST_F(DialogTest, WpaNeedsItsDialogAndTheLoginNameComesFromTheUserName) {
  Start();
  CProfileEditor editor(card_, timers_, DefaultProfile("Corp", "Corp-8021X"), true, nullptr);
  ShowSecurityPage(editor);
  // WPA-EAP enables the EAP type list, but OK fails until the chosen type has been configured.
  Find<QRadioButton>(editor, ids::security_page::kWpaEap)->click();
  EXPECT_TRUE(Find<QComboBox>(editor, ids::security_page::kEapType)->isEnabled());
  EXPECT_EQ(Press(editor, ids::kOk), QDialog::Rejected);
  EXPECT_EQ(modal_.messages, std::vector<std::string>{kInvalidConfiguration});

  // Item 1 opens the PEAP dialog with its inner method fixed, as its title shows.
  Choose(Find<QComboBox>(editor, ids::security_page::kEapType), 1);
  // The handler fills the user name, a matching password and confirmation and WPA2, then presses
  // OK; the editor keeps those settings.
  modal_.handlers.push_back([](QDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "PEAP(MS-CHAPv2) Property");
    EXPECT_FALSE(Find<QComboBox>(dialog, ids::peap_dialog::kInnerMethod)->isEnabled());
    Find<QLineEdit>(dialog, ids::peap_dialog::kUserName)->setText("alice");
    Find<QLineEdit>(dialog, ids::peap_dialog::kPassword)->setText("secret");
    Find<QLineEdit>(dialog, ids::peap_dialog::kConfirmation)->setText("secret");
    Find<QCheckBox>(dialog, ids::peap_dialog::kWpa2)->setChecked(true);
    return Press(dialog, ids::kOk);
  });
  Find<QPushButton>(editor, ids::security_page::kConfigure)->click();
  EXPECT_EQ(modal_.dialogs, std::vector<std::string>{ids::peap_dialog::kDialog});

  // Another EAP type without configuring it fails again.
  Choose(Find<QComboBox>(editor, ids::security_page::kEapType), 2);
  // Item 2 was never configured, so OK fails. Back on item 1 its earlier settings are still there
  // and OK passes.
  EXPECT_EQ(Press(editor, ids::kOk), QDialog::Rejected);
  Choose(Find<QComboBox>(editor, ids::security_page::kEapType), 1);
  EXPECT_EQ(Press(editor, ids::kOk), QDialog::Accepted);
  const Profile& profile = editor.profile();
  // Item 1 is stored as EAPType 2, and LoginName is copied from the user name typed in the dialog.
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
  Find<QRadioButton>(editor, ids::security_page::kWpaEap)->click();
  // Item 3, the fourth, is LEAP.
  Choose(Find<QComboBox>(editor, ids::security_page::kEapType), 3);
  modal_.handlers.push_back([](QDialog& dialog) {
    Find<QLineEdit>(dialog, ids::leap_dialog::kUserName)->setText("bob");
    Find<QLineEdit>(dialog, ids::leap_dialog::kPassword)->setText("pw");
    // The confirmation differs only in letter case and is still refused with "Password doesn't
    // match."; the corrected one is accepted.
    Find<QLineEdit>(dialog, ids::leap_dialog::kConfirmation)->setText("pW");
    EXPECT_EQ(Press(dialog, ids::kOk), QDialog::Rejected);
    Find<QLineEdit>(dialog, ids::leap_dialog::kConfirmation)->setText("pw");
    return Press(dialog, ids::kOk);
  });
  Find<QPushButton>(editor, ids::security_page::kConfigure)->click();
  EXPECT_EQ(modal_.dialogs, std::vector<std::string>{ids::leap_dialog::kDialog});
  EXPECT_EQ(modal_.messages, std::vector<std::string>{"Password doesn't match."});
  EXPECT_EQ(Press(editor, ids::kOk), QDialog::Accepted);
  // LEAP is stored as EAPType 1 although it is item 3 in the list.
  EXPECT_EQ(editor.profile().EAPType, 1u);
  EXPECT_EQ(editor.profile().UserName, "bob");

  // Shown again, the profile selects the fourth item.
  CProfileEditor again(card_, timers_, editor.profile(), false, nullptr);
  ShowSecurityPage(again);
  EXPECT_TRUE(Find<QRadioButton>(again, ids::security_page::kWpaEap)->isChecked());
  // Reading the profile back maps EAPType 1 to item 3 again.
  EXPECT_EQ(Find<QComboBox>(again, ids::security_page::kEapType)->currentIndex(), 3);

  // Its user name and password are LEAP's own: the PEAP dialog starts empty.
  Choose(Find<QComboBox>(again, ids::security_page::kEapType), 1);
  // Switching to PEAP opens a dialog with an empty user name, password and confirmation, so bob's
  // LEAP credentials are not carried over; the handler cancels.
  modal_.handlers.push_back([](QDialog& dialog) {
    EXPECT_EQ(dialog.objectName(), ids::peap_dialog::kDialog);
    EXPECT_EQ(Find<QLineEdit>(dialog, ids::peap_dialog::kUserName)->text(), "");
    EXPECT_EQ(Find<QLineEdit>(dialog, ids::peap_dialog::kPassword)->text(), "");
    EXPECT_EQ(Find<QLineEdit>(dialog, ids::peap_dialog::kConfirmation)->text(), "");
    return QDialog::Rejected;
  });
  Find<QPushButton>(again, ids::security_page::kConfigure)->click();
  // The handler being used up shows that the Configure click reached a dialog.
  EXPECT_TRUE(modal_.handlers.empty());
}

TEST_F(DialogTest, PreSharedKeyAndWepKeysThroughConfigure) {
  Start();
  CProfileEditor editor(card_, timers_, DefaultProfile("Home", "Home-WPA2"), true, nullptr);
  ShowSecurityPage(editor);
  Find<QRadioButton>(editor, ids::security_page::kWpaPsk)->click();
  modal_.handlers.push_back([](QDialog& dialog) {
    EXPECT_EQ(dialog.objectName(), ids::pre_shared_key_dialog::kDialog);
    Find<QLineEdit>(dialog, ids::pre_shared_key_dialog::kKey)->setText("correct horse");
    // With WPA2 ticked, the stored AuthenMode is 7, as checked below.
    Find<QCheckBox>(dialog, ids::pre_shared_key_dialog::kWpa2)->setChecked(true);
    return Press(dialog, ids::kOk);
  });
  Find<QPushButton>(editor, ids::security_page::kConfigure)->click();
  EXPECT_EQ(Press(editor, ids::kOk), QDialog::Accepted);
  EXPECT_EQ(editor.profile().PSKKey, "correct horse");
  EXPECT_EQ(editor.profile().AuthenMode, 7u);

  // Switching to WEP keys needs the key dialog; Cancel leaves the method unconfigured.
  CProfileEditor wep(card_, timers_, editor.profile(), false, nullptr);
  ShowSecurityPage(wep);
  // The stored PSK profile reopens with WPA-PSK checked.
  EXPECT_TRUE(Find<QRadioButton>(wep, ids::security_page::kWpaPsk)->isChecked());
  Find<QRadioButton>(wep, ids::security_page::kWep)->click();
  // Cancelling the WEP key dialog leaves WEP unconfigured, so OK fails with the invalid
  // configuration text.
  modal_.handlers.push_back([](QDialog&) { return QDialog::Rejected; });
  Find<QPushButton>(wep, ids::security_page::kConfigure)->click();
  EXPECT_EQ(Press(wep, ids::kOk), QDialog::Rejected);
  EXPECT_EQ(modal_.messages.back(), kInvalidConfiguration);
  modal_.handlers.push_back([](QDialog& dialog) {
    EXPECT_EQ(dialog.objectName(), ids::wep_key_dialog::kDialog);
    // One key in the first field is enough for OK to pass.
    Find<QLineEdit>(dialog, ids::wep_key_dialog::kKeys[0])->setText("abcde");
    return Press(dialog, ids::kOk);
  });
  Find<QPushButton>(wep, ids::security_page::kConfigure)->click();
  EXPECT_EQ(Press(wep, ids::kOk), QDialog::Accepted);
  EXPECT_EQ(wep.profile().DefaultKeys, "abcde");
  // Moving to WEP turns WPA off and drops the pre-shared key.
  EXPECT_EQ(wep.profile().bWPAEnabled, 0u);
  EXPECT_TRUE(wep.profile().PSKKey.empty());
}

TEST_F(DialogTest, TheSsidPickerFillsTheNetworkName) {
  Start();
  // The card's scan records are read in the layout its capabilities name.
  card_.StaticRecord();
  // Three seconds of simulated time let the scan finish before the picker reads its results.
  card_.StartScan();
  Tick(3);
  CProfileEditor editor(card_, timers_, DefaultProfile("New", "Mine"), true, nullptr);
  // Handlers answer the dialogs in the order pushed: the first picker returns with no row chosen,
  // the second picks Lobby.
  modal_.handlers.push_back([](QDialog& dialog) {
    EXPECT_EQ(dialog.objectName(), ids::available_ssid_dialog::kDialog);
    auto* list = Find<QTableWidget>(dialog, ids::available_ssid_dialog::kList);
    // Without UseScenario the built-in world supplies more than three networks.
    EXPECT_GT(list->rowCount(), 3);
    return Press(dialog, ids::kOk);  // no row chosen: the SSID handed in
  });
  modal_.handlers.push_back([](QDialog& dialog) -> int {
    auto* list = Find<QTableWidget>(dialog, ids::available_ssid_dialog::kList);
    const QList<QTableWidgetItem*> lobby = list->findItems("Lobby", Qt::MatchExactly);
    // The lookup must find exactly one Lobby row; otherwise the handler fails and cancels.
    if (lobby.size() != 1) {
      ADD_FAILURE() << "no Lobby";
      return QDialog::Rejected;
    }
    EXPECT_EQ(list->item(lobby.first()->row(), 2)->text(), "Infrastructure");
    EXPECT_EQ(list->item(lobby.first()->row(), 3)->text(), "Off");
    list->selectRow(lobby.first()->row());
    return Press(dialog, ids::kOk);
  });
  Find<QPushButton>(editor, ids::general_page::kPickSsid)->click();
  // OK with no selection keeps Mine, the SSID the editor passed in.
  EXPECT_EQ(Find<QLineEdit>(editor, ids::general_page::kSsid)->text(), "Mine");
  Find<QPushButton>(editor, ids::general_page::kPickSsid)->click();
  EXPECT_EQ(Find<QLineEdit>(editor, ids::general_page::kSsid)->text(), "Lobby");
  EXPECT_EQ(Press(editor, ids::kOk), QDialog::Accepted);
  EXPECT_EQ(editor.profile().SSID, "Lobby");
}

// A click on a row chooses it; a click beside every row takes the choice
// back, so OK keeps the SSID the dialog was opened with.
TEST_F(DialogTest, TheSsidPickersClickBesideTheRowsChoosesNone) {
  // A single network gives the list exactly one row, so row 0 is Lobby.
  UseScenario(R"({
    "adapters": [{"kind": 6, "adapterName": "{0F0E0D0C-0000-4000-8000-000000000003}",
                  "mac": "02:00:00:00:00:03", "driverKey": "SYSTEM\\Class\\0003"}],
    "networks": [{"bssid": "00:1A:2B:00:00:01", "ssid": "Lobby", "channel": 1}]
  })");
  Start();
  card_.StaticRecord();
  card_.StartScan();
  Tick(3);
  // The same flow runs twice: once picking Lobby, and once picking it and then clicking below the
  // rows.
  for (const bool besideAfterwards : {false, true}) {
    CAvailableSsidDialog dialog(card_, "Mine", nullptr);
    // Shown active, so that the real mouse clicks reach the list's viewport.
    ShowActive(dialog);
    auto* list = Find<QTableWidget>(dialog, ids::available_ssid_dialog::kList);
    ASSERT_EQ(list->rowCount(), 1);
    const QRect row = list->visualItemRect(list->item(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    // A row click selects all four cells of the row.
    ASSERT_EQ(list->selectedItems().size(), 4);
    if (besideAfterwards) {
      // One row height below the row's bottom is empty viewport, asserted to lie inside it.
      const QPoint below(row.center().x(), row.bottom() + row.height());
      ASSERT_LT(below.y(), list->viewport()->height());
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
      EXPECT_TRUE(list->selectedItems().isEmpty());
    }
    EXPECT_EQ(Press(dialog, ids::kOk), QDialog::Accepted);
    // With the choice taken back, the dialog answers the SSID it was opened with.
    EXPECT_EQ(dialog.ssid(), besideAfterwards ? "Mine" : "Lobby");
  }
}

TEST_F(DialogTest, TheEditorClosesWhenTheAdapterGoesAway) {
  // The adapter-out event is set far ahead in simulated time, so it happens only when triggered.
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
    // The editor starts its adapter watch timer as soon as it is built.
    EXPECT_TRUE(timers_.IsTimerRunning(kTimerEditorAdapterWatch));
    editor.show();
    Tick();
    EXPECT_TRUE(editor.isVisible());
    // Fires the scenario's timeline event at once; the next tick lets the editor see the adapter
    // gone and reject itself.
    ASSERT_EQ(RaduruControl_TriggerEvent(0), 1);
    Tick();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Rejected);
    // The timer stops on close and, as checked after the block, stays stopped once the editor is
    // destroyed.
    EXPECT_FALSE(timers_.IsTimerRunning(kTimerEditorAdapterWatch));
  }
  EXPECT_FALSE(timers_.IsTimerRunning(kTimerEditorAdapterWatch));
}

// New (or a Site Survey double-click) under the name of another stored
// profile, in any letter case, would replace it with its keys: the editor
// asks first, with No as the default, and stores nothing on No. Modifying a
// profile under its own name asks nothing.
TEST_F(DialogTest, ANameOfAnotherStoredProfileIsReplacedOnlyWhenConfirmed) {
  Start();
  Profile office = DefaultProfile("Office", "Lobby");
  // Office is stored but not applied, so only the replace question guards its name.
  ASSERT_TRUE(card_.StoreProfile(office));
  const std::string question = "A profile named \"Office\" is stored already.\nReplace it?";

  // A new profile named office in lower case still matches Office, so OK asks. Answering No
  // rejects, and No was the default.
  CProfileEditor fresh(card_, timers_, DefaultProfile("office", "Other"), true, nullptr);
  modal_.answers = {false};
  EXPECT_EQ(Press(fresh, ids::kOk), QDialog::Rejected);
  EXPECT_EQ(modal_.questions, std::vector<std::string>{question});
  EXPECT_EQ(modal_.questionDefaultsNo, std::vector<bool>{true});
  // Answering Yes accepts; the question is asked again because each OK asks anew.
  modal_.answers = {true};
  EXPECT_EQ(Press(fresh, ids::kOk), QDialog::Accepted);
  EXPECT_EQ(modal_.questions.size(), 2u);

  CProfileEditor same(card_, timers_, office, false, nullptr);
  // Modifying Office under its own name adds no question, so the count stays at 2.
  EXPECT_EQ(Press(same, ids::kOk), QDialog::Accepted);
  Profile lab = DefaultProfile("Lab", "Lab");
  ASSERT_TRUE(card_.StoreProfile(lab));
  CProfileEditor renamed(card_, timers_, lab, false, nullptr);
  // Renaming Lab to OFFICE clashes again and asks the same question a third time.
  Find<QLineEdit>(renamed, ids::profile_editor::kProfileName)->setText("OFFICE");
  modal_.answers = {false};
  EXPECT_EQ(Press(renamed, ids::kOk), QDialog::Rejected);
  EXPECT_EQ(modal_.questions.size(), 3u);
  EXPECT_EQ(modal_.questions.back(), question);
}

}  // namespace

// Each text field takes its last byte and refuses the next, a character of
// two bytes counted as two.
TEST_F(DialogTest, TextFieldsTakeTheirLastByteAndRefuseTheNext) {
  // Each field gets one byte short of its limit in ASCII, then é, two bytes in UTF-8, which would
  // pass the limit by one and is refused; of "bc" only b then fits. For the 32-byte SSID: 31 a's,
  // é refused at 33, b makes 32, c refused.
  Start();
  // Empty name and SSID, though each field is cleared again before typing.
  CProfileEditor editor(card_, timers_, DefaultProfile("", ""), true, nullptr);
  CPreSharedKeyDialog psk("", true, nullptr);
  CLeapDialog leap(EapSettings{}, nullptr);
  CTlsDialog tls(EapSettings{}, nullptr);
  const struct {
    QDialog* dialog;
    const char* id;
    int bytes;
  } fields[] = {
      {&editor, ids::profile_editor::kProfileName, 64},
      {&editor, ids::general_page::kSsid, 32},
      {&psk, ids::pre_shared_key_dialog::kKey, 64},
      {&leap, ids::leap_dialog::kUserName, 64},
      {&tls, ids::tls_dialog::kDomain, 64},
      {&tls, ids::tls_dialog::kLoginName, 64},
  };
  for (const auto& field : fields) {
    SCOPED_TRACE(field.id);
    auto* edit = Find<QLineEdit>(*field.dialog, field.id);
    // Find only records a failure, so a missing field ends the test here before the null pointer
    // is used.
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QTest::keyClicks(edit, QString(field.bytes - 1, 'a'));
    // Two bytes, one past: typed as a key whose text is not ASCII.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Eacute, QStringLiteral("\u00e9"),
                        Qt::NoModifier);
    EXPECT_EQ(edit->text().toUtf8().size(), field.bytes - 1);
    QTest::keyClicks(edit, QStringLiteral("bc"));
    EXPECT_EQ(edit->text().toUtf8().size(), field.bytes);
  }
}
