// Lines of data on a terminal: a network whose name carries terminal
// controls reaches the screen escaped from monitor --csv and profiles share,
// while a pipe still gets the bytes as they are, for programs to read back.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/cli_runner.h"

extern char** environ;

namespace {

// Sets the window's title, then clears the screen.
const std::string kHostileSsid =
    "\x1b]0;owned\x07\x1b[2J\xc2\x9b"
    "1m";

class CliTerminal : public CliTest {
 protected:
  void SetUp() override {
    scenario_ = Path("air.json");
    std::ofstream(scenario_)
        << R"({"adapters": [{"adapterName": "wlan0", "mac": "02:00:00:00:00:01"}],
      "networks": [{"bssid": "00:1A:2B:00:00:01", "ssid": "\u001b]0;owned\u0007\u001b[2J\u009b1m",
                    "channel": 6, "signalDbm": -50}]})";
    ASSERT_EQ(Run({"profiles", "add", "Evil", "--ssid", kHostileSsid}).exitCode, 0);
    ASSERT_EQ(Run({"connect", "Evil", "--timeout", "10"}).exitCode, 0);
  }

  CliRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--scenario", scenario_});
    return RunCli(args);
  }

  // What the companion writes to standard output when that is a terminal.
  std::string OnTerminal(std::vector<std::string> args) {
    args.insert(args.begin(), {"--scenario", scenario_});
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    const std::string terminal = ptsname(master);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, terminal.c_str(), O_RDWR | O_NOCTTY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = std::string(WLAN_BUILD_DIR) + "/wlan-cli";
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    std::string shown;
    char buffer[4096];
    // Read until the terminal's last writer is gone (EIO).
    for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;)
      shown.append(buffer, static_cast<size_t>(got));
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    close(master);
    return shown;
  }

  std::string scenario_;
};

bool HoldsControls(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1b || byte == 0x07) return true;
  }
  return text.find("\xc2\x9b") != std::string::npos;
}

TEST_F(CliTerminal, DataLinesReachATerminalEscapedAndAPipeAsTheyAre) {
  // The QR text puts a backslash before the SSID's ";"; the rest reads alike.
  const std::string escaped = "\\x07\\x1b[2J\\xc2\\x9b1m";
  const std::vector<std::vector<std::string>> commands = {
      {"monitor", "--csv", "--count", "1"},
      {"profiles", "share", "Evil"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(testing::PrintToString(command));
    const std::string shown = OnTerminal(command);
    EXPECT_FALSE(HoldsControls(shown)) << testing::PrintToString(shown);
    EXPECT_NE(shown.find(escaped), std::string::npos) << testing::PrintToString(shown);
    const CliRun piped = Run(command);
    EXPECT_NE(piped.out.find(kHostileSsid.substr(kHostileSsid.find('\x07'))), std::string::npos)
        << testing::PrintToString(piped.out);
  }
}

// Import names the settings of a file it could not map: escaped, as they
// are the file's own bytes.
TEST_F(CliTerminal, ImportMessagesEscapeTheFilesBytes) {
  const std::string file = Path("hostile.conf");
  std::ofstream(file) << "network={\n  ssid=\"x\"\n  key_mgmt=NONE\n  \x1b]0;owned\x07=1\n}\n";
  for (const bool partial : {false, true}) {
    const CliRun run = partial ? Run({"profiles", "import", file, "--partial"})
                               : Run({"profiles", "import", file});
    EXPECT_FALSE(HoldsControls(run.err + run.out)) << testing::PrintToString(run.err + run.out);
    EXPECT_NE((run.err + run.out).find("\\x1b]0;owned\\x07"), std::string::npos)
        << testing::PrintToString(run.err + run.out);
  }
}

}  // namespace
