/*
 * Checks how Qt tray activations become the shell's mouse messages, and that the notify area fails
 * every call and makes no Qt icon while no tray is reachable.
 */
#include "app/qt_shell_notify_area.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Messages = std::vector<uint32_t>;

TEST(QtShellNotifyArea, ActivationsBecomeTheShellsMouseMessages) {
  struct Case {
    QSystemTrayIcon::ActivationReason reason;
    bool notifierItem;
    Messages messages;
  };
  // On both kinds of tray, a middle click becomes no message.
  const Case cases[] = {
      {QSystemTrayIcon::Trigger, false, {kMouseLeftDown}},
      {QSystemTrayIcon::DoubleClick, false, {kMouseLeftDoubleClick}},
      {QSystemTrayIcon::Context, false, {kMouseContextMenu}},
      {QSystemTrayIcon::MiddleClick, false, {}},
      // A panel reports a click as the item's one activation, never a double click.
      {QSystemTrayIcon::Trigger, true, {kMouseLeftDown, kMouseLeftDoubleClick}},
      {QSystemTrayIcon::Context, true, {kMouseContextMenu}},
      {QSystemTrayIcon::MiddleClick, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.reason << (c.notifierItem ? " item" : " X11"));
    EXPECT_EQ(MouseMessagesForActivation(c.reason, c.notifierItem), c.messages);
  }
}

TEST(QtShellNotifyArea, WithoutATrayTheIconWaitsAndNoQtIconIsMade) {
  // A connection under a name that was never opened is not connected, so no tray host can be
  // found.
  QtShellNotifyArea shell(QDBusConnection(QStringLiteral("no-such-bus")));
  EXPECT_FALSE(shell.Add({312, "802.11 Wireless LAN Card Utility"}));
  EXPECT_FALSE(shell.Modify({307, "Disconnect"}));
  EXPECT_FALSE(shell.Delete());
  EXPECT_EQ(shell.trayIcon(), nullptr);
}

}  // namespace
