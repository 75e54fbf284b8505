// The editor by keyboard: Enter presses the focused button, and on a field
// presses OK; the mnemonic of "&SSIDs" opens the picker.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "pages/profile_editor.h"
#include "tests/ui_dialogs/dialog_fixture.h"

namespace {

TEST_F(DialogTest, EnterPressesTheFocusedButtonOrOkFromAField) {
  Start();
  CProfileEditor editor(card_, timers_, DefaultProfile("Home", "Home-WPA2"), true, nullptr);
  ShowActive(editor);
  Find<QTabWidget>(editor, ids::profile_editor::kPages)->setCurrentIndex(1);
  Find<QRadioButton>(editor, ids::security_page::kWpaPsk)->click();
  modal_.handlers.push_back([](QDialog& dialog) {
    Find<QLineEdit>(dialog, ids::pre_shared_key_dialog::kKey)->setText("correct horse");
    return Press(dialog, ids::kOk);
  });
  auto* configure = Find<QPushButton>(editor, ids::security_page::kConfigure);
  configure->setFocus();
  QTest::keyClick(configure, Qt::Key_Return);
  EXPECT_EQ(modal_.dialogs, std::vector<std::string>{ids::pre_shared_key_dialog::kDialog});
  EXPECT_TRUE(editor.isVisible());

  // Cancel focused: Enter cancels.
  auto* cancel = Find<QPushButton>(editor, ids::kCancel);
  cancel->setFocus();
  QTest::keyClick(cancel, Qt::Key_Enter);
  EXPECT_EQ(editor.result(), QDialog::Rejected);
  EXPECT_FALSE(editor.isVisible());

  // From a field, Enter presses OK, which takes the profile.
  ShowActive(editor);
  auto* name = Find<QLineEdit>(editor, ids::profile_editor::kProfileName);
  name->setFocus();
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  EXPECT_EQ(editor.profile().PSKKey, "correct horse");
}

TEST_F(DialogTest, TheSsidsMnemonicOpensThePicker) {
  Start();
  CProfileEditor editor(card_, timers_, DefaultProfile("New", "Mine"), true, nullptr);
  ShowActive(editor);
  modal_.handlers.push_back([](QDialog&) { return QDialog::Rejected; });
  QTest::keyClick(&editor, Qt::Key_S, Qt::AltModifier);
  // A mnemonic presses its button as a short animated click.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !modal_.dialogs.empty(); }, 2000));
  EXPECT_EQ(modal_.dialogs, std::vector<std::string>{ids::available_ssid_dialog::kDialog});
}

}  // namespace
