// The system bus as the Linux card uses it: sd-bus (the library links no
// Qt) with short timeouts, and NetworkManager's device for an interface.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <memory>
#include <string>

namespace raduru {

inline constexpr const char* kNmService = "org.freedesktop.NetworkManager";
inline constexpr const char* kNmPath = "/org/freedesktop/NetworkManager";
inline constexpr const char* kNmDevice = "org.freedesktop.NetworkManager.Device";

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
  BusError() = default;
  BusError(const BusError&) = delete;
  BusError& operator=(const BusError&) = delete;
  ~BusError() { sd_bus_error_free(&error_); }
  sd_bus_error* get() { return &error_; }
  std::string Describe(int result) const;

 private:
  sd_bus_error error_ = SD_BUS_ERROR_NULL;
};

// `address` empty: the system bus.
Bus OpenBus(const std::string& address, std::string& failure);

// A method call with a short timeout; the bus's default would hold the
// window for 25 seconds.
int Call(sd_bus* bus, Message& call, Message& reply, std::string& failure);

// A new method call on NetworkManager; null when it cannot be made.
Message NmMethod(sd_bus* bus, const std::string& path, const char* interface, const char* member);

// The device object NetworkManager has for the interface; empty when none.
std::string NetworkManagerDevice(sd_bus* bus, const std::string& interfaceName,
                                 std::string& failure);

}  // namespace raduru
