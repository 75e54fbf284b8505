/*
 * Serves a StatusNotifierWatcher from its own thread and session-bus connection, with the
 * registration list and host-question state under one mutex so the test thread can read what bus
 * calls write. WatcherRunner moves the watcher to that thread, and Start and Stop do their bus
 * work there through blocking queued calls. The destructor releases held answers before Stop,
 * because a blocked question occupies the thread Stop waits on.
 */
#include "tests/ui_session_tray/status_notifier_watcher.h"

#include <QMetaObject>

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

}  // namespace

QStringList StatusNotifierWatcher::RegisteredStatusNotifierItems() const { return registrations(); }

QStringList StatusNotifierWatcher::registrations() const {
  QMutexLocker lock(&mutex_);
  return registrations_;
}

bool StatusNotifierWatcher::IsStatusNotifierHostRegistered() const {
  QMutexLocker lock(&mutex_);
  // The count rises before any wait, so hostQuestions still reports a question while it is held.
  ++hostQuestions_;
  while (held_) released_.wait(&mutex_);
  return true;
}

void StatusNotifierWatcher::HoldAnswers(bool held) {
  QMutexLocker lock(&mutex_);
  held_ = held;
  if (!held) released_.wakeAll();
}

int StatusNotifierWatcher::hostQuestions() const {
  QMutexLocker lock(&mutex_);
  return hostQuestions_;
}

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString& service) {
  {
    QMutexLocker lock(&mutex_);
    registrations_.append(service);
  }
  // The signal is emitted after the lock is dropped, so a handler that reads registrations does
  // not deadlock on mutex_.
  emit StatusNotifierItemRegistered(service);
}

void StatusNotifierWatcher::RegisterStatusNotifierHost(const QString&) {
  emit StatusNotifierHostRegistered();
}

WatcherRunner::WatcherRunner() : watcher_(new StatusNotifierWatcher) {
  watcher_->moveToThread(&thread_);
  QObject::connect(&thread_, &QThread::finished, watcher_, &QObject::deleteLater);
  thread_.start();
}

WatcherRunner::~WatcherRunner() {
  // A held answer keeps the watcher's thread, which Stop needs.
  watcher_->HoldAnswers(false);
  Stop();
  thread_.quit();
  thread_.wait();
}

bool WatcherRunner::Start() {
  // Each Start takes a new connection name and host number, so Restart comes back on a new
  // connection.
  connectionName_ = QStringLiteral("status-notifier-watcher-%1").arg(++generation_);
  bool started = false;
  QMetaObject::invokeMethod(
      watcher_,
      [&] {
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_);
        started =
            bus.registerObject(kWatcherPath, watcher_,
                               QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                   QDBusConnection::ExportAllProperties) &&
            bus.registerService(QStringLiteral("org.kde.StatusNotifierHost-%1").arg(generation_)) &&
            bus.registerService(kWatcherService);
      },
      Qt::BlockingQueuedConnection);
  return started;
}

void WatcherRunner::Stop() {
  if (connectionName_.isEmpty()) return;
  QMetaObject::invokeMethod(
      watcher_, [&] { QDBusConnection::disconnectFromBus(connectionName_); },
      Qt::BlockingQueuedConnection);
  connectionName_.clear();
}
