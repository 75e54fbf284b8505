/*
 * Small sd-bus helpers. They open either the system bus or a bus at a given address, build
 * NetworkManager method calls, and run a call with a two-second timeout that turns a failure into
 * readable text. They also ask NetworkManager for the device object behind a network interface.
 * Ownership of sd-bus objects goes through the Bus and Message unique pointers.
 */
#include "raduru/system_bus.h"

#include <cstring>

namespace raduru {
namespace {

// Two seconds in microseconds, as sd_bus_call expects.
constexpr uint64_t kBusTimeoutUs = 2'000'000;

}  // namespace

// Prefers the bus error's name and message. Without them it falls back to the text for the negated
// errno result.
std::string BusError::Describe(int result) const {
  if (error_.name != nullptr)
    return std::string(error_.name) + (error_.message ? std::string(": ") + error_.message : "");
  return std::strerror(-result);
}

Message NmMethod(sd_bus* bus, const std::string& path, const char* interface, const char* member) {
  sd_bus_message* raw = nullptr;
  if (sd_bus_message_new_method_call(bus, &raw, kNmService, path.c_str(), interface, member) < 0)
    return nullptr;
  return Message(raw);
}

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
    // Cleared because the wrapper already freed the bus. The failure check below then reports
    // result, which is negative on this path.
    raw = nullptr;
  }
  if (result < 0) {
    failure = std::string("no system bus: ") + std::strerror(-result);
    return nullptr;
  }
  return Bus(raw);
}

int Call(sd_bus* bus, Message& call, Message& reply, std::string& failure) {
  BusError error;
  sd_bus_message* answer = nullptr;
  const int result = sd_bus_call(bus, call.get(), kBusTimeoutUs, error.get(), &answer);
  // The reply is taken even when the call fails; it may then be null. failure is written only for
  // a negative result.
  reply.reset(answer);
  if (result < 0) failure = error.Describe(result);
  return result;
}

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
  // The device path points into the reply's memory. It is copied into the returned string before
  // reply is destroyed.
  if (sd_bus_message_read(reply.get(), "o", &device) < 0 || device == nullptr) {
    failure = "no device path in the answer";
    return {};
  }
  return device;
}

}  // namespace raduru
