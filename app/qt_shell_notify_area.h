// The desktop's notification area through QSystemTrayIcon. The icons are the
// program's own SVG resources, never the desktop theme's; the context menu is
// the main window's, popped up on the context notification.
//
// A tray that is not up yet (the program started before the panel at log-on)
// makes Add fail, as the shell does; when a StatusNotifier host or an embedded
// system tray appears later, or an embedded tray comes back after a restart,
// the listener hears OnShellRestarted and adds the icon again. Whether a
// StatusNotifier host is up is asked without waiting, since a panel may be
// slow to answer: until the answer is in, Add fails and the answer brings
// OnShellRestarted. An icon that
// went to a StatusNotifier host is registered again by Qt itself when the
// watcher comes back (unless it is hidden). The Qt icon is made only once a
// tray is up, because Qt chooses its D-Bus backend once, when the first icon
// is made, and would otherwise stay on the X11 one for the whole run.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QSystemTrayIcon>
#include <memory>
#include <vector>

#include "platform/shell_icon.h"

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;
class QScreen;

inline constexpr const char* kStatusNotifierWatcherService = "org.kde.StatusNotifierWatcher";
inline constexpr const char* kStatusNotifierWatcherPath = "/StatusNotifierWatcher";

// The shell's mouse messages for Qt's activation reason. A StatusNotifier
// host (`notifierItem`) reports a click as the item's one activation and
// never a double click, so there a click brings what a double click does in
// the shell: left down, then the double click, which shows the window.
std::vector<uint32_t> MouseMessagesForActivation(QSystemTrayIcon::ActivationReason reason,
                                                 bool notifierItem);

class QtShellNotifyArea final : public QObject, public ShellNotifyArea {
  Q_OBJECT

 public:
  explicit QtShellNotifyArea(QDBusConnection sessionBus = QDBusConnection::sessionBus(),
                             QObject* parent = nullptr);
  ~QtShellNotifyArea() override;

  // False while no tray is up to show the icon.
  bool Add(const ShellIconRecord& record) override;
  bool Modify(const ShellIconRecord& record) override;
  bool Delete() override;
  // Qt shows multi-line tooltips wherever it shows one.
  bool SetVersion(int) override { return true; }
  bool ShowMessage(const std::string& title, const std::string& text) override;

  // The Qt icon, once a tray was up.
  const QSystemTrayIcon* trayIcon() const { return trayIcon_.get(); }

 private:
  // Sends the question whether a StatusNotifier host is up; OnHostAnswer
  // takes the answer.
  void AskForNotifierHost();
  void OnHostAnswer(QDBusPendingCallWatcher* call);
  bool EmbeddedTrayIsUp() const;
  void Apply(const ShellIconRecord& record);
  void OnActivated(QSystemTrayIcon::ActivationReason reason);
  Q_SLOT void OnNotifierHostMayHaveAppeared();
  void OnTrayAppeared();
  Q_SLOT void OnEmbeddedTrayChanged(QScreen* screen);

  QDBusConnection sessionBus_;
  QDBusServiceWatcher* watcher_ = nullptr;
  std::unique_ptr<QSystemTrayIcon> trayIcon_;
  QDBusPendingCallWatcher* hostQuestion_ = nullptr;
  // A host appeared while the question was out: its answer may be stale.
  bool askAgain_ = false;
  bool hostAnswered_ = false;
  bool hostUp_ = false;
  // The Qt icon went to a StatusNotifier host, not to an X11 tray.
  bool notifierItem_ = false;
  // Added and not deleted since.
  bool added_ = false;
  // What the Qt icon shows, so that an unchanged part is not sent again.
  ShellIconRecord shown_;
};
