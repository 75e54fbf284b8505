// The shell's completion of profile names, driven as bash drives it: the
// completion file sourced, COMP_WORDS and COMP_CWORD set, the function
// called, and each reply then read back by the shell as a typed word would be.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/cli_runner.h"

extern char** environ;

namespace {

// Completes `cur` after `wlan-cli profiles show`, in `folder` as the current
// folder, then evaluates every reply as the shell reads a command line. Both
// lists come back: what the completion offered, and what each offer stands for.
constexpr const char* kDriver = R"sh(
source "$1"
COMP_WORDS=("$2" profiles show "$3")
COMP_CWORD=3
_wlan_cli
printf '%s\0' "${COMPREPLY[@]}" >replies
: >words
for reply in "${COMPREPLY[@]}"; do
  eval "word=($reply)"
  printf '%s\0' "${word[@]}" >>words
done
)sh";

std::vector<std::string> ReadNulSeparated(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  std::vector<std::string> items;
  std::string item;
  while (std::getline(stream, item, '\0')) items.push_back(item);
  return items;
}

class CliCompletion : public CliTest {
 protected:
  struct Completion {
    std::vector<std::string> replies;
    std::vector<std::string> words;  // the replies as the shell reads them
  };

  Completion Complete(const std::string& cur) {
    const std::string folder = Path("shell");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/driver.sh") << kDriver;
    const std::string completion =
        std::string(WLAN_SOURCE_DIR) + "/packaging/wlan-cli.bash-completion";
    const std::string cli = std::string(WLAN_BUILD_DIR) + "/wlan-cli";
    std::vector<std::string> words = {"bash",     "--noprofile", "--norc", "driver.sh",
                                      completion, cli,           cur};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawnp(&pid, "bash", &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = -1;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return {ReadNulSeparated(folder + "/replies"), ReadNulSeparated(folder + "/words")};
  }

  bool Planted() const {
    return std::filesystem::exists(home_.path() + "/shell/planted") ||
           std::filesystem::exists(home_.path() + "/planted");
  }
};

// Names as a network in the air or an imported file may carry them: each
// completes to one word that the shell reads back as exactly the stored
// bytes, and nothing in them runs, neither at Tab nor when the line is run.
TEST_F(CliCompletion, HostileNamesCompleteAsDataAndReadBackExactly) {
  const std::vector<std::string> names = {
      "Home Net",
      "$(touch planted)",
      "`touch planted`",
      "a'b\"c",
      "x;touch planted;#",
      "line\nbreak",
      "*",
      "[ab]?",
      "back\\slash\\n",
      "\x1b]0;title\x07",
      std::string("not\xff\xfeutf8"),
      "-dash",
      "tab\there",
      "${PATH}",
      "caf\xc3\xa9 \xe2\x80\xae",
  };
  for (const std::string& name : names)
    ASSERT_EQ(RunCli({"profiles", "add", name, "--ssid", "Lobby"}).exitCode, 0)
        << testing::PrintToString(name);

  const Completion all = Complete("");
  EXPECT_FALSE(Planted());
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> words = all.words;
  std::sort(words.begin(), words.end());
  EXPECT_EQ(words, expected);
  // Each reply is one word, and puts no control byte on the command line.
  ASSERT_EQ(all.replies.size(), names.size());
  for (const std::string& reply : all.replies)
    EXPECT_TRUE(std::none_of(reply.begin(), reply.end(), [](char c) {
      return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
    })) << testing::PrintToString(reply);
}

// What was typed narrows the names, typed as it is or as an earlier
// completion quoted it; an option's dash is not taken for a name's start.
TEST_F(CliCompletion, TypedPrefixesSelectNames) {
  for (const std::string name : {"Home Net", "Home", "$(touch planted)", "Office"})
    ASSERT_EQ(RunCli({"profiles", "add", name, "--ssid", "Lobby"}).exitCode, 0);
  struct Case {
    std::string cur;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"Ho", {"Home", "Home Net"}},     {"Home\\ N", {"Home Net"}}, {"$(", {"$(touch planted)"}},
      {"\\$\\(", {"$(touch planted)"}}, {"Off", {"Office"}},        {"Nothing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cur);
    Completion completion = Complete(c.cur);
    std::sort(completion.words.begin(), completion.words.end());
    EXPECT_EQ(completion.words, c.words);
  }
  EXPECT_FALSE(Planted());
}

}  // namespace
