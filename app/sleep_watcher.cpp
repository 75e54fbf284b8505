/*
 * Follows logind's PrepareForSleep signal and keeps a delay inhibitor lock across sleeps. Start
 * subscribes to the signal and asks for the lock; the asynchronous Inhibit reply fills lock_, and
 * lockRequested_ stops a second request from going out while one is pending. On a sleep signal the
 * suspend query gets a done callback that drops the lock so logind may go on; on a wake signal the
 * lock is asked for again. round_ ties each done callback to the signal that made it.
 */
#include "app/sleep_watcher.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <utility>

SleepWatcher::SleepWatcher(QDBusConnection systemBus, QString programName, SuspendQuery onSuspend,
                           Log log, QObject* parent)
    : QObject(parent),
      bus_(std::move(systemBus)),
      programName_(std::move(programName)),
      onSuspend_(std::move(onSuspend)),
      log_(std::move(log)) {}

SleepWatcher::~SleepWatcher() = default;

void SleepWatcher::Start() {
  if (!bus_.isConnected()) {
    ReportUnavailable(QStringLiteral("no system bus"));
    return;
  }
  bus_.connect(QString::fromLatin1(kLoginService), QString::fromLatin1(kLoginPath),
               QString::fromLatin1(kLoginManagerInterface), QStringLiteral("PrepareForSleep"), this,
               SLOT(OnPrepareForSleep(bool)));
  TakeLock();
}

void SleepWatcher::TakeLock() {
  // Returns early while a lock is held or an answer is still pending, so a wake-up before the
  // first reply does not send a second Inhibit.
  if (holdsLock() || lockRequested_ || !bus_.isConnected()) return;
  QDBusMessage inhibit = QDBusMessage::createMethodCall(
      QString::fromLatin1(kLoginService), QString::fromLatin1(kLoginPath),
      QString::fromLatin1(kLoginManagerInterface), QStringLiteral("Inhibit"));
  // Inhibit takes what, who, why and mode; "delay" lets logind hold a sleep back for a limited
  // time instead of blocking it.
  inhibit << QStringLiteral("sleep") << programName_
          << QStringLiteral("Hands the wireless card over before the computer sleeps")
          << QStringLiteral("delay");
  lockRequested_ = true;
  // Asked without waiting: the window stays responsive while logind answers.
  auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(inhibit), this);
  connect(call, &QDBusPendingCallWatcher::finished, this, &SleepWatcher::OnLockReply);
}

void SleepWatcher::OnLockReply(QDBusPendingCallWatcher* call) {
  // deleteLater rather than delete, as the watcher is still emitting finished while this slot
  // runs.
  call->deleteLater();
  // Cleared before the error check, so after a failed request the next wake-up can ask again.
  lockRequested_ = false;
  const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
  if (reply.isError()) {
    ReportUnavailable(reply.error().message());
    return;
  }
  lock_ = reply.value();
}

// Assigning an empty descriptor closes this copy of the lock's descriptor, which is what lets
// logind carry on with the sleep.
void SleepWatcher::ReleaseLock() { lock_ = QDBusUnixFileDescriptor(); }

void SleepWatcher::ReportUnavailable(const QString& why) {
  if (reportedUnavailable_) return;
  reportedUnavailable_ = true;
  if (log_) log_("Running without the sleep hand-over: " + why.toStdString());
}

void SleepWatcher::OnPrepareForSleep(bool sleeping) {
  // Every signal, sleep or wake, bumps the round: a done callback from sleep 1 that runs after
  // wake 2 sees round_ at 2, not 1, and leaves the lock taken since alone.
  const uint64_t round = ++round_;
  if (!sleeping) {
    TakeLock();
    return;
  }
  // The done callback may run after this object is gone; the QPointer then reads as null and
  // nothing is touched.
  QPointer<SleepWatcher> self(this);
  onSuspend_([self, round] {
    if (self && self->round_ == round) self->ReleaseLock();
  });
}
