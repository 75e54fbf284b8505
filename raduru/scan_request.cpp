#include "raduru/scan_request.h"

#include <systemd/sd-bus.h>

#include <cstring>
#include <memory>
#include <optional>

#include "raduru/wpa_control.h"

namespace raduru {
namespace {

constexpr uint64_t kBusTimeoutUs = 2'000'000;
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

// The device object NetworkManager has for the interface; empty when none.
std::string NetworkManagerDevice(sd_bus* bus, const std::string& interfaceName,
                                 std::string& failure) {
  sd_bus_message* raw = nullptr;
  if (sd_bus_message_new_method_call(bus, &raw, kNmService, kNmPath, kNmService,
                                     "GetDeviceByIpIface") < 0)
    return {};
  Message call(raw), reply;
  if (sd_bus_message_append(call.get(), "s", interfaceName.c_str()) < 0) return {};
  if (Call(bus, call, reply, failure) < 0) return {};
  const char* device = nullptr;
  if (sd_bus_message_read(reply.get(), "o", &device) < 0 || device == nullptr) {
    failure = "no device path in the answer";
    return {};
  }
  return device;
}

bool AskNetworkManager(const std::string& address, const std::string& interfaceName,
                       std::string& failure) {
  Bus bus = OpenBus(address, failure);
  if (!bus) return false;
  const std::string path = NetworkManagerDevice(bus.get(), interfaceName, failure);
  if (path.empty()) return false;
  sd_bus_message* raw = nullptr;
  if (sd_bus_message_new_method_call(bus.get(), &raw, kNmService, path.c_str(), kNmWireless,
                                     "RequestScan") < 0)
    return false;
  Message call(raw), reply;
  // No options: scan for every network, not for named ones.
  if (sd_bus_message_append(call.get(), "a{sv}", 0) < 0) return false;
  return Call(bus.get(), call, reply, failure) >= 0;
}

bool AskWpaSupplicant(const ScanOwners& owners, const std::string& interfaceName,
                      std::string& failure) {
  const std::unique_ptr<WpaControl> control =
      WpaControl::Open(owners.wpaControlDir + "/" + interfaceName, owners.clientDir, failure);
  if (!control) return false;
  const std::optional<std::string> answer = control->Request("SCAN", failure);
  if (!answer) return false;
  // A scan already running serves as well as a new one.
  if (answer->rfind("OK", 0) == 0 || answer->rfind("FAIL-BUSY", 0) == 0) return true;
  failure = "answered " + answer->substr(0, answer->find('\n'));
  return false;
}

}  // namespace

bool NetworkManagerManages(const ScanOwners& owners, const std::string& interfaceName,
                           std::string& detail) {
  Bus bus = OpenBus(owners.systemBus, detail);
  if (!bus) return false;
  const std::string path = NetworkManagerDevice(bus.get(), interfaceName, detail);
  if (path.empty()) return false;
  BusError error;
  int managed = 0;
  const int result = sd_bus_get_property_trivial(bus.get(), kNmService, path.c_str(),
                                                 "org.freedesktop.NetworkManager.Device", "Managed",
                                                 error.get(), 'b', &managed);
  if (result < 0) {
    detail = error.Describe(result);
    return false;
  }
  if (managed == 0) detail = "the device is not managed";
  return managed != 0;
}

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
