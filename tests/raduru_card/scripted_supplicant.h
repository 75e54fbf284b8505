// A stand-in for wpa_supplicant's control socket, run by a test.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cardtest {

// Answers like wpa_supplicant: a network id for ADD_NETWORK, one network of
// the user's in LIST_NETWORKS, the set status for STATUS, `answer` (OK by
// default) otherwise; events go to the client that attached.
class ScriptedSupplicant {
 public:
  // Binds a datagram Unix socket at path and starts the serving thread. strncpy copies at most one
  // byte less than sun_path into the zeroed address, so the path stays terminated but is cut short
  // if too long. A failed bind is recorded as a test failure, not thrown.
  explicit ScriptedSupplicant(const std::string& path, std::string answer = "OK\n")
      : answer_(std::move(answer)) {
    fd_ = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    thread_ = std::thread([this] { Serve(); });
  }
  // Serve checks stop_ every 20 ms poll, so join returns within about one poll. The socket is
  // closed only after the thread has ended.
  ~ScriptedSupplicant() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  // Returns a copy under the lock, because the serving thread may still be appending commands.
  std::vector<std::string> commands() {
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
  }
  void SetStatus(std::string status) {
    std::lock_guard<std::mutex> lock(mutex_);
    status_ = std::move(status);
  }
  // The "<3>" prefix marks the text as an event. It is sent to the address saved by the last
  // ATTACH.
  void SendEvent(const std::string& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string text = "<3>" + event;
    sendto(fd_, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&attached_),
           attachedLength_);
  }

 private:
  // Each datagram is one whole command, and the reply goes back to the sender's address.
  void Serve() {
    while (!stop_) {
      pollfd waiting{fd_, POLLIN, 0};
      if (poll(&waiting, 1, 20) <= 0) continue;
      char buffer[4096] = {};
      sockaddr_un peer{};
      socklen_t peerLength = sizeof peer;
      const ssize_t length =
          recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer), &peerLength);
      if (length <= 0) continue;
      const std::string command(buffer, static_cast<size_t>(length));
      std::string answer = answer_;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        commands_.push_back(command);
        // The only network ever added gets id 1. That is why REMOVE_NETWORK, SET_NETWORK and
        // GET_NETWORK are matched only for 1.
        if (command == "ADD_NETWORK") {
          answer = "1\n";
          added_ = true;
        }
        if (command == "REMOVE_NETWORK 1") added_ = false;
        // 21 is the length of "SET_NETWORK 1 id_str ", so the tag is everything after that prefix.
        if (command.rfind("SET_NETWORK 1 id_str ", 0) == 0) tag_ = command.substr(21);
        // The stored tag is returned only while network 1 exists; otherwise the default answer
        // goes back.
        if (command == "GET_NETWORK 1 id_str" && added_) answer = tag_;
        // Network 0 ("home") is always listed, and network 1 is shown as current while it is
        // added.
        if (command == "LIST_NETWORKS")
          answer = std::string("network id / ssid / bssid / flags\n0\thome\tany\t\n") +
                   (added_ ? "1\tours\tany\t[CURRENT]\n" : "");
        if (command == "STATUS") answer = status_;
        // ATTACH still gets the default answer; it also records where later events go.
        if (command == "ATTACH") {
          attached_ = peer;
          attachedLength_ = peerLength;
        }
      }
      // The reply is sent outside the lock, so a test thread calling SetStatus or SendEvent is not
      // blocked by the send.
      sendto(fd_, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&peer), peerLength);
    }
  }

  int fd_ = -1;
  const std::string answer_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> commands_;
  // STATUS reports scanning until a test calls SetStatus.
  std::string status_ = "wpa_state=SCANNING\n";
  bool added_ = false;
  std::string tag_;
  sockaddr_un attached_{};
  socklen_t attachedLength_ = 0;
  std::thread thread_;
};

}  // namespace cardtest
