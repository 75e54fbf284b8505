// A sleep and a wake-up told by a fake logind on a system bus of the test's
// own: the utility hands over to its companion and ends, and the companion
// brings it back, tray icon and all, after the wake-up.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <fstream>
#include <memory>
#include <string>

#include "app/model/main_dlg_logic.h"
#include "platform/processes.h"
#include "tests/support/test_support.h"
#include "tests/ui_session_tray/status_notifier_watcher.h"

namespace {

// Debian's python3-dbusmock is a module of the system's Python.
constexpr const char* kSystemPython = "/usr/bin/python3";
const QString kLogin = QStringLiteral("org.freedesktop.login1");

bool DbusmockAvailable() {
  QProcess probe;
  probe.start(QString::fromLatin1(kSystemPython),
              {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
  return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit &&
         probe.exitCode() == 0;
}

// A bus daemon standing in for the system bus, and logind on it.
class FakeSystemBus {
 public:
  bool Start() {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead(10000)) return false;
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address_);
    logind_.setProcessEnvironment(environment);
    logind_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    logind_.start(QString::fromLatin1(kSystemPython),
                  {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                   QStringLiteral("--template"), QStringLiteral("logind")});
    bus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address_, QStringLiteral("fake-system")));
    return logind_.waitForStarted() && bus_->isConnected() &&
           QTest::qWaitFor(
               [this] { return bus_->interface()->isServiceRegistered(kLogin).value(); }, 15000);
  }
  ~FakeSystemBus() {
    if (bus_) QDBusConnection::disconnectFromBus(QStringLiteral("fake-system"));
    for (QProcess* process : {&logind_, &daemon_}) {
      process->terminate();
      process->waitForFinished(5000);
    }
  }

  const QString& address() const { return address_; }

  // logind's announcement before a sleep (true) and after the wake-up (false).
  bool PrepareForSleep(bool sleeping) {
    QDBusMessage announcement = QDBusMessage::createMethodCall(
        kLogin, QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"));
    announcement << QStringLiteral("org.freedesktop.login1.Manager")
                 << QStringLiteral("PrepareForSleep") << QStringLiteral("b")
                 << QVariantList{QVariant::fromValue(sleeping)};
    return bus_->call(announcement, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
  }

 private:
  QProcess daemon_;
  QProcess logind_;
  QString address_;
  std::unique_ptr<QDBusConnection> bus_;
};

// Gone, or a zombie nobody reaps: a process this test did not start is not
// its child to wait for.
bool Ended(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// The process that owns `service` on the session bus.
pid_t OwnerOf(const QString& service) {
  return static_cast<pid_t>(QDBusConnection::sessionBus().interface()->servicePid(service).value());
}

}  // namespace

TEST(SleepResume, TheCompanionBringsTheUtilityBackAfterTheWakeUp) {
  ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
  if (!DbusmockAvailable()) GTEST_SKIP() << "python3-dbusmock is not installed";
  FakeSystemBus system;
  ASSERT_TRUE(system.Start());
  WatcherRunner watcher;
  ASSERT_TRUE(watcher.Start());

  TempBaseFolder home;
  QProcess utility;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), system.address());
  // The companion ships beside the program.
  environment.remove(QString::fromLatin1(kSystemDirectoryVariable));
  utility.setProcessEnvironment(environment);
  utility.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  utility.start(QStringLiteral(WLAN_UTILITY_PATH), {});
  ASSERT_TRUE(utility.waitForStarted());
  ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.registrations().size() >= 1; }, 15000));
  const QString firstItem = watcher.registrations().constLast();
  // The sleep lock is asked for after the start; give logind time to answer.
  QTest::qWait(1000);

  ASSERT_TRUE(system.PrepareForSleep(true));
  EXPECT_TRUE(utility.waitForFinished(10000)) << "the utility did not end for the sleep";
  const pid_t companion = FindProcessIdByName(kCompanionProgramName);
  ASSERT_NE(companion, 0) << "the companion is not running";

  const qsizetype before = watcher.registrations().size();
  ASSERT_TRUE(system.PrepareForSleep(false));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Ended(companion); }, 10000))
      << "the companion did not end after the wake-up";
  ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.registrations().size() > before; }, 15000))
      << "the utility did not come back with its tray icon";
  const QString secondItem = watcher.registrations().constLast();
  EXPECT_NE(secondItem, firstItem);
  const pid_t again = OwnerOf(secondItem);
  ASSERT_GT(again, 0);
  kill(again, SIGTERM);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Ended(again); }, 10000));
}
