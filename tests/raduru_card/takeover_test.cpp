// The crash-safe hand-back of NetworkManager's Autoconnect: the record left
// while it is off, what the next load does with a record that outlived its
// process, and the guardian's side of the pipe. Switching the real device
// is exercised by scripts/test-real-kernel.sh nm.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "raduru/autoconnect_hold.h"
#include "raduru/takeover_record.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace {

using raduru::TakeoverRecord;

// As the library writes its records: owner-only.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), 0600);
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
  const TakeoverRecord record{"wlan0", 4242, "boot-1"};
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
        raduru::WriteTakeoverRecord(path(c.interfaceName), {c.interfaceName, c.pid, c.boot}));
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

// Records planted in the folder by someone else, or in a way the library
// never writes them, are never acted on: no device handed back, nothing
// deleted, a line said for each; a pipe does not block the load. A folder
// others may write to is not read at all.
TEST(Takeover, PlantedRecordsAreIgnoredWithALogLine) {
  TempBaseFolder folder;
  const std::string boot = raduru::CurrentBootId();
  const auto path = [&](const std::string& name) {
    return raduru::TakeoverPath(folder.path(), name);
  };
  const std::string elsewhere = folder.path() + "/elsewhere.json";
  ASSERT_TRUE(raduru::WriteTakeoverRecord(elsewhere, {"linked", GonePid(), boot}));
  ASSERT_EQ(symlink(elsewhere.c_str(), path("linked").c_str()), 0);
  ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
  ASSERT_TRUE(raduru::WriteTakeoverRecord(path("shared"), {"shared", GonePid(), boot}));
  ASSERT_EQ(chmod(path("shared").c_str(), 0644), 0);
  ASSERT_TRUE(raduru::WriteTakeoverRecord(path("own"), {"own", GonePid(), boot}));

  const auto restoreAll = [&] {
    std::vector<std::string> restored;
    std::vector<std::string> logged;
    raduru::RestoreLeftoverTakeovers(
        folder.path(),
        [&](const TakeoverRecord& record) {
          restored.push_back(record.interfaceName);
          return false;  // kept, so a second pass sees the same files
        },
        [&](const std::string& line) { logged.push_back(line); });
    std::sort(logged.begin(), logged.end());
    return std::make_pair(restored, logged);
  };
  const auto [restored, logged] = restoreAll();
  EXPECT_EQ(restored, std::vector<std::string>{"own"});
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_EQ(logged[0], "Takeover record ignored: " + path("linked") + ": a symbolic link");
  EXPECT_EQ(logged[1], "Takeover record ignored: " + path("pipe") + ": not a regular file");
  EXPECT_EQ(logged[2], "Takeover record ignored: " + path("shared") + ": open to other users");
  for (const char* name : {"linked", "pipe", "shared", "own"})
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path(name)))) << name;

  ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
  const auto [noneRestored, folderLogged] = restoreAll();
  chmod(folder.path().c_str(), 0700);
  EXPECT_TRUE(noneRestored.empty());
  EXPECT_EQ(folderLogged, std::vector<std::string>{"Takeover records ignored: " + folder.path() +
                                                   ": open to other users"});
  std::string fault;
  EXPECT_FALSE(raduru::ReadTakeoverRecord(path("pipe"), fault));
  EXPECT_EQ(fault, path("pipe") + ": not a regular file");
}

// The runtime folder is made owner-only; one found open to others, or a
// link in its place, is not used, and says why.
TEST(Takeover, TheRuntimeFolderIsUsedOnlyWhenPrivate) {
  TempBaseFolder runtime;
  const char* previous = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = previous != nullptr ? previous : "";
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  const std::string folder = runtime.path() + "/raduru";
  std::string fault;
  EXPECT_EQ(raduru::TakeoverFolder(fault), folder);
  EXPECT_EQ(fault, "");
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(raduru::TakeoverFolder(fault), "");
  EXPECT_EQ(fault, folder + ": open to other users");
  std::filesystem::remove(folder);
  ASSERT_EQ(symlink(runtime.path().c_str(), folder.c_str()), 0);
  EXPECT_EQ(raduru::TakeoverFolder(fault), "");
  EXPECT_EQ(fault, folder + ": a symbolic link");
  if (previous != nullptr)
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

// The guardian beside the test (the build folder), given a bus that cannot
// be reached: told "released" it leaves at once; when its pipe just closes
// (its library's process died) it tries to hand the device back, and keeps
// the record when it could not. A bus written into the record, even one that
// would start a program, is never used.
TEST(Takeover, TheGuardianActsOnlyWhenThePipeClosesUnreleased) {
  TempBaseFolder folder;
  const std::string path = raduru::TakeoverPath(folder.path(), "wlan0");
  const std::string program = std::filesystem::current_path().string() + "/raduru-guardian";
  const std::string planted = folder.path() + "/planted";
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  const auto run = [&](const std::string& said) {
    WriteText(path, R"({"interface": "wlan0", "pid": )" + std::to_string(getpid()) +
                        R"(, "boot": "b", "bus": "unixexec:path=/bin/sh,argv1=-c,argv2=touch%20)" +
                        planted + R"("})");
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    std::string argument0 = program;
    std::string argument1 = path;
    std::string argument2 = "unix:path=" + folder.path() + "/no-bus";
    char* arguments[] = {argument0.data(), argument1.data(), argument2.data(), nullptr};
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
  EXPECT_FALSE(std::filesystem::exists(planted));
}

// "released" reaches a live guardian; to one that died it is an error, not
// a SIGPIPE that would end the window holding the card.
TEST(Takeover, TellingAGuardianThatDiedIsAnErrorNotASignal) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  EXPECT_TRUE(raduru::TellGuardianReleased(ends[0]));
  char said[16] = {};
  EXPECT_EQ(read(ends[1], said, sizeof said), 9);
  EXPECT_STREQ(said, "released\n");
  close(ends[0]);
  close(ends[1]);
  EXPECT_EXIT(
      {
        std::signal(SIGPIPE, SIG_DFL);
        int gone[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, gone) != 0) _exit(2);
        close(gone[1]);
        _exit(raduru::TellGuardianReleased(gone[0]) ? 3 : 0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
