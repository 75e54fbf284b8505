// The window by keyboard alone: Enter on a focused button, Tab out of the
// lists, Ctrl+Tab and its siblings from every page, and the mnemonics.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <set>

#include "tests/ui_window/pages_fixture.h"

namespace {

class KeyboardTest : public PagesTest {
 protected:
  void OpenActive() {
    Open();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    Tick(3);
  }
  void Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    QCoreApplication::processEvents();
  }
  QWidget* Focused() const { return QApplication::focusWidget(); }
  int ShownPage() const { return window_->sheet().currentIndex(); }
};

TEST_F(KeyboardTest, EnterPressesTheFocusedButtonAndElsewhereHidesTheWindow) {
  OpenActive();
  // The radio button: pressed, its text follows, the window stays.
  auto* radio = Find<QPushButton>(ids::main_window::kRadio);
  const QString before = radio->text();
  radio->setFocus();
  Press(radio, Qt::Key_Return);
  EXPECT_NE(radio->text(), before);
  EXPECT_TRUE(window_->isVisible());
  Press(radio, Qt::Key_Enter);
  EXPECT_EQ(radio->text(), before);

  // A page's button that opens a dialog.
  ShowPage(ids::profile_page::kPage);
  modal_.handlers.push_back([](QDialog&) { return QDialog::Rejected; });
  auto* newButton = Find<QPushButton>(ids::profile_page::kNew);
  newButton->setFocus();
  Press(newButton, Qt::Key_Return);
  EXPECT_EQ(modal_.dialogs, std::vector<std::string>{ids::profile_editor::kDialog});
  EXPECT_TRUE(window_->isVisible());

  // A page's button that starts work: Scan disables itself while it scans.
  ShowPage(ids::site_survey_page::kPage);
  auto* scan = Find<QPushButton>(ids::site_survey_page::kScan);
  scan->setFocus();
  Press(scan, Qt::Key_Return);
  EXPECT_FALSE(scan->isEnabled());
  EXPECT_TRUE(window_->isVisible());

  // Enter on a control that is not a button keeps closing the window.
  auto* adapters = Find<QWidget>(ids::main_window::kAdapters);
  adapters->setFocus();
  Press(adapters, Qt::Key_Return);
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(KeyboardTest, TabLeavesEveryListForTheNextControl) {
  OpenActive();
  StoreProfile("Office", "Lobby");
  const struct {
    const char* page;
    const char* list;
  } lists[] = {{ids::profile_page::kPage, ids::profile_page::kProfiles},
               {ids::profile_page::kPage, ids::profile_page::kActiveList},
               {ids::site_survey_page::kPage, ids::site_survey_page::kList}};
  for (const auto& entry : lists) {
    SCOPED_TRACE(entry.list);
    ShowPage(entry.page);
    Tick(3);
    auto* list = Find<QTableWidget>(entry.list);
    ASSERT_GT(list->rowCount(), 0);
    list->setFocus();
    list->setCurrentCell(0, 0);
    Press(list, Qt::Key_Tab);
    ASSERT_NE(Focused(), nullptr);
    EXPECT_NE(Focused(), list);
    // Shift+Tab comes back to it, not into its last cell.
    Press(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Focused(), list);
    EXPECT_EQ(list->currentRow(), 0);
  }
}

TEST_F(KeyboardTest, TabReachesEveryControlOfEveryPage) {
  OpenActive();
  StoreProfile("Office", "Lobby");
  for (const char* id : {ids::status_page::kPage, ids::profile_page::kPage,
                         ids::site_survey_page::kPage, ids::about_page::kPage}) {
    SCOPED_TRACE(id);
    ShowPage(id);
    Tick(3);
    std::set<QWidget*> expected;
    for (QWidget* control : window_->findChildren<QWidget*>()) {
      if ((control->focusPolicy() & Qt::TabFocus) && control->isVisible() && control->isEnabled() &&
          control->focusProxy() == nullptr)
        expected.insert(control);
    }
    std::set<QWidget*> reached;
    Find<QWidget>(ids::main_window::kAdapters)->setFocus();
    for (size_t step = 0; step < 2 * expected.size() + 2; ++step) {
      reached.insert(Focused());
      Press(Focused(), Qt::Key_Tab);
    }
    // Tab reaches a radio group at one of its buttons; the arrows move in it.
    const auto reachedGroup = [&reached](QWidget* control) {
      if (qobject_cast<QRadioButton*>(control) == nullptr) return false;
      for (QWidget* other : reached) {
        if (qobject_cast<QRadioButton*>(other) != nullptr &&
            other->parentWidget() == control->parentWidget())
          return true;
      }
      return false;
    };
    for (QWidget* control : expected) {
      EXPECT_TRUE(reached.count(control) != 0 || reachedGroup(control))
          << control->metaObject()->className() << " " << control->objectName().toStdString();
    }
  }
}

TEST_F(KeyboardTest, ControlTabAndControlPageKeysSwitchPagesFromAnyControl) {
  OpenActive();
  const int pages = window_->sheet().count();
  // From the first focusable control of each page, lists included.
  const char* startIn[] = {ids::status_page::kResetCard, ids::profile_page::kProfiles,
                           ids::site_survey_page::kList, ids::main_window::kAdapters};
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    int step;
  } switches[] = {{Qt::Key_Tab, Qt::ControlModifier, 1},
                  {Qt::Key_PageDown, Qt::ControlModifier, 1},
                  {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
                  {Qt::Key_PageUp, Qt::ControlModifier, -1}};
  for (const auto& keys : switches) {
    for (int page = 0; page < pages; ++page) {
      SCOPED_TRACE(testing::Message() << "key " << keys.key << " from page " << page);
      window_->sheet().setCurrentIndex(page);
      QCoreApplication::processEvents();
      QWidget* start = Find<QWidget>(startIn[page]);
      start->setFocus();
      Press(start, keys.key, keys.modifiers);
      EXPECT_EQ(ShownPage(), (page + keys.step + pages) % pages);
    }
  }
}

TEST_F(KeyboardTest, MnemonicsPressTheirButtons) {
  OpenActive();
  StoreProfile("Office", "Lobby");
  ShowPage(ids::profile_page::kPage);
  Tick(3);
  // A mnemonic presses its button as a short animated click.
  const auto pressed = [this](size_t dialogs) {
    return QTest::qWaitFor([&] { return modal_.dialogs.size() == dialogs; }, 2000);
  };
  // Alt+N opens the editor for a new profile.
  modal_.handlers.push_back([](QDialog&) { return QDialog::Rejected; });
  Press(window_.get(), Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(pressed(1));
  // Alt+M modifies the selected one.
  ClickRow(ids::profile_page::kProfiles, "Office");
  modal_.handlers.push_back([](QDialog&) { return QDialog::Rejected; });
  Press(window_.get(), Qt::Key_M, Qt::AltModifier);
  EXPECT_TRUE(pressed(2));
  // Alt+D asks whether to delete it; no keeps it.
  modal_.answers.push_back(false);
  Press(window_.get(), Qt::Key_D, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return modal_.questions.size() == 1; }, 2000));
  EXPECT_GE(RowOf(Find<QTableWidget>(ids::profile_page::kProfiles), "Office"), 0);
}

}  // namespace
