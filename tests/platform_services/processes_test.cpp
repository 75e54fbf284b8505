/*
 * Tests for finding and killing processes by name, starting a program with no arguments or
 * streams, running a command with a timeout, refusing unsafe service names and resolving the
 * system directory. The child processes are copies of /bin/sleep, or scripts, named after this
 * test process's pid so that no unrelated process matches. RenamedSleepers records each child it
 * starts. TearDown kills and reaps whatever is left, and Reap removes a child from the list once
 * it has been waited for, so it is not waited for twice.
 */
#include "platform/processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/test_support.h"

// Passed to posix_spawn so the children inherit this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Folds only through std::tolower, one byte at a time; the cast to unsigned char keeps bytes above
// 127 valid arguments.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Copies of `sleep` running under a companion-like name that no other test
// process uses.
class RenamedSleepers : public testing::Test {
 protected:
  void SetUp() override {
    name_ = "WlanCompanion" + std::to_string(getpid()) + ".EXE";
    program_ = base_.path() + "/" + name_;
    fs::copy_file("/bin/sleep", program_);
    // owner_all gives the copy execute permission.
    fs::permissions(program_, fs::perms::owner_all);
  }
  void TearDown() override {
    // SIGKILL followed by waitpid leaves no zombie behind. Children already reaped by Reap are no
    // longer in the list.
    for (const pid_t pid : children_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  pid_t Start() {
    std::string program = program_;
    std::string seconds = "60";
    // argv[0] is the full path, and sleeping 60 seconds outlasts the test.
    char* argv[] = {program.data(), seconds.data(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, program_.c_str(), nullptr, nullptr, argv, environ), 0);
    children_.push_back(pid);
    return pid;
  }
  void Reap(pid_t pid) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The child must have ended through SIGKILL, which is how KillProcessByName ends it here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    std::erase(children_, pid);
  }
  // With WNOHANG, waitpid returns 0 only while the child has not yet changed state.
  bool StillRunning(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

  TempBaseFolder base_;
  std::string name_;
  std::string program_;
  std::vector<pid_t> children_;
};

TEST_F(RenamedSleepers, FoundByNameIgnoringCase) {
  const pid_t pid = Start();
  // Matching takes the whole name in any case: an extra trailing character or a missing first one
  // finds nothing, and 0 means no match.
  EXPECT_EQ(FindProcessIdByName(name_), pid);
  EXPECT_EQ(FindProcessIdByName(Lower(name_)), pid);
  EXPECT_EQ(FindProcessIdByName(name_ + "x"), 0);
  EXPECT_EQ(FindProcessIdByName(name_.substr(1)), 0);
}

// Letters beyond ASCII fold too; a script answers to its own name, which
// /proc/<pid>/exe does not give (it names the interpreter).
TEST(Processes, FoundByNameBeyondAsciiAndAsScript) {
  TempBaseFolder base;
  const std::string id = std::to_string(getpid());
  struct Case {
    std::string file;
    std::string content;  // empty: a copy of sleep
    std::string asked;
  };
  // Each file name is asked for with its letters in the other case, the first case with a letter
  // beyond ASCII.
  const Case cases[] = {
      {"\xC3\x89tape" + id + ".EXE", "", "\xC3\xA9TAPE" + id + ".exe"},
      {"CompanionScript" + id + ".sh", "#!/bin/sh\nwhile :; do sleep 1; done\n",
       "companionscript" + id + ".SH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    const std::string program = base.path() + "/" + c.file;
    if (c.content.empty())
      fs::copy_file("/bin/sleep", program);
    else
      std::ofstream(program) << c.content;
    fs::permissions(program, fs::perms::owner_all);
    std::string path = program;
    std::string seconds = "60";
    char* argv[] = {path.data(), seconds.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    // The script's interpreter takes a moment to replace the forked copy.
    pid_t found = 0;
    // Polls for up to 500 × 10 ms = 5 s, until the name resolves to the spawned pid.
    for (int i = 0; i < 500 && found != pid; ++i) {
      found = FindProcessIdByName(c.asked);
      if (found != pid) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(found, pid);
    // A name missing its first byte must not match.
    EXPECT_EQ(FindProcessIdByName(c.asked.substr(1)), 0);
    EXPECT_TRUE(KillProcessByName(c.asked));
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }
}

TEST_F(RenamedSleepers, KillEndsOnlyTheFirstCopy) {
  const pid_t first = Start();
  const pid_t second = Start();
  // Either copy may be found first, so the test learns which one and then expects the other to
  // survive.
  const pid_t found = FindProcessIdByName(name_);
  ASSERT_TRUE(found == first || found == second);
  const pid_t other = found == first ? second : first;

  EXPECT_TRUE(KillProcessByName(Lower(name_)));
  Reap(found);
  EXPECT_TRUE(StillRunning(other));
  EXPECT_EQ(FindProcessIdByName(name_), other);

  EXPECT_TRUE(KillProcessByName(name_));
  Reap(other);
  // With both copies gone, killing by name reports that nothing was found.
  EXPECT_FALSE(KillProcessByName(name_));
}

TEST(Processes, NoProcessOfThatName) {
  EXPECT_EQ(FindProcessIdByName("NoSuchCompanion-4711.exe"), 0);
  EXPECT_FALSE(KillProcessByName("NoSuchCompanion-4711.exe"));
  // An empty name matches no process.
  EXPECT_EQ(FindProcessIdByName(""), 0);
}

TEST(Processes, StartHiddenGivesNoArgumentsAndNoStreams) {
  TempBaseFolder base;
  const std::string script = base.path() + "/companion.sh";
  const std::string report = base.path() + "/report";
  // The script writes its argument count and the targets of its fd 0 and fd 1 to a temporary file,
  // then renames it, so the poll never reads a half-written report.
  std::ofstream(script) << "#!/bin/sh\n"
                        << "echo \"$# $(readlink /proc/$$/fd/0) $(readlink /proc/$$/fd/1)\" > "
                        << report << ".tmp && mv " << report << ".tmp " << report << "\n";
  fs::permissions(script, fs::perms::owner_all);

  ASSERT_TRUE(StartHidden(script));
  // Waits up to 1000 × 10 ms = 10 s for the report to appear.
  for (int i = 0; i < 1000 && !fs::exists(report); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string line;
  std::getline(std::ifstream(report), line);
  // No arguments, with stdin and stdout both on /dev/null.
  EXPECT_EQ(line, "0 /dev/null /dev/null");
  // Reaps the finished script, since StartHidden leaves it as a child of this process.
  waitpid(-1, nullptr, 0);

  EXPECT_FALSE(StartHidden(base.path() + "/missing.exe"));
}

TEST(Processes, RunQuietlyReportsExitAndKillsWhatOverstays) {
  // Only an exit status of 0 gives true. A nonzero exit, a program that is not found, an empty
  // command and a run that overstays its 50 ms all give false.
  EXPECT_TRUE(RunQuietly({"true"}, std::chrono::seconds(10)));
  EXPECT_FALSE(RunQuietly({"false"}, std::chrono::seconds(10)));
  EXPECT_FALSE(RunQuietly({"no-such-program-4711"}, std::chrono::seconds(10)));
  EXPECT_FALSE(RunQuietly({}, std::chrono::seconds(10)));
  EXPECT_FALSE(RunQuietly({"sleep", "30"}, std::chrono::milliseconds(50)));
  // waitpid returning -1 with WNOHANG means no child is left, so the killed sleep was reaped
  // before RunQuietly returned.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "the overstaying child was not reaped";
}

TEST(Processes, ServiceNamesThatCouldBeOptionsOrPathsAreRefused) {
  // Refused: an empty name, names starting with a dash, names with a slash, and names with a space
  // or newline.
  for (const char* name : {"", "--help", "-x", "../ssh", "a b", "a\nb"})
    EXPECT_FALSE(StartServiceByName(name)) << name;
}

TEST(Processes, SystemDirectoryFollowsTheEnvironment) {
  unsetenv(kSystemDirectoryVariable);
  // Without the variable, the fallback argument is returned unchanged; when the variable is set,
  // it wins.
  EXPECT_EQ(SystemDirectory("/usr/lib/wlanutility"), "/usr/lib/wlanutility");
  setenv(kSystemDirectoryVariable, "/opt/companions", 1);
  EXPECT_EQ(SystemDirectory("/usr/lib/wlanutility"), "/opt/companions");
  unsetenv(kSystemDirectoryVariable);
}

}  // namespace
