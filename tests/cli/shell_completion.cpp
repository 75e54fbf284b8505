/*
 * Drives bash's completion of a profile name the way bash itself drives it. The driver script is
 * written into the given folder, and bash is started there with no profile or rc files and with
 * stdin from /dev/null; the test then waits for it and requires exit status 0. Bash gets the
 * completion file, the built wlan-cli, cur and the globals as arguments, calls _wlan_cli and
 * writes the raw replies and the words the shell reads from them into two NUL-separated files,
 * which are read back.
 */
#include "tests/cli/shell_completion.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

extern char** environ;

namespace {

// $1 is the completion file, $2 the program and $3 cur, and after shift 3 only the globals remain
// in $@. The eval turns each reply back into the words a typed line would give.
constexpr const char* kDriver = R"sh(
source "$1"
cli=$2 cur=$3
shift 3
COMP_WORDS=("$cli" "$@" profiles show "$cur")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
_wlan_cli
printf '%s\0' "${COMPREPLY[@]}" >replies
: >words
for reply in "${COMPREPLY[@]}"; do
  eval "word=($reply)"
  printf '%s\0' "${word[@]}" >>words
done
)sh";

// Items are split on NUL bytes, so replies holding newlines or spaces stay whole. A missing file
// gives an empty list.
std::vector<std::string> ReadNulSeparated(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  std::vector<std::string> items;
  std::string item;
  while (std::getline(stream, item, '\0')) items.push_back(item);
  return items;
}

}  // namespace

ShellCompletion CompleteProfileName(const std::string& folder, const std::string& cur,
                                    const std::vector<std::string>& globals) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/driver.sh") << kDriver;
  std::vector<std::string> words = {
      "bash",
      "--noprofile",
      "--norc",
      "driver.sh",
      std::string(WLAN_SOURCE_DIR) + "/packaging/wlan-cli.bash-completion",
      std::string(WLAN_BUILD_DIR) + "/wlan-cli",
      cur};
  words.insert(words.end(), globals.begin(), globals.end());
  std::vector<char*> argv;
  // argv points into the strings of words, which must outlive the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child runs in the folder, so driver.sh and the replies and words files are all relative to
  // it.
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
