// The window's boxes about where profile keys are kept, driven from the
// keyboard as a user would: the notice over the real library (which finds
// no keyring here) shows once and Enter closes it; the offer to move answers
// Yes on Enter, No on Esc, on its mnemonic, and on Enter once Tab reached No.
// A screen reader hears each box's caption and text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <functional>

#include "app/keyring_offer_boxes.h"
#include "app/model/keyring_offer.h"
#include "resources/string_table.h"
#include "security/psk.h"
#include "tests/ui_dialogs/dialog_fixture.h"

namespace {

QAbstractButton* ButtonOf(QMessageBox& box, QMessageBox::ButtonRole role) {
  for (QAbstractButton* button : box.buttons())
    if (box.buttonRole(button) == role) return button;
  ADD_FAILURE() << "no button of role " << role;
  return nullptr;
}

// Shows the box, lets `press` act on it and answers what it was closed with.
ScriptedModal::DialogHandler Pressing(std::function<void(QMessageBox&)> press) {
  return [press = std::move(press)](QDialog& dialog) {
    auto& box = static_cast<QMessageBox&>(dialog);
    EXPECT_EQ(box.accessibleName().toStdString(), LoadResourceString(strings::kCaption));
    EXPECT_EQ(box.accessibleDescription(), box.text());
    ShowActive(box);
    press(box);
    // A mnemonic presses its button as a short animated click.
    EXPECT_TRUE(QTest::qWaitFor([&box] { return !box.isVisible(); }, 2000));
    return box.result();
  };
}

TEST_F(DialogTest, TheFileNoticeShowsOnceAndEnterClosesIt) {
  Start();
  Profile profile = DefaultProfile("Lobby", "Lobby");
  StorePreSharedKey(profile, "lobby-passphrase", true);
  ASSERT_TRUE(card_.StoreProfile(profile));
  KeyringOfferBoxes boxes(nullptr);
  KeyringOffer offer(card_, timers_, SettingsStore("wlanutility"), boxes);
  modal_.handlers.push_back(Pressing([](QMessageBox& box) {
    EXPECT_NE(box.text().indexOf(QStringLiteral("which only you can read")), -1);
    QTest::keyClick(&box, Qt::Key_Return);
  }));
  offer.Start();
  timers_.Advance(kKeyringFirstLook + 2 * kKeyringOfferPeriod);
  EXPECT_EQ(modal_.dialogs, std::vector<std::string>{ids::keyring_offer::kNotice});
  EXPECT_TRUE(modal_.handlers.empty());
}

TEST_F(DialogTest, TheMoveOfferAnswersFromTheKeyboard) {
  struct Case {
    const char* name;
    std::function<void(QMessageBox&)> press;
    bool moves;
  };
  const std::vector<Case> cases = {
      {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, true},
      {"Esc", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
      {"Alt+N", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_N, Qt::AltModifier); }, false},
      {"Alt+Y", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Y, Qt::AltModifier); }, true},
      {"Tab to No, Enter",
       [](QMessageBox& box) {
         QAbstractButton* no = ButtonOf(box, QMessageBox::NoRole);
         ButtonOf(box, QMessageBox::YesRole)->setFocus();
         for (int tabs = 0; tabs < 4 && QApplication::focusWidget() != no; ++tabs)
           QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         ASSERT_EQ(QApplication::focusWidget(), no);
         QTest::keyClick(no, Qt::Key_Return);
       },
       false},
  };
  KeyringOfferBoxes boxes(nullptr);
  for (const Case& c : cases) {
    modal_.handlers.push_back(Pressing(c.press));
    EXPECT_EQ(boxes.OfferKeyringMove("Move them?"), c.moves) << c.name;
  }
  EXPECT_EQ(modal_.dialogs.size(), cases.size());
  EXPECT_EQ(modal_.dialogs.front(), ids::keyring_offer::kMoveOffer);
}

}  // namespace
