#include "platform/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_head.h"

namespace {

constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;

// Why the opened `info` may not be used as this user's private file or
// folder; empty when it may.
std::string Refusal(const struct stat& info, bool folder) {
  if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode))
    return folder ? "not a folder" : "not a regular file";
  if (info.st_uid != geteuid()) return "owned by another user";
  if ((info.st_mode & kOthersBits) != 0) return "open to other users";
  return {};
}

std::string Described(const std::string& path, const std::string& why) { return path + ": " + why; }

std::string OpenFailure(const std::string& path, int error) {
  // O_NOFOLLOW's refusal of a link reads as "too many levels of links".
  return Described(path, error == ELOOP ? "a symbolic link" : std::strerror(error));
}

// Checks the file `fd` opened for `path`; closes it and says why when it fails.
int Checked(int fd, const std::string& path, bool folder, std::string& fault) {
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    fault = OpenFailure(path, errno);
    close(fd);
    return -1;
  }
  const std::string why = Refusal(info, folder);
  if (!why.empty()) {
    fault = Described(path, why);
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool IsPrivateFolder(const std::string& path, std::string& fault) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    // O_DIRECTORY's refusal comes before O_NOFOLLOW's: a link reads as "not a folder".
    struct stat info {};
    const bool link = error == ENOTDIR && lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    fault = link || error != ENOTDIR ? OpenFailure(path, link ? ELOOP : error)
                                     : Described(path, "not a folder");
    return false;
  }
  const int checked = Checked(fd, path, true, fault);
  if (checked < 0) return false;
  close(checked);
  return true;
}

std::optional<std::string> ReadPrivateFile(const std::string& path, size_t limit,
                                           std::string& fault) {
  // O_NONBLOCK: a pipe in the file's place opens at once and is then refused.
  const int opened = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (opened < 0) {
    fault = OpenFailure(path, errno);
    return std::nullopt;
  }
  const int fd = Checked(opened, path, false, fault);
  if (fd < 0) return std::nullopt;
  std::string content;
  // One byte past the limit tells a file at the limit from a longer one.
  const bool read = ReadUpTo(fd, limit + 1, content);
  const int error = errno;
  close(fd);
  if (!read) {
    fault = Described(path, std::strerror(error));
    return std::nullopt;
  }
  if (content.size() > limit) {
    fault = Described(path, "larger than " + std::to_string(limit) + " bytes");
    return std::nullopt;
  }
  return content;
}

int OpenPrivateFileForAppend(const std::string& path, std::string& fault) {
  constexpr int kFlags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  // A new file is ours by O_EXCL; only one found in place needs the checks.
  int fd = open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
  if (fd < 0 && errno == EEXIST) {
    fd = open(path.c_str(), kFlags);
    if (fd < 0) {
      fault = OpenFailure(path, errno);
      return -1;
    }
    fd = Checked(fd, path, false, fault);
  } else if (fd < 0) {
    fault = OpenFailure(path, errno);
  }
  // Writes to a regular file then wait for the disk as usual.
  if (fd >= 0) fcntl(fd, F_SETFL, O_APPEND);
  return fd;
}
