// The crash-safe hand-back of NetworkManager's Autoconnect: the record left
// while it is off, what the next load does with a record that outlived its
// process, and the guardian's side of the pipe. Switching the real device
// is exercised by scripts/test-real-kernel.sh nm.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "raduru/takeover_record.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace {

using raduru::TakeoverRecord;

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A process id that is not in use: a child that has been reaped.
pid_t GonePid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST(Takeover, RecordsAreOwnerOnlyAndReadBackOrRefused) {
  TempBaseFolder folder;
  const std::string path = raduru::TakeoverPath(folder.path(), "wlan0");
  const TakeoverRecord record{"wlan0", "unix:path=/run/bus", 4242, "boot-1"};
  ASSERT_TRUE(raduru::WriteTakeoverRecord(path, record));
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  std::string fault;
  EXPECT_EQ(raduru::ReadTakeoverRecord(path, fault), record);

  for (const std::string& text :
       {std::string("{\"interface\": \"wlan0\"}"), std::string("{\"pid\": 5}"),
        std::string("{\"interface\": \"\", \"pid\": 5}"),
        std::string("{\"interface\": \"wlan0\", \"pid\": 0}"),
        std::string("{\"interface\": \"wlan0\", \"pid\": 5, \"extra\": 1}"),
        std::string("{\"interface\": [[[\"wlan0\"]]], \"pid\": 5}"), std::string("not json"),
        std::string(5000, ' ') + "{}"}) {
    WriteText(path, text);
    fault.clear();
    EXPECT_FALSE(raduru::ReadTakeoverRecord(path, fault)) << text.substr(0, 60);
    EXPECT_NE(fault.find(path), std::string::npos) << fault;
  }
  EXPECT_FALSE(raduru::ReadTakeoverRecord(folder.path() + "/missing.json", fault));
}

TEST(Takeover, TheNextLoadHandsBackWhatADeadProcessLeft) {
  TempBaseFolder folder;
  const std::string boot = raduru::CurrentBootId();
  ASSERT_FALSE(boot.empty());
  const auto path = [&](const std::string& name) {
    return raduru::TakeoverPath(folder.path(), name);
  };
  struct Case {
    const char* interfaceName;
    int64_t pid;
    std::string boot;
    bool handedBack;
  };
  const Case cases[] = {
      {"live", getpid(), boot, false},       // its process still holds it
      {"dead", GonePid(), boot, true},       // its process is gone
      {"reboot", getpid(), "before", true},  // the same number in another boot
      {"failing", GonePid(), boot, true},    // handed back, but NetworkManager said no
  };
  for (const Case& c : cases)
    ASSERT_TRUE(
        raduru::WriteTakeoverRecord(path(c.interfaceName), {c.interfaceName, "", c.pid, c.boot}));
  WriteText(path("broken"), "{");
  WriteText(folder.path() + "/unrelated.json", "{");

  std::vector<std::string> restored;
  std::vector<std::string> logged;
  raduru::RestoreLeftoverTakeovers(
      folder.path(),
      [&](const TakeoverRecord& record) {
        restored.push_back(record.interfaceName);
        return record.interfaceName != "failing";
      },
      [&](const std::string& line) { logged.push_back(line); });

  std::sort(restored.begin(), restored.end());
  EXPECT_EQ(restored, (std::vector<std::string>{"dead", "failing", "reboot"}));
  for (const Case& c : cases)
    EXPECT_EQ(std::filesystem::exists(path(c.interfaceName)),
              !c.handedBack || std::string(c.interfaceName) == "failing")
        << c.interfaceName;
  // A record that cannot be read names no device to hand back: it goes, said.
  EXPECT_FALSE(std::filesystem::exists(path("broken")));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("takeover-broken.json"), std::string::npos) << logged[0];
  EXPECT_TRUE(std::filesystem::exists(folder.path() + "/unrelated.json"));
}

// The guardian beside the test (the build folder), on a record whose bus
// cannot be reached: told "released" it leaves at once; when its pipe just
// closes (its library's process died) it tries to hand the device back, and
// keeps the record when it could not.
TEST(Takeover, TheGuardianActsOnlyWhenThePipeClosesUnreleased) {
  TempBaseFolder folder;
  const std::string path = raduru::TakeoverPath(folder.path(), "wlan0");
  const std::string program = std::filesystem::current_path().string() + "/raduru-guardian";
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  const auto run = [&](const std::string& said) {
    EXPECT_TRUE(raduru::WriteTakeoverRecord(
        path, {"wlan0", "unix:path=" + folder.path() + "/no-bus", getpid(), "b"}));
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    std::string argument0 = program;
    std::string argument1 = path;
    char* arguments[] = {argument0.data(), argument1.data(), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[0]);
    EXPECT_EQ(write(ends[1], said.data(), said.size()), static_cast<ssize_t>(said.size()));
    close(ends[1]);
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  EXPECT_EQ(run("released\n"), 0);
  EXPECT_EQ(run(""), 1);  // tried, and the bus was not there
  EXPECT_EQ(run("releas"), 1);
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
