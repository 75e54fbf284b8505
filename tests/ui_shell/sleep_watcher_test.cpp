/*
 * Tests SleepWatcher against a fake login manager running on a private D-Bus daemon. PrivateBus
 * starts a session dbus-daemon and hands out separately named connections to it. FakeLogin is
 * registered on one of them under the login service. It answers Inhibit with the read end of a
 * pipe and can emit PrepareForSleep. The fixture builds the watcher on a second connection and
 * stores each hand-over completion callback in pending_ and each log line in log_, so a test
 * decides when a hand-over ends. A lock counts as held while the watcher still keeps its copy of
 * the read end open.
 */
#include "app/sleep_watcher.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

namespace {

// A bus of the test's own, so that nothing reaches the machine's logind.
class PrivateBus {
 public:
  PrivateBus() {
    // Without dbus-daemon on PATH, address_ stays empty, so up() is false and SetUp skips the
    // test.
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) return;
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--nopidfile"), QStringLiteral("--print-address")});
    // With --print-address the daemon writes its address as its first line. If nothing arrives
    // within 10 s, address_ stays empty and the bus counts as down.
    if (!daemon_.waitForReadyRead(10000)) return;
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    // Connections named by Connect are dropped before the daemon they point at is killed.
    for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
    daemon_.kill();
    daemon_.waitForFinished();
  }
  bool up() const { return !address_.isEmpty(); }
  QDBusConnection Connect() {
    // Names come from the count so far ("private-bus-0", "private-bus-1"), because connectToBus
    // with a name already in use returns that existing connection instead of a new one.
    const QString name = QStringLiteral("private-bus-%1").arg(names_.size());
    names_.push_back(name);
    return QDBusConnection::connectToBus(address_, name);
  }

 private:
  QProcess daemon_;
  QString address_;
  std::vector<QString> names_;
};

// logind as far as the sleep hand-over needs it: delay locks handed out as
// the read end of a pipe, and the sleep signal.
class FakeLogin final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

 public:
  ~FakeLogin() override {
    // The fake owns every write end it handed out and closes them only here.
    for (int fd : writeEnds_) close(fd);
  }
  // Delay locks handed out and not yet closed by the program.
  int HeldLocks() const {
    int held = 0;
    for (int fd : writeEnds_) {
      // A zero timeout only samples the current state. Once the watcher closes its read end, the
      // write end reports POLLERR and stops counting as held.
      pollfd check{fd, POLLOUT, 0};
      if (poll(&check, 1, 0) == 1 && !(check.revents & POLLERR)) ++held;
    }
    return held;
  }
  int inhibitCalls = 0;
  QStringList lastInhibit;

 public Q_SLOTS:
  QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                  const QString& mode) {
    ++inhibitCalls;
    lastInhibit = {what, who, why, mode};
    int ends[2];
    // If pipe fails, an invalid descriptor is returned and no write end is recorded, so HeldLocks
    // does not change.
    if (pipe(ends) != 0) return {};
    writeEnds_.push_back(ends[1]);
    // QDBusUnixFileDescriptor keeps a duplicate of ends[0], so the local end can be closed at
    // once. After that, only the copy sent over the bus keeps the pipe's reading side open.
    QDBusUnixFileDescriptor lock(ends[0]);
    close(ends[0]);
    return lock;
  }

 Q_SIGNALS:
  void PrepareForSleep(bool start);

 private:
  std::vector<int> writeEnds_;
};

class SleepWatcherTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!bus_.up()) GTEST_SKIP() << "dbus-daemon is not installed";
    login_ = bus_.Connect();
    // The service name is claimed on the private bus, so the watcher, connected to the same bus,
    // reaches the fake and not the machine's logind.
    ASSERT_TRUE(login_.registerService(QString::fromLatin1(kLoginService)));
    ASSERT_TRUE(
        login_.registerObject(QString::fromLatin1(kLoginPath), &fake_,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    // The completion callback is stored rather than called, so each hand-over stays open until a
    // test invokes it.
    watcher_ = std::make_unique<SleepWatcher>(
        bus_.Connect(), QStringLiteral("wlanutility"),
        [this](std::function<void()> done) { pending_.push_back(std::move(done)); },
        [this](const std::string& line) { log_.push_back(line); });
  }

  bool WaitForLocks(int held) {
    return QTest::qWaitFor([&] { return fake_.HeldLocks() == held; }, 5000);
  }

  PrivateBus bus_;
  FakeLogin fake_;
  // Starts as an unnamed, unconnected QDBusConnection and is replaced in SetUp.
  QDBusConnection login_{QString()};
  std::unique_ptr<SleepWatcher> watcher_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::string> log_;
};

TEST_F(SleepWatcherTest, HoldsADelayLockUntilTheHandOverIsDoneAndTakesANewOneAfterWaking) {
  watcher_->Start();
  ASSERT_TRUE(WaitForLocks(1));
  EXPECT_EQ(fake_.lastInhibit.value(0), "sleep");
  EXPECT_EQ(fake_.lastInhibit.value(1), "wlanutility");
  EXPECT_EQ(fake_.lastInhibit.value(3), "delay");

  emit fake_.PrepareForSleep(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pending_.size() == 1; }, 5000));
  // The sleep waits while the hand-over runs.
  QTest::qWait(50);
  EXPECT_EQ(fake_.HeldLocks(), 1);
  pending_[0]();
  // Calling the stored callback ends the hand-over, and the lock's read end must then be closed.
  EXPECT_TRUE(WaitForLocks(0));

  emit fake_.PrepareForSleep(false);
  EXPECT_TRUE(WaitForLocks(1));
  // The first call was at Start and the second after waking: one Inhibit per cycle.
  EXPECT_EQ(fake_.inhibitCalls, 2);
  EXPECT_TRUE(log_.empty());
}

TEST_F(SleepWatcherTest, AHandOverFinishingAfterTheWakeUpKeepsTheLockForTheNextSleep) {
  watcher_->Start();
  ASSERT_TRUE(WaitForLocks(1));
  emit fake_.PrepareForSleep(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pending_.size() == 1; }, 5000));
  // The wake signal arrives while the hand-over is still open.
  emit fake_.PrepareForSleep(false);
  QTest::qWait(100);

  pending_[0]();
  QTest::qWait(50);
  // A hand-over that finishes after waking must not release the lock taken for the next sleep.
  EXPECT_EQ(fake_.HeldLocks(), 1);
  EXPECT_TRUE(watcher_->holdsLock());
}

TEST_F(SleepWatcherTest, WithoutLogindTheProgramRunsOnAndSaysSoOnce) {
  // With the service name gone, the Inhibit call at Start fails.
  login_.unregisterService(QString::fromLatin1(kLoginService));
  watcher_->Start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !log_.empty(); }, 5000));
  // A wake after the failure must not log a second line.
  emit fake_.PrepareForSleep(false);
  QTest::qWait(100);
  EXPECT_EQ(log_.size(), 1u);
  EXPECT_FALSE(watcher_->holdsLock());
}

TEST(SleepWatcher, WithoutASystemBusTheProgramRunsOnAndSaysSoOnce) {
  std::vector<std::string> log;
  // A connection named "no-such-bus" was never opened, so it is not connected. The callback
  // completes immediately.
  SleepWatcher watcher(
      QDBusConnection(QStringLiteral("no-such-bus")), QStringLiteral("wlanutility"),
      [](std::function<void()> done) { done(); },
      [&](const std::string& line) { log.push_back(line); });
  watcher.Start();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("sleep hand-over"), std::string::npos);
}

}  // namespace

#include "sleep_watcher_test.moc"
