// Pictures of the window, its pages and dialogs in each state, compared in
// every test run with the ones kept in tests/ui_window/screenshots/ (made on
// the offscreen platform), so that a control showing another picture fails.
// The comparison allows for fonts rasterised a little differently: it looks
// at the mean colour of each 8x8 block. A picture changed on purpose is
// kept anew with WLAN_SCREENSHOT_UPDATE=1.
//
// The documentation's pictures are made instead when asked, under a real X
// server (tooltips and menus included):
//   WLAN_SCREENSHOT_DIR=$PWD/docs/screenshots QT_QPA_PLATFORM=xcb xvfb-run -a
//     build/release/test_ui_window --gtest_filter='*Screenshots*'
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "pages/available_ssid_dialog.h"
#include "pages/leap_dialog.h"
#include "pages/peap_dialog.h"
#include "pages/pre_shared_key_dialog.h"
#include "pages/profile_editor.h"
#include "pages/tls_dialog.h"
#include "pages/wep_key_dialog.h"
#include "raduru/raduru_control.h"
#include "security/psk.h"
#include "tests/support/crowded_scenario.h"
#include "tests/ui_window/pages_fixture.h"
#include "tests/ui_window/window_fixture.h"

namespace {

const char* Folder() { return std::getenv("WLAN_SCREENSHOT_DIR"); }

constexpr int kBlock = 8;
// Of 255 per channel: well above a glyph's edge drawn a pixel aside, well
// below an icon or a frame of another colour.
constexpr int kBlockTolerance = 24;

// The mean colour of the block at (x, y), each channel.
std::array<int, 3> BlockMean(const QImage& image, int x, int y) {
  std::array<long, 3> sum{};
  int pixels = 0;
  for (int row = y; row < std::min(y + kBlock, image.height()); ++row)
    for (int column = x; column < std::min(x + kBlock, image.width()); ++column) {
      const QRgb pixel = image.pixel(column, row);
      sum[0] += qRed(pixel);
      sum[1] += qGreen(pixel);
      sum[2] += qBlue(pixel);
      ++pixels;
    }
  return {static_cast<int>(sum[0] / pixels), static_cast<int>(sum[1] / pixels),
          static_cast<int>(sum[2] / pixels)};
}

// The blocks whose mean colours differ beyond the tolerance, as "x,y".
std::vector<std::string> ChangedBlocks(const QImage& shot, const QImage& kept) {
  std::vector<std::string> changed;
  for (int y = 0; y < shot.height(); y += kBlock)
    for (int x = 0; x < shot.width(); x += kBlock) {
      const auto a = BlockMean(shot, x, y);
      const auto b = BlockMean(kept, x, y);
      for (size_t c = 0; c < a.size(); ++c)
        if (std::abs(a[c] - b[c]) > kBlockTolerance) {
          changed.push_back(std::to_string(x) + "," + std::to_string(y));
          break;
        }
    }
  return changed;
}

void CompareWithKept(const QImage& shot, const char* name) {
  const QString kept =
      QStringLiteral(WLAN_SOURCE_DIR "/tests/ui_window/screenshots/") + name + ".png";
  if (std::getenv("WLAN_SCREENSHOT_UPDATE") != nullptr) {
    EXPECT_TRUE(shot.save(kept)) << kept.toStdString();
    return;
  }
  const QImage expected = QImage(kept).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(expected.isNull()) << kept.toStdString()
                                  << " is missing (WLAN_SCREENSHOT_UPDATE=1 makes it)";
  const QImage actual = shot.convertToFormat(QImage::Format_RGB32);
  const std::string seen = std::string(name) + "-seen.png";  // beside the test, to look at
  ASSERT_EQ(actual.size(), expected.size()) << name;
  const std::vector<std::string> changed = ChangedBlocks(actual, expected);
  if (!changed.empty()) actual.save(QString::fromStdString(seen));
  EXPECT_TRUE(changed.empty()) << name << ": " << changed.size() << " blocks of " << kBlock
                               << " pixels changed, the first at " << changed.front()
                               << "; the picture seen is " << seen;
}

// The screen around `widget`, so that the tooltips and menus over it show;
// for the documentation only, as the offscreen platform has no screen to grab.
void SaveScreenAround(QWidget& widget, const char* name) {
  if (Folder() == nullptr) return;
  QTest::qWait(500);
  const QRect area = widget.window()->frameGeometry().adjusted(0, 0, 420, 40);
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                    area.width(), area.height());
  const QString path = QString::fromLocal8Bit(Folder()) + "/" + name + ".png";
  EXPECT_TRUE(shot.save(path)) << path.toStdString();
}

void Save(QWidget& widget, const char* name) {
  widget.show();
  QCoreApplication::processEvents();
  const QPixmap shot = widget.grab();
  if (Folder() == nullptr) {
    CompareWithKept(shot.toImage(), name);
    return;
  }
  const QString path = QString::fromLocal8Bit(Folder()) + "/" + name + ".png";
  EXPECT_TRUE(shot.save(path)) << path.toStdString();
}

}  // namespace

