// The editor and its dialogs as a screen reader finds them: every control
// named, fields by their captions, combo boxes not by their current item.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <functional>
#include <memory>

#include "pages/available_ssid_dialog.h"
#include "pages/leap_dialog.h"
#include "pages/peap_dialog.h"
#include "pages/pre_shared_key_dialog.h"
#include "pages/profile_editor.h"
#include "pages/tls_dialog.h"
#include "pages/wep_key_dialog.h"
#include "tests/support_ui/accessible_census.h"
#include "tests/ui_dialogs/dialog_fixture.h"

namespace {

// Finds the control by object name and reads the Name a screen reader would announce; Find records
// a failure if the id is missing.
std::string NameOf(QDialog& dialog, const char* id) {
  return AccessibleText(Find<QWidget>(dialog, id), QAccessible::Name).toStdString();
}

// Start comes first because the editor and the SSID dialog are built on the card session.
TEST_F(DialogTest, EveryControlOfEveryDialogHasAName) {
  Start();
  // Factories, so that each dialog is built, checked and destroyed in turn rather than all living
  // at once.
  const std::function<std::unique_ptr<QDialog>()> dialogs[] = {
      [&] {
        return std::make_unique<CProfileEditor>(card_, timers_, DefaultProfile("New", "Mine"), true,
                                                nullptr);
      },
      [&] { return std::make_unique<CAvailableSsidDialog>(card_, "Mine", nullptr); },
      [] { return std::make_unique<CWepKeyDialog>(WepKeySet{}, nullptr); },
      [] { return std::make_unique<CPreSharedKeyDialog>("", true, nullptr); },
      [] { return std::make_unique<CLeapDialog>(EapSettings{}, nullptr); },
      [] { return std::make_unique<CPeapDialog>(EapSettings{}, nullptr); },
      [] { return std::make_unique<CTlsDialog>(EapSettings{}, nullptr); },
  };
  for (const auto& make : dialogs) {
    std::unique_ptr<QDialog> dialog = make();
    // The trace names the dialog in any failure raised during this iteration.
    SCOPED_TRACE(dialog->objectName().toStdString());
    // Both census helpers answer lists of strings, so any entry fails the comparison and is
    // printed with it.
    EXPECT_EQ(UnnamedControls(*dialog), std::vector<std::string>{});
    EXPECT_EQ(CombosNamedByTheirItem(*dialog), std::vector<std::string>{});
  }
}

TEST_F(DialogTest, FieldsAreNamedByTheirCaptions) {
  Start();
  CProfileEditor editor(card_, timers_, DefaultProfile("New", "Lobby"), true, nullptr);
  EXPECT_EQ(NameOf(editor, ids::profile_editor::kProfileName), "Profile Name");
  EXPECT_EQ(NameOf(editor, ids::general_page::kSsid), "Network Name (SSID)");
  EXPECT_EQ(NameOf(editor, ids::general_page::kNetworkType), "Network Type");

  CWepKeyDialog wep(WepKeySet{}, nullptr);
  EXPECT_EQ(NameOf(wep, ids::wep_key_dialog::kPassphrase), "Passphrase");
  const char* keys[] = {"Key 1", "Key 2", "Key 3", "Key 4"};
  // Each of the four WEP keys has a field and a size control, named "Key N" and "Key N Size" by
  // position.
  for (size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(NameOf(wep, ids::wep_key_dialog::kKeys[i]), keys[i]);
    EXPECT_EQ(NameOf(wep, ids::wep_key_dialog::kKeySizes[i]), std::string(keys[i]) + " Size");
  }

  CPeapDialog peap(EapSettings{}, nullptr);
  EXPECT_EQ(NameOf(peap, ids::peap_dialog::kUserName), "User Name");
  EXPECT_EQ(NameOf(peap, ids::peap_dialog::kConfirmation), "Confirm Password");
  // The inner method list is named by its caption, not by the item it shows.
  EXPECT_EQ(NameOf(peap, ids::peap_dialog::kInnerMethod), "Authentication");
}

}  // namespace
