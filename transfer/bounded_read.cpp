/*
 * Reads a regular file or standard input into a string that is never longer than a given byte
 * bound, and gives a plain reason when it refuses. ReadRegularFile opens the path without
 * following a final symbolic link and without blocking. It uses fstat to refuse anything but a
 * regular file, and refuses a file that is already larger than the bound. It then hands the
 * descriptor to ReadBounded, the shared loop that also bounds the bytes actually read.
 * ReadStandardInput goes straight to that loop. Descriptor closes the opened file on every return.
 */
#include "transfer/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

std::string TooLarge(size_t limit) {
  return "it is larger than " + std::to_string(limit) + " bytes";
}

// Reads `fd` until its end, a line break when `firstLine`, or `limit` + 1
// bytes, whichever comes first.
std::optional<std::string> ReadBounded(int fd, size_t limit, bool firstLine, std::string& error) {
  std::string text;
  char buffer[4096];
  while (text.size() <= limit) {
    // Asking for at most limit + 1 - size bytes keeps the text at limit + 1 bytes or fewer, and
    // the one extra byte tells an over-long input from one exactly at the bound. With a limit of
    // 10 and 10 bytes read, room is 1; a further byte makes 11 and the input is refused.
    const size_t room = std::min(sizeof buffer, limit + 1 - text.size());
    const ssize_t got = read(fd, buffer, room);
    // An interrupted read has consumed nothing, so it is simply retried.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::string("cannot read it (") + std::strerror(errno) + ")";
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<size_t>(got));
    if (firstLine) {
      const size_t end = text.find('\n');
      // A break at index limit still leaves a line of exactly limit bytes, which is accepted.
      if (end != std::string::npos && end <= limit) {
        text.resize(end);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        return text;
      }
    }
  }
  if (text.size() > limit) {
    error = TooLarge(limit);
    return std::nullopt;
  }
  return text;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<std::string> ReadRegularFile(const std::string& path, size_t limit,
                                           std::string& error) {
  // Non-blocking, so that opening a FIFO does not wait for a writer; the
  // checks below then refuse it.
  const Descriptor file(
      open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
  if (file.get() < 0) {
    error = errno == ELOOP ? std::string("it is a symbolic link; name the file it points to")
                           : std::string("cannot read it (") + std::strerror(errno) + ")";
    return std::nullopt;
  }
  struct stat status {};
  if (fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    error = "it is not a regular file";
    return std::nullopt;
  }
  // A file that is already too large is refused without being read; ReadBounded still checks the
  // size because the file can grow after fstat.
  if (static_cast<uint64_t>(status.st_size) > limit) {
    error = TooLarge(limit);
    return std::nullopt;
  }
  return ReadBounded(file.get(), limit, false, error);
}

std::optional<std::string> ReadStandardInput(size_t limit, bool firstLine, std::string& error) {
  return ReadBounded(STDIN_FILENO, limit, firstLine, error);
}
