// The computer's sleep, as logind announces it on the system bus. While the
// program runs it holds a delay lock, so that a sleep waits for the card's
// hand-over; the lock goes when the hand-over is done and comes back after
// the wake-up. Without a system bus or logind the program runs without it and
// says so once in its log.
#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

inline constexpr const char* kLoginService = "org.freedesktop.login1";
inline constexpr const char* kLoginPath = "/org/freedesktop/login1";
inline constexpr const char* kLoginManagerInterface = "org.freedesktop.login1.Manager";

class QDBusPendingCallWatcher;

class SleepWatcher final : public QObject {
  Q_OBJECT

 public:
  using Log = std::function<void(const std::string&)>;
  // The computer is about to sleep; it waits (as long as logind allows)
  // until `done` runs.
  using SuspendQuery = std::function<void(std::function<void()> done)>;

  SleepWatcher(QDBusConnection systemBus, QString programName, SuspendQuery onSuspend, Log log,
               QObject* parent = nullptr);
  ~SleepWatcher() override;

  // Listens for the sleep signal and takes the delay lock.
  void Start();
  bool holdsLock() const { return lock_.isValid(); }

 private:
  void TakeLock();
  void OnLockReply(QDBusPendingCallWatcher* call);
  void ReleaseLock();
  void ReportUnavailable(const QString& why);
  Q_SLOT void OnPrepareForSleep(bool sleeping);

  QDBusConnection bus_;
  QString programName_;
  SuspendQuery onSuspend_;
  Log log_;
  QDBusUnixFileDescriptor lock_;
  bool lockRequested_ = false;
  bool reportedUnavailable_ = false;
  // Counts sleeps and wake-ups, so that a hand-over finishing late cannot
  // drop the lock taken for the next sleep.
  uint64_t round_ = 0;
};
