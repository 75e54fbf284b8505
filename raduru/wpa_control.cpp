/*
 * Opens a datagram client of wpa_supplicant's control socket, sends requests and waits a bounded
 * time for their answers, and drains event messages without blocking. Open binds a path unique to
 * the process and the call, then connects to the daemon's socket, naming the group needed when
 * access is refused; the destructor closes the socket and removes that path. Request skips
 * messages beginning with '<', which are events, so requests and events can share one socket.
 */
#include "raduru/wpa_control.h"

#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace raduru {
namespace {

// The daemon's own limit for one message.
constexpr size_t kMaxMessage = 4096;

// An explicit folder wins; otherwise $XDG_RUNTIME_DIR when set and not empty, else /tmp.
std::string ClientFolder(const std::string& configured) {
  if (!configured.empty()) return configured;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr && *runtime != '\0' ? runtime : "/tmp";
}

// Who may use the daemon's sockets: the group that owns their folder.
std::string RightNeeded(const std::string& serverPath) {
  struct stat folder {};
  // The folder is everything before the last '/'; "/run/wpa_supplicant/wlan0" gives
  // "/run/wpa_supplicant", and a path with no slash is taken whole.
  const std::string dir = serverPath.substr(0, serverPath.rfind('/'));
  if (stat(dir.c_str(), &folder) != 0) return "access to " + dir;
  const group* owner = getgrgid(folder.st_gid);
  // A group with no entry is named by its numeric id.
  return "membership of group " +
         (owner != nullptr ? std::string(owner->gr_name) : std::to_string(folder.st_gid));
}

std::string_view WithoutPriority(std::string_view event) {
  // Strips a leading priority, so "<3>CTRL-EVENT-CONNECTED" becomes "CTRL-EVENT-CONNECTED"; text
  // shorter than 3 characters or with no '>' is returned unchanged.
  if (event.size() > 2 && event[0] == '<') {
    const size_t close = event.find('>');
    if (close != std::string_view::npos) event.remove_prefix(close + 1);
  }
  return event;
}

}  // namespace

std::unique_ptr<WpaControl> WpaControl::Open(const std::string& serverPath,
                                             const std::string& clientFolder,
                                             std::string& failure) {
  // Each Open in the process takes the next number, so two clients get distinct paths such as
  // raduru-ctrl-1234-0 and raduru-ctrl-1234-1.
  static std::atomic<unsigned> counter{0};
  sockaddr_un local{};
  sockaddr_un remote{};
  const std::string path = ClientFolder(clientFolder) + "/raduru-ctrl-" + std::to_string(getpid()) +
                           "-" + std::to_string(counter++);
  // Paths must leave room for the terminating NUL, which the zeroed structs already supply after
  // memcpy.
  if (path.size() >= sizeof local.sun_path || serverPath.size() >= sizeof remote.sun_path) {
    failure = "socket path too long";
    return nullptr;
  }
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    failure = std::strerror(errno);
    return nullptr;
  }
  local.sun_family = remote.sun_family = AF_UNIX;
  std::memcpy(local.sun_path, path.c_str(), path.size());
  std::memcpy(remote.sun_path, serverPath.c_str(), serverPath.size());
  // A file left at the path would make bind fail, so it is removed first.
  unlink(path.c_str());
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) < 0) {
    failure = "cannot bind " + path + ": " + std::strerror(errno);
    close(fd);
    return nullptr;
  }
  // Owned before connect, so a failed connect closes the socket and unlinks the bound path through
  // the destructor.
  std::unique_ptr<WpaControl> control(new WpaControl(fd, path));
  if (connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) < 0) {
    const int error = errno;
    failure = serverPath + ": " + std::strerror(error);
    if (error == EACCES) failure += " (needs " + RightNeeded(serverPath) + ")";
    return nullptr;
  }
  return control;
}

WpaControl::~WpaControl() {
  close(fd_);
  unlink(path_.c_str());
}

std::optional<std::string> WpaControl::Request(std::string_view command, std::string& failure) {
  if (send(fd_, command.data(), command.size(), 0) < 0) {
    failure = std::strerror(errno);
    return std::nullopt;
  }
  std::array<char, kMaxMessage> answer{};
  for (;;) {
    pollfd waiting{fd_, POLLIN, 0};
    // Each skipped event restarts the wait, so the timeout bounds every single wait, not the whole
    // request.
    if (poll(&waiting, 1, kAnswerTimeoutMs) <= 0) {
      failure = "no answer";
      return std::nullopt;
    }
    const ssize_t length = recv(fd_, answer.data(), answer.size(), 0);
    if (length < 0) {
      failure = std::strerror(errno);
      return std::nullopt;
    }
    // An event that slipped in before the answer is not the answer.
    if (length > 0 && answer[0] == '<') continue;
    return std::string(answer.data(), static_cast<size_t>(length));
  }
}

bool WpaControl::Ok(std::string_view command, std::string& failure) {
  const std::optional<std::string> answer = Request(command, failure);
  if (!answer) return false;
  // A prefix test: any answer beginning with "OK" counts.
  if (answer->rfind("OK", 0) == 0) return true;
  // Only the answer's first line becomes the failure text.
  failure = answer->substr(0, answer->find('\n'));
  return false;
}

bool WpaControl::Attach(std::string& failure) { return Ok("ATTACH", failure); }

std::vector<std::string> WpaControl::DrainEvents() {
  std::vector<std::string> events;
  std::array<char, kMaxMessage> message{};
  for (;;) {
    // MSG_DONTWAIT makes recv return at once when nothing is waiting; an error ends the drain the
    // same way.
    const ssize_t length = recv(fd_, message.data(), message.size(), MSG_DONTWAIT);
    if (length <= 0) return events;
    const std::string_view text(message.data(), static_cast<size_t>(length));
    // Each datagram is one event; only its first line is kept, without its priority.
    events.emplace_back(WithoutPriority(text.substr(0, text.find('\n'))));
  }
}

}  // namespace raduru
