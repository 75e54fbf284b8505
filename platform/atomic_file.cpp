#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Writes `text` into the open temporary `fd` (closing it) and renames the
// temporary over `path`; the temporary is removed when a step fails.
bool CompleteReplacement(int fd, const std::string& temporary, const std::string& path,
                         std::string_view text, bool flush) {
  const bool written = WriteAll(fd, text) && (!flush || fsync(fd) == 0);
  if (close(fd) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    errno = error;
    return false;
  }
  return true;
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view text) {
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  return CompleteReplacement(fd, temporary, path, text, true);
}

bool ReplaceLockedFileAtomically(const std::string& path, std::string_view text,
                                 std::string* fault) {
  const std::string temporary = path + ".new";
  // A temporary left by a killed writer goes, rather than being written
  // through: it may be a link to another file. The writers' lock makes the
  // name ours until the rename.
  unlink(temporary.c_str());
  const int fd =
      open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  const bool replaced = fd >= 0 && CompleteReplacement(fd, temporary, path, text, false);
  if (!replaced && fault != nullptr) *fault = path + ": " + std::strerror(errno);
  return replaced;
}
