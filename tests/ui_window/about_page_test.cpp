// The About page's meters over the recorded link: the sample under the
// pointer in the tooltip, and "Export..." from the context menu, reached by
// keyboard, writing the history as CSV or saying why it could not.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHelpEvent>
#include <QMenu>
#include <QTest>
#include <QToolTip>
#include <fstream>
#include <string>
#include <vector>

#include "controls/history_graph.h"
#include "nic/link_history_csv.h"
#include "pages/page_about.h"
#include "platform/settings_store.h"
#include "tests/ui_window/pages_fixture.h"

namespace {

QMenu* GraphMenu(QWidget* page) {
  QCoreApplication::processEvents();
  return page->findChild<QMenu*>(QString::fromLatin1(ids::about_page::kGraphMenu));
}

// Shift+F10 with the meter focused.
QMenu* OpenMenuByKeyboard(HistoryGraph* meter, QWidget* page) {
  // A closed popup leaves no window active on the offscreen platform.
  meter->window()->activateWindow();
  if (!QTest::qWaitForWindowActive(meter->window())) return nullptr;
  meter->setFocus();
  QTest::keyClick(meter, Qt::Key_F10, Qt::ShiftModifier);
  return GraphMenu(page);
}

// Waits for the export's report, written off the window's thread.
bool WaitForMessage(const ScriptedModal& modal, size_t count) {
  for (int i = 0; i < 500 && modal.messages.size() < count; ++i) QTest::qWait(10);
  return modal.messages.size() >= count;
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST_F(PagesTest, AboutMetersShowTheSampleUnderThePointer) {
  Open();
  ConnectTo("Lobby");
  unixTime_ += 60;
  Tick(1);
  ShowPage(ids::about_page::kPage);
  auto* meter = Find<HistoryGraph>(ids::about_page::kSignalGraph);

  QHelpEvent newest(QEvent::ToolTip, QPoint(284, 50), meter->mapToGlobal(QPoint(284, 50)));
  QApplication::sendEvent(meter, &newest);
  const std::string tip = QToolTip::text().toStdString();
  EXPECT_EQ(tip.rfind("2026-12-13T10:01:00Z\nSignal: ", 0), 0u) << tip;
  EXPECT_NE(tip.find(" dBm ("), std::string::npos) << tip;
  EXPECT_NE(tip.find("Rate: "), std::string::npos) << tip;

  // Left of the oldest sample there is nothing to tell.
  QHelpEvent empty(QEvent::ToolTip, QPoint(50, 50), meter->mapToGlobal(QPoint(50, 50)));
  QApplication::sendEvent(meter, &empty);
  EXPECT_FALSE(empty.isAccepted());
}

TEST_F(PagesTest, AboutMetersExportTheHistoryByKeyboardAndReportAFailedWrite) {
  Open();
  ConnectTo("Lobby");
  ShowPage(ids::about_page::kPage);
  auto* page = Find<QWidget>(ids::about_page::kPage);
  auto* meter = Find<HistoryGraph>(ids::about_page::kLinkGraph);
  const size_t samples = window_->aboutPage().recorder().history().size();
  ASSERT_GT(samples, 5u);
  EXPECT_EQ(window_->aboutPage().recorder().csvLog(), nullptr);  // off unless switched on

  const std::string path = home_.path() + "/link.csv";
  modal_.handlers.push_back([&path](QDialog& dialog) {
    static_cast<QFileDialog&>(dialog).selectFile(QString::fromStdString(path));
    return QDialog::Accepted;
  });
  QMenu* menu = OpenMenuByKeyboard(meter, page);
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_E);
  ASSERT_TRUE(WaitForMessage(modal_, 1));
  EXPECT_EQ(modal_.messages[0], "Wrote " + std::to_string(samples) + " samples to " + path + ".");
  const std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), samples + 1);
  EXPECT_EQ(lines[0], kLinkCsvHeader);
  EXPECT_NE(lines.back().find(",Lobby,"), std::string::npos) << lines.back();

  // The Menu key, which the desktop's platform turns into a keyboard context
  // menu event, opens it too; a file that cannot be written is reported,
  // never shown as written.
  modal_.handlers.push_back([](QDialog& dialog) {
    static_cast<QFileDialog&>(dialog).selectFile(QStringLiteral("/nonexistent-folder/link.csv"));
    return QDialog::Accepted;
  });
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, meter->rect().center(),
                            meter->mapToGlobal(meter->rect().center()));
  QApplication::sendEvent(meter, &menuKey);
  menu = GraphMenu(page);
  ASSERT_NE(menu, nullptr);
  QTest::keyClick(menu, Qt::Key_E);
  ASSERT_TRUE(WaitForMessage(modal_, 2));
  EXPECT_EQ(modal_.messages[1].rfind("Could not write ", 0), 0u) << modal_.messages[1];
  EXPECT_NE(modal_.messages[1].find("nonexistent-folder/link.csv: No such file"), std::string::npos)
      << modal_.messages[1];
}

TEST_F(PagesTest, TheLinkHistoryIsAppendedToACsvFileWhenSwitchedOn) {
  ASSERT_TRUE(SettingsStore("wlan-cli").WriteInt(kLinkHistorySection, "CsvLog", 1));
  Open();
  ConnectTo("Lobby");
  const LinkCsvLog* log = window_->aboutPage().recorder().csvLog();
  ASSERT_NE(log, nullptr);
  log->Flush();
  EXPECT_EQ(log->failedRows(), 0u);
  EXPECT_EQ(log->path(), home_.path() + "/link-history.csv");
  const std::vector<std::string> lines = Lines(log->path());
  ASSERT_EQ(lines.size(), window_->aboutPage().recorder().history().size() + 1);
  EXPECT_EQ(lines[0], kLinkCsvHeader);
  EXPECT_NE(lines.back().find(",Lobby,"), std::string::npos) << lines.back();
  struct stat info {};
  ASSERT_EQ(::stat(log->path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}
