// The tray icon on an X11 system tray (the embedding protocol, no D-Bus
// host), with trayer as the panel. A process of its own: Qt keeps the
// backend it chose for the first icon, and here it must be the X11 one.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>

#include "app/model/tray_icon.h"
#include "app/qt_shell_notify_area.h"

namespace {

class XembedTray : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "run under an X server with QT_QPA_PLATFORM=xcb";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty());
  }

  void StartPanel() {
    panel_ = std::make_unique<QProcess>();
    panel_->start(QStringLiteral("trayer"), {});
    ASSERT_TRUE(panel_->waitForStarted());
  }
  void StopPanel() {
    panel_->kill();
    panel_->waitForFinished();
  }
  // Embedded in the panel: the panel gave the icon its place.
  static bool Docked(const QtShellNotifyArea& shell) {
    return shell.trayIcon() && shell.trayIcon()->geometry().width() > 0;
  }

  std::unique_ptr<QProcess> panel_;
};

TEST_F(XembedTray, TheIconReachesATrayThatComesLateAndComesBackAfterItRestarts) {
  QtShellNotifyArea shell;
  CTrayIcon tray(shell);
  tray.Create(nullptr);
  tray.SetIcon(312);
  EXPECT_EQ(shell.trayIcon(), nullptr);

  StartPanel();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Docked(shell); }, 10000));

  StopPanel();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Docked(shell); }, 5000));
  StartPanel();
  EXPECT_TRUE(QTest::qWaitFor([&] { return Docked(shell); }, 10000));

  tray.SetVisible(false);
  StopPanel();
  StartPanel();
  QTest::qWait(1000);
  EXPECT_FALSE(shell.trayIcon()->isVisible());
  EXPECT_FALSE(Docked(shell));
  StopPanel();
}

}  // namespace
