// One client end of wpa_supplicant's control socket: a datagram socket bound
// under the user's runtime folder and connected to the daemon's socket for
// one interface. Requests wait a bounded time for their answer; an attached
// client receives the daemon's events instead, drained without waiting.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace raduru {

class WpaControl {
 public:
  // How long a request waits for its answer.
  static constexpr int kAnswerTimeoutMs = 2000;

  // `clientFolder` empty: $XDG_RUNTIME_DIR, else /tmp. Null with `failure`
  // saying why (a refusal names the group the socket needs).
  static std::unique_ptr<WpaControl> Open(const std::string& serverPath,
                                          const std::string& clientFolder, std::string& failure);
  WpaControl(const WpaControl&) = delete;
  WpaControl& operator=(const WpaControl&) = delete;
  ~WpaControl();

  // The daemon's answer; nothing with `failure` set when none came.
  std::optional<std::string> Request(std::string_view command, std::string& failure);
  // Answers "OK" to the request, else `failure` holds the answer.
  bool Ok(std::string_view command, std::string& failure);

  // Makes this client receive events (ATTACH); then only DrainEvents serves.
  bool Attach(std::string& failure);
  // The events waiting now, without their "<N>" priority prefix.
  std::vector<std::string> DrainEvents();

 private:
  WpaControl(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

}  // namespace raduru
