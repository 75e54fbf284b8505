#include "platform/processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cwctype>
#include <memory>
#include <thread>

#include "platform/base_folder.h"
#include "platform/file_head.h"
#include "platform/utf8.h"

extern char** environ;

namespace {

std::string_view FileNameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Bounded read of a small /proc file.
std::string ReadProcFile(const std::string& path) { return ReadFileHead(path, 4096); }

// The lower case of a code point under a fixed UTF-8 character type, so that
// a match does not depend on the user's locale.
uint32_t LowerCodePoint(uint32_t code) {
  // ASCII folds without the locale's tables (a quarter megabyte mapped), so
  // a scan that meets only ASCII names never loads them.
  if (code < 0x80) return code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code;
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 == static_cast<locale_t>(0)) return code;
  return static_cast<uint32_t>(towlower_l(static_cast<wint_t>(code), utf8));
}

// Names compared as the platform compares file names: letters in any case,
// beyond ASCII too; bytes that are not UTF-8 must be equal.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    uint32_t codeA = 0;
    uint32_t codeB = 0;
    const size_t lengthA = Utf8SequenceLength(a, i, codeA);
    const size_t lengthB = Utf8SequenceLength(b, j, codeB);
    if (lengthA == 0 || lengthB == 0) {
      if (lengthA != lengthB || a[i] != b[j]) return false;
      ++i;
      ++j;
      continue;
    }
    if (LowerCodePoint(codeA) != LowerCodePoint(codeB)) return false;
    i += lengthA;
    j += lengthB;
  }
  return i == a.size() && j == b.size();
}

std::string ExecutableName(const std::string& pidFolder) {
  std::array<char, 4096> target{};
  const ssize_t n = readlink((pidFolder + "/exe").c_str(), target.data(), target.size() - 1);
  if (n > 0) {
    std::string_view path(target.data(), static_cast<size_t>(n));
    // A program whose file was replaced while it runs still has its name.
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted)) path.remove_suffix(kDeleted.size());
    return std::string(FileNameOf(path));
  }
  const std::string commandLine = ReadProcFile(pidFolder + "/cmdline");
  const std::string_view argv0(commandLine.c_str());  // up to the first NUL
  return std::string(FileNameOf(argv0));
}

// A program started as a script runs its interpreter: /proc/<pid>/exe names
// the interpreter, while the kernel's command name is the script's file name
// (cut to 15 bytes). The script's name is then the file name of the command
// line word that the command name begins.
std::string ScriptName(const std::string& pidFolder, std::string_view executable) {
  std::string command = ReadProcFile(pidFolder + "/comm");
  if (!command.empty() && command.back() == '\n') command.pop_back();
  if (command.empty() || command == executable.substr(0, command.size())) return {};
  const std::string commandLine = ReadProcFile(pidFolder + "/cmdline");
  for (size_t at = 0; at < commandLine.size();) {
    const std::string_view word(commandLine.c_str() + at);
    const std::string_view fileName = FileNameOf(word);
    if (fileName.starts_with(command)) return std::string(fileName);
    at += word.size() + 1;
  }
  return {};
}

bool IsScriptNamed(const std::string& pidFolder, std::string_view executable,
                   std::string_view name) {
  const std::string script = ScriptName(pidFolder, executable);
  return !script.empty() && EqualsIgnoringCase(script, name);
}

bool IsProcessId(const char* name) {
  if (*name == '\0') return false;
  for (const char* c = name; *c != '\0'; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

// Standard streams on /dev/null, for children that must not show anything.
class QuietSpawnSettings {
 public:
  QuietSpawnSettings() {
    posix_spawn_file_actions_init(&actions_);
    for (int fd = 0; fd <= 2; ++fd)
      posix_spawn_file_actions_addopen(&actions_, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                       0);
    posix_spawnattr_init(&attributes_);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setflags(&attributes_,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  }
  ~QuietSpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  QuietSpawnSettings(const QuietSpawnSettings&) = delete;
  QuietSpawnSettings& operator=(const QuietSpawnSettings&) = delete;

  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

bool IsSafeUnitName(std::string_view name) {
  if (name.empty() || name.front() == '-') return false;
  for (const char c : name)
    if (c == '/' || static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
  return true;
}

}  // namespace

pid_t FindProcessIdByName(std::string_view name) {
  const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  if (!proc) return 0;
  while (const dirent* entry = readdir(proc.get())) {
    if (!IsProcessId(entry->d_name)) continue;
    // Kernel threads have no executable name; nothing matches them.
    const std::string folder = std::string("/proc/") + entry->d_name;
    const std::string executable = ExecutableName(folder);
    if (executable.empty()) continue;
    if (EqualsIgnoringCase(executable, name) || IsScriptNamed(folder, executable, name))
      return static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
  }
  return 0;
}

bool KillProcessByName(std::string_view name) {
  const pid_t pid = FindProcessIdByName(name);
  if (pid == 0) return false;
  return kill(pid, SIGKILL) == 0;
}

bool StartHidden(const std::string& path) {
  const QuietSpawnSettings settings;
  std::string program = path;
  char* argv[] = {program.data(), nullptr};
  pid_t pid = 0;
  return posix_spawn(&pid, path.c_str(), settings.actions(), settings.attributes(), argv,
                     environ) == 0;
}

bool RunQuietly(const std::vector<std::string>& arguments, std::chrono::milliseconds timeout) {
  if (arguments.empty()) return false;
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const QuietSpawnSettings settings;
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], settings.actions(), settings.attributes(), argv.data(),
                   environ) != 0)
    return false;

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0) return false;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return false;
}

std::string SystemDirectory(const std::string& programFolder) {
  return EnvironmentOr(kSystemDirectoryVariable, programFolder);
}

bool StartServiceByName(std::string_view name) {
  if (!IsSafeUnitName(name) || access("/run/systemd/system", F_OK) != 0) return false;
  return RunQuietly(
      {"systemctl", "--no-block", "--no-ask-password", "--quiet", "start", "--", std::string(name)},
      std::chrono::seconds(2));
}
