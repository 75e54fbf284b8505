#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTest>
#include <cstring>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

namespace {

QString Folder(const TempBaseFolder& base) { return QString::fromStdString(base.path()); }

// A first copy in a child process: takes the lock, listens, tells the parent
// and waits to be killed.
pid_t StartHolder(const QString& folder) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    SingleInstance holder(folder);
    const char answer = holder.TryLock() && holder.Listen(nullptr) ? '1' : '0';
    if (write(ready[1], &answer, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char answer = '0';
  const bool told = read(ready[0], &answer, 1) == 1;
  close(ready[0]);
  if (!told || answer != '1') {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return -1;
  }
  return child;
}

// The running copy in this process: the wake-ups it was sent.
class RunningCopy {
 public:
  explicit RunningCopy(const QString& folder) : instance_(folder) {}
  bool Start() {
    return instance_.TryLock() &&
           instance_.Listen([this](uint32_t message) { wakeUps_.push_back(message); });
  }
  // A later start finds this copy and wakes it.
  std::vector<uint32_t> StartAgain(const QString& folder) {
    SingleInstance later(folder);
    EXPECT_FALSE(later.TryLock());
    EXPECT_TRUE(later.WakeRunningCopy());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !wakeUps_.empty(); }, 5000));
    return wakeUps_;
  }

 private:
  SingleInstance instance_;
  std::vector<uint32_t> wakeUps_;
};

TEST(SingleInstance, ASecondStartWakesTheRunningCopyWithTheTrayDoubleClick) {
  TempBaseFolder base;
  RunningCopy first(Folder(base));
  ASSERT_TRUE(first.Start());
  EXPECT_EQ(first.StartAgain(Folder(base)), std::vector<uint32_t>{kMouseLeftDoubleClick});
}

// The launcher's activation token reaches the running copy, which then holds
// it where Qt's Wayland platform reads it; one too long to carry is not sent
// cut.
TEST(SingleInstance, ASecondStartHandsOverItsActivationToken) {
  constexpr const char* kVariable = "XDG_ACTIVATION_TOKEN";
  const std::pair<QByteArray, QByteArray> cases[] = {{"launcher-token-1", "launcher-token-1"},
                                                     {QByteArray(255, 't'), QByteArray(255, 't')},
                                                     {QByteArray(256, 't'), ""},
                                                     {"", ""}};
  for (const auto& [sent, received] : cases) {
    TempBaseFolder base;
    SingleInstance running(Folder(base));
    std::vector<uint32_t> wakeUps;
    ASSERT_TRUE(running.TryLock());
    ASSERT_TRUE(running.Listen([&wakeUps](uint32_t message) { wakeUps.push_back(message); }));
    qputenv(kVariable, sent);
    SingleInstance later(Folder(base));
    EXPECT_TRUE(later.WakeRunningCopy());
    // From here on, a token in the environment came over the socket.
    qunsetenv(kVariable);
    EXPECT_TRUE(QTest::qWaitFor([&wakeUps] { return !wakeUps.empty(); }, 5000));
    EXPECT_EQ(wakeUps, std::vector<uint32_t>{kMouseLeftDoubleClick});
    EXPECT_EQ(qgetenv(kVariable), received) << sent.size() << " bytes sent";
    qunsetenv(kVariable);
  }
}

TEST(SingleInstance, AWakeMessageIsTakenOnlyWhole) {
  const QByteArray whole(
      "\x03\x02\x00\x00\x03"
      "abc",
      8);
  const std::optional<WakeMessage> wake = ParseWakeMessage(whole);
  ASSERT_TRUE(wake);
  EXPECT_EQ(wake->mouseMessage, 0x203u);
  EXPECT_EQ(wake->activationToken, "abc");
  for (qsizetype cut = 0; cut < whole.size(); ++cut)
    EXPECT_FALSE(ParseWakeMessage(whole.left(cut))) << cut << " bytes";
  // Bytes after a whole message are not part of it.
  EXPECT_EQ(ParseWakeMessage(whole + "zz")->activationToken, "abc");
}

// A caller that sends half a wake-up and goes away wakes nothing, and the
// running copy still hears the next start.
TEST(SingleInstance, AHalfSentWakeUpIsDropped) {
  TempBaseFolder base;
  RunningCopy first(Folder(base));
  ASSERT_TRUE(first.Start());
  const int caller = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(SingleInstance(Folder(base)).socketPath());
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  ASSERT_EQ(connect(caller, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(send(caller,
                 "\x03\x02\x00\x00\x05"
                 "ab",
                 7, 0),
            7);
  close(caller);
  QTest::qWait(50);

  EXPECT_EQ(first.StartAgain(Folder(base)), std::vector<uint32_t>{kMouseLeftDoubleClick});
}

TEST(SingleInstance, ASecondStartBeforeTheFirstListensEndsAnyway) {
  TempBaseFolder base;
  SingleInstance first(Folder(base));
  ASSERT_TRUE(first.TryLock());

  SingleInstance second(Folder(base));
  EXPECT_FALSE(second.TryLock());
  EXPECT_FALSE(second.WakeRunningCopy());
}

TEST(SingleInstance, AKilledCopyLeavesNothingThatStopsTheNextStart) {
  TempBaseFolder base;
  const pid_t holder = StartHolder(Folder(base));
  ASSERT_GT(holder, 0);
  {
    SingleInstance blocked(Folder(base));
    EXPECT_FALSE(blocked.TryLock());
  }
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);

  SingleInstance leftOver(Folder(base));
  EXPECT_TRUE(QFile::exists(leftOver.lockPath()));
  EXPECT_TRUE(QFile::exists(leftOver.socketPath()));

  RunningCopy next(Folder(base));
  ASSERT_TRUE(next.Start());
  EXPECT_EQ(next.StartAgain(Folder(base)).size(), 1u);
}

TEST(SingleInstance, AFolderThatCannotHoldTheLockLetsTheProgramRun) {
  SingleInstance unguarded(QStringLiteral("/proc/no-such-folder"));
  EXPECT_TRUE(unguarded.TryLock());
}

TEST(SingleInstance, TheLockAndSocketLiveUnderAMovedBaseFolder) {
  TempBaseFolder base;
  EXPECT_EQ(InstanceFolder(), Folder(base));
}

}  // namespace
