#include "platform/file_head.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

std::string ReadFileHead(const std::string& path, size_t limit) {
  std::string content;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return content;
  ReadUpTo(fd, limit, content);
  close(fd);
  return content;
}

bool ReadUpTo(int fd, size_t limit, std::string& content) {
  char buffer[4096];
  // A /proc file or a pipe may come in more than one read; the end is a read of 0.
  while (content.size() < limit) {
    const ssize_t got = read(fd, buffer, std::min(sizeof buffer, limit - content.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    content.append(buffer, static_cast<size_t>(got));
  }
  return true;
}
