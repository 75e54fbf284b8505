// What a terminal sees of a hostile air: names with terminal escapes, C1
// controls, bytes that are not UTF-8, shell syntax and the longest name go
// from the air into profiles, and every companion command that shows them
// is run on a real terminal (a pseudo-terminal), where some output is
// escaped that stays raw in a pipe. No byte a terminal would act on may
// reach it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/hostile_air.h"
#include "tests/support/test_support.h"

using nlohmann::json;

namespace {

// The first byte that a terminal would act on or show as garbage: a C0
// control other than a line end, DEL, a C1 control in UTF-8, or a byte that
// is not part of valid UTF-8. npos when there is none.
size_t FirstRawControl(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n' || byte == '\r' || byte == '\t' || (byte >= 0x20 && byte < 0x7F)) {
      ++i;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) return i;
    size_t length = byte >= 0xF0 && byte <= 0xF4   ? 4
                    : byte >= 0xE0 && byte <= 0xEF ? 3
                    : byte >= 0xC2 && byte <= 0xDF ? 2
                                                   : 0;
    if (length == 0 || i + length > text.size()) return i;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return i;
    if (byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return i;  // C1
    i += length;
  }
  return std::string::npos;
}

testing::AssertionResult TerminalSafe(const std::string& text) {
  const size_t at = FirstRawControl(text);
  if (at == std::string::npos) return testing::AssertionSuccess();
  const size_t from = at < 40 ? 0 : at - 40;
  return testing::AssertionFailure()
         << "raw byte at " << at << ": " << testing::PrintToString(text.substr(from, 80));
}

// Runs wlan-cli with its output on a terminal, as a user sees it.
CliRun RunCliOnTerminal(const std::vector<std::string>& args) {
  const std::string program = std::string(WLAN_BUILD_DIR) + "/wlan-cli";
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  CliRun run;
  if (pid < 0) return run;
  if (pid == 0) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got > 0) {
      run.out.append(buffer, static_cast<size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the child has closed its side
    }
  }
  close(master);
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

class HostileTerminal : public CliTest {
 protected:
  void SetUp() override {
    scenario_ = Path("hostile.json");
    std::ofstream(scenario_) << HostileAirScenario();
    setenv("RADURU_SCENARIO", scenario_.c_str(), 1);
  }
  void TearDown() override { unsetenv("RADURU_SCENARIO"); }

  // Every hostile name is stored byte for byte: `show` finds each by its
  // exact bytes, and the list holds no other.
  void ExpectEveryNameStored() {
    for (const std::string& name : HostileNetworkNames())
      EXPECT_EQ(RunCli({"profiles", "show", name}).exitCode, 0) << testing::PrintToString(name);
    const CliRun listed = RunCli({"--json", "profiles", "list"});
    EXPECT_EQ(json::parse(listed.out, nullptr, false).size(), HostileNetworkNames().size());
  }

  // Joining takes the virtual card seconds of real time, so one name comes
  // from the air through `connect --ssid` and the rest are stored directly.
  void StoreEveryName() {
    const CliRun joined = RunCliOnTerminal(
        {"connect", "--ssid", HostileNetworkNames()[kJoinedName], "--timeout", "10"});
    EXPECT_EQ(joined.exitCode, 0) << joined.out;
    EXPECT_TRUE(TerminalSafe(joined.out)) << "connect --ssid";
    for (const std::string& name : HostileNetworkNames()) {
      if (name == HostileNetworkNames()[kJoinedName]) continue;
      const CliRun added = RunCliOnTerminal({"profiles", "add", name, "--ssid", name});
      EXPECT_EQ(added.exitCode, 0) << testing::PrintToString(name) << added.out;
      EXPECT_TRUE(TerminalSafe(added.out)) << "profiles add";
    }
  }

  static constexpr size_t kJoinedName = 3;  // the terminal escapes
  std::string scenario_;
};

TEST_F(HostileTerminal, EveryCommandShowsNamesEscapedAndKeepsTheirBytes) {
  const CliRun scanned = RunCliOnTerminal({"scan"});
  ASSERT_EQ(scanned.exitCode, 0) << scanned.out;
  EXPECT_TRUE(TerminalSafe(scanned.out)) << "scan";

  StoreEveryName();
  ExpectEveryNameStored();

  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"profiles", "list"},
           {"status"},
           {"monitor", "--count", "2", "--interval", "1"},
           {"monitor", "--count", "2", "--interval", "1", "--csv"}}) {
    const CliRun shown = RunCliOnTerminal(args);
    EXPECT_EQ(shown.exitCode, 0) << args[0] << shown.out;
    EXPECT_TRUE(TerminalSafe(shown.out)) << args[0] + (args.back() == "--csv" ? " --csv" : "");
  }
  for (const std::string& name : HostileNetworkNames()) {
    for (const char* action : {"show", "share"}) {
      const CliRun shown = RunCliOnTerminal({"profiles", action, name});
      EXPECT_EQ(shown.exitCode, 0) << action << " " << testing::PrintToString(name);
      EXPECT_TRUE(TerminalSafe(shown.out)) << std::string("profiles ") + action;
    }
  }

  // Handed to another user, whose import tells of every name it stores.
  const std::string document = Path("profiles.json");
  ASSERT_EQ(RunCli({"profiles", "export", document}).exitCode, 0);
  const TempBaseFolder other;
  const CliRun imported = RunCliOnTerminal({"profiles", "import", document});
  EXPECT_EQ(imported.exitCode, 0) << imported.out;
  EXPECT_TRUE(TerminalSafe(imported.out)) << "profiles import";
  ExpectEveryNameStored();
}

}  // namespace
