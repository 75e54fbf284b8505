// A minimal StatusNotifierWatcher with one host, the part of a desktop panel
// that tray items register with. It runs on a thread of its own with its own
// bus connection, because Qt's tray asks the watcher questions synchronously
// from the thread the test runs on.
#pragma once

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

class StatusNotifierWatcher final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
  Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

 public:
  QStringList RegisteredStatusNotifierItems() const;
  // Answered only while answers are not held, as a busy panel answers late.
  bool IsStatusNotifierHostRegistered() const;
  int ProtocolVersion() const { return 0; }

  // The bus name of every item registration seen, in order.
  QStringList registrations() const;
  void HoldAnswers(bool held);
  // How often a program asked whether a host is up.
  int hostQuestions() const;

 public Q_SLOTS:
  void RegisterStatusNotifierItem(const QString& service);
  void RegisterStatusNotifierHost(const QString& service);

 Q_SIGNALS:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierItemUnregistered(const QString& service);
  void StatusNotifierHostRegistered();

 private:
  mutable QMutex mutex_;
  mutable QWaitCondition released_;
  QStringList registrations_;
  bool held_ = false;
  mutable int hostQuestions_ = 0;
};

// Runs the watcher: Start claims the watcher's name and registers the host,
// Stop gives the name up as a panel that quits does, Restart does both, with
// a new connection as a restarted panel would have.
class WatcherRunner {
 public:
  WatcherRunner();
  ~WatcherRunner();
  bool Start();
  void Stop();
  bool Restart() {
    Stop();
    return Start();
  }
  QStringList registrations() const { return watcher_->registrations(); }
  void HoldAnswers(bool held) { watcher_->HoldAnswers(held); }
  int hostQuestions() const { return watcher_->hostQuestions(); }

 private:
  QThread thread_;
  StatusNotifierWatcher* watcher_;
  QString connectionName_;
  int generation_ = 0;
};
