#include "platform/base_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

std::string BaseFolder() {
  if (const char* home = std::getenv(kBaseFolderVariable); home != nullptr && *home != '\0')
    return home;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0')
    return std::string(config) + "/wlanutility";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "/tmp") + "/.config/wlanutility";
}

bool EnsurePrivateFolder(const std::string& path) {
  if (path.empty()) return false;
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
