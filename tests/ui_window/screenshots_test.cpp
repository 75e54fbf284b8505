// Pictures of the window for the documentation, made only when asked, under
// a real X server:
//   WLAN_SCREENSHOT_DIR=$PWD/docs/screenshots QT_QPA_PLATFORM=xcb xvfb-run -a
//     build/release/test_ui_window --gtest_filter='*Screenshots*' 
#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <cstdlib>

#include "raduru/raduru_control.h"
#include "tests/ui_window/window_fixture.h"

namespace {

const char* Folder() { return std::getenv("WLAN_SCREENSHOT_DIR"); }

void Save(QWidget& widget, const char* name) {
  const QString path = QString::fromLocal8Bit(Folder()) + "/" + name + ".png";
  EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

}  // namespace

TEST_F(WindowTest, Screenshots) {
  if (Folder() == nullptr) GTEST_SKIP() << "WLAN_SCREENSHOT_DIR not set";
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
  Find<QPushButton>("1020")->click();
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
