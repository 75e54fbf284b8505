/*
 * Resolves the program's folders from environment variables, falling back to the XDG location and
 * then to the home folder. EnsurePrivateFolder creates a folder chain with owner-only access.
 */
#include "platform/base_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

std::string EnvironmentOr(const char* variable, std::string fallback) {
  const char* value = std::getenv(variable);
  // An empty variable counts as unset.
  return value != nullptr && *value != '\0' ? std::string(value) : std::move(fallback);
}

std::string DesktopConfigFolder() {
  return EnvironmentOr("XDG_CONFIG_HOME", EnvironmentOr("HOME", "/tmp") + "/.config");
}

std::string BaseFolder() {
  return EnvironmentOr(kBaseFolderVariable, DesktopConfigFolder() + "/wlanutility");
}

namespace {

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool EnsurePrivateFolder(const std::string& path) {
  if (path.empty()) return false;
  // Most calls find it made (a log line each): one look, not a walk from the root.
  if (IsFolder(path)) return true;
  // The search starts at 1, so a leading '/' yields no empty prefix; "/a/b" tries mkdir on "/a"
  // and then on "/a/b". Existing parts give EEXIST and are kept as they are, and only the folders
  // created get mode 0700.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // EEXIST also comes from a file in the way, so the final check confirms that a folder now
  // exists.
  return IsFolder(path);
}
