#include "raduru/scan_request.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace raduru {
namespace {

constexpr uint64_t kBusTimeoutUs = 2'000'000;
constexpr int kControlTimeoutMs = 2000;
constexpr const char* kNmService = "org.freedesktop.NetworkManager";
constexpr const char* kNmPath = "/org/freedesktop/NetworkManager";
constexpr const char* kNmWireless = "org.freedesktop.NetworkManager.Device.Wireless";

struct BusDeleter {
  void operator()(sd_bus* bus) const { sd_bus_flush_close_unref(bus); }
};
struct MessageDeleter {
  void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using Bus = std::unique_ptr<sd_bus, BusDeleter>;
using Message = std::unique_ptr<sd_bus_message, MessageDeleter>;

class BusError {
 public:
  ~BusError() { sd_bus_error_free(&error_); }
  sd_bus_error* get() { return &error_; }
  std::string Describe(int result) const {
    if (error_.name != nullptr)
      return std::string(error_.name) + (error_.message ? std::string(": ") + error_.message : "");
    return std::strerror(-result);
  }

 private:
  sd_bus_error error_ = SD_BUS_ERROR_NULL;
};

Bus OpenBus(const std::string& address, std::string& failure) {
  sd_bus* raw = nullptr;
  int result = 0;
  if (address.empty()) {
    result = sd_bus_open_system(&raw);
  } else if ((result = sd_bus_new(&raw)) >= 0) {
    Bus bus(raw);
    if ((result = sd_bus_set_address(raw, address.c_str())) >= 0 &&
        (result = sd_bus_set_bus_client(raw, 1)) >= 0 && (result = sd_bus_start(raw)) >= 0)
      return bus;
    raw = nullptr;
  }
  if (result < 0) {
    failure = std::string("no system bus: ") + std::strerror(-result);
    return nullptr;
  }
  return Bus(raw);
}

// Calls a method with a short timeout; the bus's default would hold the
// window for 25 seconds.
int Call(sd_bus* bus, Message& call, Message& reply, std::string& failure) {
  BusError error;
  sd_bus_message* answer = nullptr;
  const int result = sd_bus_call(bus, call.get(), kBusTimeoutUs, error.get(), &answer);
  reply.reset(answer);
  if (result < 0) failure = error.Describe(result);
  return result;
}

bool AskNetworkManager(const std::string& address, const std::string& interfaceName,
                       std::string& failure) {
  Bus bus = OpenBus(address, failure);
  if (!bus) return false;
  sd_bus_message* raw = nullptr;
  if (sd_bus_message_new_method_call(bus.get(), &raw, kNmService, kNmPath, kNmService,
                                     "GetDeviceByIpIface") < 0)
    return false;
  Message call(raw), reply;
  if (sd_bus_message_append(call.get(), "s", interfaceName.c_str()) < 0) return false;
  if (Call(bus.get(), call, reply, failure) < 0) return false;
  const char* device = nullptr;
  if (sd_bus_message_read(reply.get(), "o", &device) < 0 || device == nullptr) {
    failure = "no device path in the answer";
    return false;
  }
  const std::string path = device;
  if (sd_bus_message_new_method_call(bus.get(), &raw, kNmService, path.c_str(), kNmWireless,
                                     "RequestScan") < 0)
    return false;
  call.reset(raw);
  // No options: scan for every network, not for named ones.
  if (sd_bus_message_append(call.get(), "a{sv}", 0) < 0) return false;
  return Call(bus.get(), call, reply, failure) >= 0;
}

class ClientSocket {
 public:
  ~ClientSocket() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }
  bool Open(const std::string& folder, const std::string& server, std::string& failure) {
    static std::atomic<unsigned> counter{0};
    sockaddr_un local{};
    sockaddr_un remote{};
    path_ = folder + "/raduru-ctrl-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    if (path_.size() >= sizeof local.sun_path || server.size() >= sizeof remote.sun_path) {
      path_.clear();
      failure = "socket path too long";
      return false;
    }
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
      path_.clear();
      failure = std::strerror(errno);
      return false;
    }
    local.sun_family = remote.sun_family = AF_UNIX;
    std::memcpy(local.sun_path, path_.c_str(), path_.size());
    std::memcpy(remote.sun_path, server.c_str(), server.size());
    unlink(path_.c_str());
    if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) < 0) {
      failure = "cannot bind " + path_ + ": " + std::strerror(errno);
      path_.clear();
      return false;
    }
    if (connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) < 0) {
      failure = server + ": " + std::strerror(errno) +
                (errno == EACCES ? " (needs membership of the group that owns it)" : "");
      return false;
    }
    return true;
  }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
  std::string path_;
};

std::string ClientFolder(const std::string& configured) {
  if (!configured.empty()) return configured;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr && *runtime != '\0' ? runtime : "/tmp";
}

bool AskWpaSupplicant(const ScanOwners& owners, const std::string& interfaceName,
                      std::string& failure) {
  ClientSocket client;
  if (!client.Open(ClientFolder(owners.clientDir), owners.wpaControlDir + "/" + interfaceName,
                   failure))
    return false;
  static constexpr char kCommand[] = "SCAN";
  if (send(client.fd(), kCommand, sizeof kCommand - 1, 0) < 0) {
    failure = std::strerror(errno);
    return false;
  }
  pollfd waiting{client.fd(), POLLIN, 0};
  if (poll(&waiting, 1, kControlTimeoutMs) <= 0) {
    failure = "no answer";
    return false;
  }
  char answer[64] = {};
  const ssize_t length = recv(client.fd(), answer, sizeof answer - 1, 0);
  if (length < 0) {
    failure = std::strerror(errno);
    return false;
  }
  const std::string text(answer, static_cast<size_t>(length));
  // A scan already running serves as well as a new one.
  if (text.rfind("OK", 0) == 0 || text.rfind("FAIL-BUSY", 0) == 0) return true;
  failure = "answered " + text.substr(0, text.find('\n'));
  return false;
}

}  // namespace

ScanOutcome RequestOwnerScan(const ScanOwners& owners, const std::string& interfaceName) {
  std::string networkManager, wpaSupplicant;
  if (AskNetworkManager(owners.systemBus, interfaceName, networkManager))
    return {ScanPath::kNetworkManager, "NetworkManager RequestScan"};
  if (AskWpaSupplicant(owners, interfaceName, wpaSupplicant))
    return {ScanPath::kWpaSupplicant, "wpa_supplicant SCAN"};
  return {ScanPath::kCachedResults, "cached results (NetworkManager: " + networkManager +
                                        "; wpa_supplicant: " + wpaSupplicant + ")"};
}

}  // namespace raduru