TEST_F(WindowTest, Screenshots) {
  Open();
  Tick();
  Save(*window_, "window-disconnected");
  ConnectTo("Lobby");
  Tick(6);
  Save(*window_, "window-connected");
  window_->sheet().setCurrentIndex(kPageAbout);
  Tick(30);
  Save(*window_, "window-about");
  window_->sheet().setCurrentIndex(kPageStatus);
  Find<QPushButton>(ids::main_window::kRadio)->click();
  Tick(2);
  Save(*window_, "window-radio-off");
  window_->PopupTrayMenu(true);
  QCoreApplication::processEvents();
  Save(window_->trayMenu(), "tray-menu");
  window_->trayMenu().hide();

  window_.reset();
  UseScenario(kNoAdapterPlugged);
  Open();
  Tick();
  Save(*window_, "window-no-adapter");
}

TEST_F(PagesTest, PageScreenshots) {
  Open();
  // Stored before the Profile page first fills, so it shows the saved list.
  StoreProfile("Lobby", "Lobby");
  StoreProfile("Home", "Home-WPA2", "staple-battery-2005");
  StoreProfile("Office", "Office-WEP64");
  StoreActiveList({"Lobby", "Home"});
  ShowPage(ids::site_survey_page::kPage);
  Tick(3);
  Save(*window_, "page-site-survey");

  ShowPage(ids::profile_page::kPage);
  Tick(12);
  ClickRow(ids::profile_page::kProfiles, "Office");
  Save(*window_, "page-profile");
}

TEST_F(PagesTest, ChannelViewScreenshot) {
  UseScenario(CrowdedScenarioText(150));
  Open();
  ShowPage(ids::site_survey_page::kPage);
  Tick(3);
  ClickButton(ids::site_survey_page::kChannelsToggle);
  Save(*window_, "page-site-survey-channels");
}

TEST_F(PagesTest, DialogScreenshots) {
  Open();
  Tick(3);
  Profile profile;
  window_->logic().session().ResetToDefaultProfile(profile);
  profile.ProfileName = profile.SSID = "Home-WPA2";
  StorePreSharedKey(profile, "staple-battery-2005", true);
  CProfileEditor editor(window_->logic().session(), window_->logic().timers(), profile, true,
                        window_.get());
  Save(editor, "editor-general");
  editor.findChild<QTabWidget*>(QString::fromLatin1(ids::profile_editor::kPages))
      ->setCurrentIndex(1);
  Save(editor, "editor-security");
  editor.hide();

  WepKeySet keys;
  keys.Keys[0] = "1A2B3C4D5E";
  CWepKeyDialog wep(keys, window_.get());
  Save(wep, "dialog-wep-keys");
  CPreSharedKeyDialog psk("staple-battery-2005", true, window_.get());
  Save(psk, "dialog-wpa-psk");
  CTlsDialog tls(EapSettingsForDialog(profile, EapMethod::Tls), window_.get());
  Save(tls, "dialog-tls");
  CPeapDialog peap(EapSettingsForDialog(profile, EapMethod::Peap), window_.get());
  Save(peap, "dialog-peap");
  CPeapDialog ttls(EapSettingsForDialog(profile, EapMethod::Ttls), window_.get());
  Save(ttls, "dialog-ttls");
  CLeapDialog leap(EapSettingsForDialog(profile, EapMethod::Leap), window_.get());
  Save(leap, "dialog-leap");
  CAvailableSsidDialog ssids(window_->logic().session(), "Lobby", window_.get());
  Save(ssids, "dialog-available-ssid");
}

TEST_F(PagesTest, DiagnosisScreenshots) {
  if (Folder() == nullptr) GTEST_SKIP() << "tooltips and menus: for the documentation only";
  Open();
  StoreProfile("Home", "Home-WPA2", "not-the-key-2005");
  StoreProfile("Lobby", "Lobby");
  StoreActiveList({"Home"});
  ShowPage(ids::profile_page::kPage);
  Tick(14);
  QTableWidget* list = nullptr;
  QPoint centre;
  ShowRow(ids::profile_page::kActiveList, "Home", list, centre);
  QHelpEvent tip(QEvent::ToolTip, centre, list->viewport()->mapToGlobal(centre));
  QApplication::sendEvent(list->viewport(), &tip);
  SaveScreenAround(*window_, "page-profile-failed-attempt");

  window_.reset();
  Open();
  ConnectTo("Lobby");
  Tick(40);
  ShowPage(ids::about_page::kPage);
  QWidget* meter = Find<QWidget>(ids::about_page::kSignalGraph);
  meter->setFocus();
  // The Menu key, as the platform hands it on.
  QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, meter->rect().center(),
                            meter->mapToGlobal(meter->rect().center()));
  QApplication::sendEvent(meter, &menuKey);
  SaveScreenAround(*window_, "window-about-graph-menu");
}
