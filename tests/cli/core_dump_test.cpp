// A companion that has read a key and is then killed by a signal that dumps
// core leaves no core file holding the key.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/cli_runner.h"

extern char** environ;

namespace {

class CliCoreDump : public CliTest {};

// The process's state letter from /proc/<pid>/stat ('S': asleep, here in
// its read of standard input).
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

TEST_F(CliCoreDump, AProcessHoldingAKeyDumpsNoCore) {
  const std::string folder = Path("cwd");
  std::filesystem::create_directories(folder);
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_addclose(&actions, input[1]);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::string program = std::string(WLAN_BUILD_DIR) + "/wlan-cli";
  std::vector<std::string> words = {program, "profiles",   "add",      "Home",       "--ssid",
                                    "Home",  "--security", "wpa2-psk", "--psk-file", "-"};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // Cores allowed as far as limits go: only the process itself may refuse.
  rlimit previous{};
  getrlimit(RLIMIT_CORE, &previous);
  rlimit unlimited = previous;
  unlimited.rlim_cur = unlimited.rlim_max;
  setrlimit(RLIMIT_CORE, &unlimited);
  // SIGQUIT as it is by default, whatever the test runner set.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  setrlimit(RLIMIT_CORE, &previous);
  posix_spawn_file_actions_destroy(&actions);
  close(input[0]);
  ASSERT_EQ(spawned, 0);
  // Half the key is in, the rest not yet: the key is in its memory.
  ASSERT_EQ(write(input[1], "staple-", 7), 7);
  for (int i = 0; i < 500 && ProcessState(pid) != 'S'; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  kill(pid, SIGQUIT);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  close(input[1]);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGQUIT);
  EXPECT_FALSE(WCOREDUMP(status));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

}  // namespace
