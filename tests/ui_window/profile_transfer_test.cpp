// The Profile page's context menu: "Share..." after a confirmation,
// "Export..." and "Import...", reached from the keyboard.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <fstream>
#include <sstream>

#include "resources/control_ids.h"
#include "tests/ui_window/pages_fixture.h"

namespace {

QMenu* OpenMenuByKeyboard(QTableWidget* list, QWidget* page) {
  // A closed popup leaves no window active on the offscreen platform.
  list->window()->activateWindow();
  if (!QTest::qWaitForWindowActive(list->window())) return nullptr;
  list->setFocus();
  QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
  return page->findChild<QMenu*>(QString::fromLatin1(ids::profile_page::kTransferMenu));
}

int ChooseFile(QDialog& dialog, const std::string& path) {
  static_cast<QFileDialog&>(dialog).selectFile(QString::fromStdString(path));
  return QDialog::Accepted;
}

}  // namespace

TEST_F(PagesTest, ProfileListContextMenuSharesExportsAndImports) {
  Open();
  StoreProfile("Home", "Home-WPA2", "staple-battery-2005");
  StoreProfile("Lobby", "Lobby");
  ShowPage(ids::profile_page::kPage);
  Tick(12);
  ClickRow(ids::profile_page::kProfiles, "Home");
  auto* list = Find<QTableWidget>(ids::profile_page::kProfiles);
  auto* page = Find<QWidget>(ids::profile_page::kPage);

  // Share: a question first, then the code and its text.
  std::string shown;
  modal_.answers = {true};
  modal_.handlers.push_back([&shown](QDialog& dialog) {
    shown = dialog.findChild<QLineEdit*>(QStringLiteral("shareQrText"))->text().toStdString();
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("shareQrCode"))->pixmap().isNull());
    return QDialog::Accepted;
  });
  QMenu* menu = OpenMenuByKeyboard(list, page);
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_S);
  QCoreApplication::processEvents();
  ASSERT_EQ(modal_.questions.size(), 1u);
  EXPECT_NE(modal_.questions[0].find("Anyone who sees the code can join"), std::string::npos);
  EXPECT_EQ(shown, "WIFI:T:WPA;S:Home-WPA2;P:staple-battery-2005;;");

  // Export without the keys.
  const std::string path = home_.path() + "/profiles.json";
  modal_.answers = {false};
  modal_.handlers.push_back([&path](QDialog& dialog) { return ChooseFile(dialog, path); });
  menu = OpenMenuByKeyboard(list, page);
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_E);
  QCoreApplication::processEvents();
  ASSERT_FALSE(modal_.messages.empty());
  EXPECT_NE(modal_.messages.back().find("Exported 2 profiles"), std::string::npos)
      << modal_.messages.back();
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  EXPECT_NE(text.str().find("Home-WPA2"), std::string::npos);
  EXPECT_EQ(text.str().find("staple-battery-2005"), std::string::npos);

  // Import it again: both names are taken, and replacing them is asked.
  modal_.answers = {true, true};
  modal_.handlers.push_back([&path](QDialog& dialog) { return ChooseFile(dialog, path); });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                          list->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(list->viewport(), &event);
  menu = page->findChild<QMenu*>(QString::fromLatin1(ids::profile_page::kTransferMenu));
  ASSERT_NE(menu, nullptr);
  const size_t shownBefore = modal_.messages.size();
  QTest::keyClick(menu, Qt::Key_I);
  // The file is read off the window's thread; the report follows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return modal_.messages.size() > shownBefore; }, 10000));
  EXPECT_EQ(modal_.messages.back(), "Imported \"Home\".\nImported \"Lobby\".");
  // Replacing is asked with No as the default.
  ASSERT_GE(modal_.questionDefaultsNo.size(), 2u);
  EXPECT_TRUE(modal_.questionDefaultsNo.rbegin()[0] && modal_.questionDefaultsNo.rbegin()[1]);

  // A FIFO chosen by mistake is refused, and the window never waits on it.
  const std::string fifo = home_.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  modal_.handlers.push_back([&fifo](QDialog& dialog) { return ChooseFile(dialog, fifo); });
  menu = OpenMenuByKeyboard(list, page);
  ASSERT_NE(menu, nullptr);
  const size_t shownThen = modal_.messages.size();
  QTest::keyClick(menu, Qt::Key_I);
  ASSERT_TRUE(QTest::qWaitFor([&] { return modal_.messages.size() > shownThen; }, 10000));
  EXPECT_EQ(modal_.messages.back(), "\"" + fifo + "\" was not imported: it is not a regular file.");

  // A profile new to the card is listed as soon as the import ends.
  const std::string fresh = home_.path() + "/fresh.json";
  std::ofstream(fresh) << R"({"format": "wlanutility-profiles", "version": 1,
                             "profiles": [{"ProfileName": "Garden", "SSID": "Garden"}]})";
  modal_.handlers.push_back([&fresh](QDialog& dialog) { return ChooseFile(dialog, fresh); });
  menu = OpenMenuByKeyboard(list, page);
  ASSERT_NE(menu, nullptr);
  const size_t shownLast = modal_.messages.size();
  QTest::keyClick(menu, Qt::Key_I);
  ASSERT_TRUE(QTest::qWaitFor([&] { return modal_.messages.size() > shownLast; }, 10000));
  EXPECT_EQ(modal_.messages.back(), "Imported \"Garden\".");
  for (const char* name : {"Garden", "Home", "Lobby"}) EXPECT_GE(RowOf(list, name), 0) << name;
}
