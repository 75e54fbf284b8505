/*
 * Reads secrets from a named file, from standard input, or from a prompt on the controlling
 * terminal. File input goes through ReadBounded, which caps it at kMaxSecretFileBytes; input that
 * is a folder or holds a NUL byte is refused, and the rest is split into lines. ReadSecret takes
 * the first line of a file, or falls back to PromptSecret when no file is named. The prompt writes
 * to /dev/tty and reads byte by byte while EchoOff keeps echo off.
 */
#include "cli/secret_input.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Far more than four keys or a password need; a device or a wrong file
// named by mistake is not read without end.
constexpr std::streamsize kMaxSecretFileBytes = 4096;

// Asks for one byte past the limit: 4096 bytes read gives true, while 4097 means the source is
// longer and gives false. Either way, content keeps only the bytes read.
bool ReadBounded(std::istream& stream, std::string& content) {
  content.resize(kMaxSecretFileBytes + 1);
  stream.read(content.data(), kMaxSecretFileBytes + 1);
  content.resize(static_cast<size_t>(stream.gcount()));
  return stream.gcount() <= kMaxSecretFileBytes;
}

// getline drops the final line end, so "a\r\nb\r\n" gives {"a", "b"} and empty text gives no
// lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Restores the terminal's echo however the read ends.
class EchoOff {
 public:
  // If the attributes cannot be read or set, active_ stays false and the destructor leaves the
  // terminal alone. TCSAFLUSH also discards input typed before the prompt.
  explicit EchoOff(int fd) : fd_(fd) {
    if (tcgetattr(fd_, &saved_) != 0) return;
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    active_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
  }
  ~EchoOff() {
    if (active_) tcsetattr(fd_, TCSAFLUSH, &saved_);
  }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool active_ = false;
};

}  // namespace

std::optional<std::vector<std::string>> ReadSecretLines(const std::string& file,
                                                        std::string* error) {
  std::string content;
  bool whole = false;
  bool readable = false;
  if (file == "-") {
    whole = ReadBounded(std::cin, content);
    readable = !std::cin.bad();
  } else {
    // A folder opens as a stream whose reads end at once, as if it were empty.
    std::error_code ignored;
    if (std::filesystem::is_directory(file, ignored)) {
      if (error != nullptr) *error = "Cannot read the secret file " + file + ": it is a folder.";
      return std::nullopt;
    }
    std::ifstream stream(file, std::ios::binary);
    whole = stream && ReadBounded(stream, content);
    // A stream that opened but hit a read error counts as unreadable, like one that never opened.
    readable = stream.is_open() && !stream.bad();
  }
  if (!readable) {
    if (error != nullptr) *error = "Cannot read the secret file " + file + ".";
    return std::nullopt;
  }
  if (!whole) {
    if (error != nullptr)
      *error = "The secret file " + file + " is longer than " +
               std::to_string(kMaxSecretFileBytes) + " bytes.";
    return std::nullopt;
  }
  // A key cut at a NUL byte would be stored and never connect.
  if (content.find('\0') != std::string::npos) {
    if (error != nullptr)
      *error = "The secret file " + file +
               " holds a NUL byte; keys, passphrases and passwords are text.";
    return std::nullopt;
  }
  return SplitLines(content);
}

std::optional<std::string> ReadSecret(const std::string& file, const std::string& prompt,
                                      std::string* error) {
  if (!file.empty()) {
    auto lines = ReadSecretLines(file, error);
    if (!lines) return std::nullopt;
    // An empty file yields an empty string, not a failure.
    return lines->empty() ? std::string() : lines->front();
  }
  auto typed = PromptSecret(prompt);
  if (!typed && error != nullptr)
    *error = "No terminal to ask for the " + prompt + " on; give it in a file instead.";
  return typed;
}

std::optional<std::string> PromptSecret(const std::string& prompt) {
  // Opens the terminal itself, so the prompt works while standard input and output are redirected.
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> line;
  {
    const std::string question = prompt + ": ";
    if (write(fd, question.data(), question.size()) < 0) {
      close(fd);
      return std::nullopt;
    }
    EchoOff echoOff(fd);
    std::string typed;
    char c = 0;
    ssize_t got = 0;
    while ((got = read(fd, &c, 1)) == 1 && c != '\n') typed.push_back(c);
    // End of input with nothing typed gives no line; a bare Enter gives an empty one.
    if (got == 1 || !typed.empty()) line = std::move(typed);
  }
  // The user's Enter was not echoed either.
  [[maybe_unused]] const ssize_t ignored = write(fd, "\n", 1);
  close(fd);
  if (line && !line->empty() && line->back() == '\r') line->pop_back();
  return line;
}
