// The shared card between real processes: forked children load the library
// afresh (as another program would) and share the card through the base
// folder, on real time.
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "tests/raduru/library_fixture.h"

using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class SharedCardProcesses : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    RaduruControl_UseSimulatedTime(0);
  }

  // Runs `body` in a child process with a library of its own; the child
  // ends when it returns. The parent's library is dropped first, so the
  // child inherits nothing of it.
  template <typename Body>
  pid_t Child(Body body) {
    RaduruControl_Reset();
    const pid_t pid = fork();
    if (pid == 0) {
      body();
      _exit(0);
    }
    return pid;
  }

  static uint32_t Set(uint32_t oid, std::vector<uint8_t> buffer) {
    uint32_t bytes = 0;
    uint32_t status = 0;
    WLAN_MacOIDRequest(oid, buffer.data(), static_cast<uint32_t>(buffer.size()), &bytes,
                       WLAN_OID_SET, &status);
    return status;
  }
  static void WantSsid(const std::string& ssid) {
    std::vector<uint8_t> record(36);
    WriteU32LE(record, 0, static_cast<uint32_t>(ssid.size()));
    WriteFixedText(record, 4, 32, ssid);
    Set(ndis::OID_802_11_SSID, record);
  }
  static void SwitchRadio(bool on) {
    std::vector<uint8_t> record(12);
    WriteU32LE(record, 0, 12);
    WriteU32LE(record, 4, ndis::kSubcodeRadio);
    WriteU32LE(record, 8, on ? 1 : 0);
    Set(ndis::OID_JV_CUSTOM, record);
  }
  static std::optional<uint32_t> Radio() {
    std::vector<uint8_t> record(12);
    WriteU32LE(record, 0, 12);
    WriteU32LE(record, 4, ndis::kSubcodeRadio);
    uint32_t bytes = 0;
    uint32_t status = 0;
    if (WLAN_MacOIDRequest(ndis::OID_JV_CUSTOM, record.data(), 12, &bytes, WLAN_OID_QUERY,
                           &status) == 0)
      return std::nullopt;
    return ReadU32LE(record, 8);
  }
  static std::string AssociatedSsid() {
    std::vector<uint8_t> record(36);
    uint32_t bytes = 0;
    uint32_t status = 0;
    if (WLAN_MacOIDRequest(ndis::OID_802_11_SSID, record.data(), 36, &bytes, WLAN_OID_QUERY,
                           &status) == 0)
      return "<failed>";
    return ReadFixedText(record, 4, std::min<uint32_t>(ReadU32LE(record, 0), 32));
  }
  std::string Log() { return ReadFile(base_.path() + "/logs/raduru.log"); }
};

TEST_F(SharedCardProcesses, TimelineEventReachesEveryProcessOnce) {
  const std::string path = base_.path() + "/timeline.json";
  std::ofstream(path) << R"({
    "adapters": [{"adapterName": "A", "mac": "02:00:00:00:00:01"}],
    "networks": [{"bssid": "00:00:00:00:00:01", "ssid": "Hall", "channel": 1}],
    "timeline": [{"atMs": 1500, "event": "adapterOut"}]
  })";
  setenv("RADURU_SCENARIO", path.c_str(), 1);
  // Both processes load the card before the event and poll across it.
  auto pollPastTheEvent = [this] {
    if (SelectFirstAdapter() != 1) _exit(2);
    for (int i = 0; i < 40; ++i) {
      WLAN_IsCurNICActive();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    _exit(WLAN_IsCurNICActive() == 0 ? 0 : 3);
  };
  ASSERT_EQ(SelectFirstAdapter(), 1);
  const pid_t child = Child(pollPastTheEvent);
  ASSERT_EQ(SelectFirstAdapter(), 1);
  for (int i = 0; i < 40; ++i) {
    WLAN_IsCurNICActive();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(WLAN_IsCurNICActive(), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);
  unsetenv("RADURU_SCENARIO");

  // One line per process: the card went out once, and each heard of it once.
  const std::string log = Log();
  size_t removed = 0;
  for (size_t at = log.find("Adapter removed"); at != std::string::npos;
       at = log.find("Adapter removed", at + 1))
    ++removed;
  EXPECT_EQ(removed, 2u) << log;
}

// A process killed at any point of a change leaves the card as it was
// before or after that change; the next start loads it.
TEST_F(SharedCardProcesses, KilledWritersLeaveACardThatLoads) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The child says when its changes have begun, so that the kill lands
  // among them rather than in its start-up.
  auto changeForever = [this, &ready] {
    if (SelectFirstAdapter() != 1) _exit(2);
    for (uint32_t i = 0;; ++i) {
      switch (i % 4) {
        case 0:
          WantSsid("Lobby");
          break;
        case 1:
          SwitchRadio(false);
          break;
        case 2:
          WantSsid("Backroom");
          break;
        case 3:
          SwitchRadio(true);
          break;
      }
      if (i == 0 && write(ready[1], "r", 1) != 1) _exit(3);
    }
  };
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = Child(changeForever);
    ASSERT_GT(child, 0);
    char signal = 0;
    ASSERT_EQ(read(ready[0], &signal, 1), 1);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

    ASSERT_EQ(SelectFirstAdapter(), 1);
    EXPECT_THAT(Radio(), AnyOf(std::optional<uint32_t>(0), std::optional<uint32_t>(1)));
    EXPECT_THAT(AssociatedSsid(), AnyOf("", "Lobby", "Backroom"));
  }
  close(ready[0]);
  close(ready[1]);
  const std::string log = Log();
  EXPECT_THAT(log, Not(HasSubstr("starts fresh")));
  EXPECT_THAT(log, Not(HasSubstr("not stored")));
}

}  // namespace
