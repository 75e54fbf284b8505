/*
 * Runs the built wlan-cli in a child process whose standard input, output and error are files in a
 * fresh temporary folder. It then collects the exit code and both outputs and deletes the folder.
 * RunCli is RunCliInterrupted with no interrupt. The child starts in a new session and inherits
 * this process's environment, so a base-folder variable set by the test reaches it.
 */
#include "tests/support/cli_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Passed to posix_spawn so the child sees the current environment.
extern char** environ;

namespace {

// A file that could not be opened yields empty text.
std::string ReadAll(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

}  // namespace

CliRun RunCli(const std::vector<std::string>& args, const std::string& input) {
  return RunCliInterrupted(args, input, std::nullopt);
}

CliRun RunCliInterrupted(const std::vector<std::string>& args, const std::string& input,
                         std::optional<int> interruptAfterMs) {
  char folderTemplate[] = "/tmp/wlancli-run-XXXXXX";
  const std::string folder = mkdtemp(folderTemplate);
  const std::string inPath = folder + "/in", outPath = folder + "/out", errPath = folder + "/err";
  // The input is written to disk before the child starts, and the child reads that file as its
  // standard input.
  std::ofstream(inPath, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A new session detaches the child from any controlling terminal.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  const std::string program = std::string(WLAN_BUILD_DIR) + "/wlan-cli";
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into `words`, so `words` must outlive the spawn call.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  CliRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ) == 0) {
    int status = 0;
    pid_t waited = 0;
    if (interruptAfterMs) {
      // A run that ends before the interrupt is not interrupted.
      const auto deadline =
          std::chrono::steady_clock::now() + std::chrono::milliseconds(*interruptAfterMs);
      // Polls every 10 ms. `waited` stays 0 only if the child is still running when the deadline
      // passes.
      while ((waited = waitpid(pid, &status, WNOHANG)) == 0 &&
             std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (waited == 0) kill(pid, SIGINT);
    }
    // Also reached when no interrupt was asked for, and after SIGINT, to collect the child's end.
    if (waited == 0) waited = waitpid(pid, &status, 0);
    // exitCode stays -1 if the spawn failed or the child ended by a signal rather than by exiting.
    if (waited == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // Read only after the child has been waited for, so the outputs are complete. After a failed
  // spawn, both are empty.
  run.out = ReadAll(outPath);
  run.err = ReadAll(errPath);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return run;
}

std::string WriteSecretFile(const std::string& folder, const std::string& name,
                            const std::string& content) {
  const std::string path = folder + "/" + name;
  // Mode 0600 applies only when the file is created; O_TRUNC replaces an existing file's content.
  // If open fails, the path is still returned with nothing written.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    if (write(fd, content.data(), content.size()) < 0) std::abort();
    close(fd);
  }
  return path;
}
