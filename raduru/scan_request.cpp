/*
 * Asks whoever owns a wireless interface to scan it. NetworkManager's RequestScan over the system
 * bus is tried first, then wpa_supplicant's SCAN command on its control socket. Each helper writes
 * its own reason for failing into a separate string, and RequestOwnerScan joins both reasons into
 * the cached-results detail when neither owner accepts. NetworkManagerManages uses the same bus
 * and device lookup to read the device's Managed property.
 */
#include "raduru/scan_request.h"

#include <optional>

#include "raduru/system_bus.h"
#include "raduru/wpa_control.h"

namespace raduru {
namespace {

constexpr const char* kNmWireless = "org.freedesktop.NetworkManager.Device.Wireless";

// Any failed step returns false. The failure string then holds whatever that step reported, and
// the caller only logs it.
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
  // The control socket is wpaControlDir/interfaceName, for example "/run/wpa_supplicant/wlan0"
  // with the default folder.
  const std::unique_ptr<WpaControl> control =
      WpaControl::Open(owners.wpaControlDir + "/" + interfaceName, owners.clientDir, failure);
  if (!control) return false;
  const std::optional<std::string> answer = control->Request("SCAN", failure);
  if (!answer) return false;
  // A scan already running serves as well as a new one.
  if (answer->rfind("OK", 0) == 0 || answer->rfind("FAIL-BUSY", 0) == 0) return true;
  // Only the first line of an unexpected answer is kept. For example, "UNKNOWN COMMAND\n" becomes
  // "answered UNKNOWN COMMAND".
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
  // The 'b' signature reads the D-Bus boolean into the int managed. Any nonzero value means
  // managed.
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
  // wpa_supplicant is asked only when NetworkManager refuses. Both detail strings reach the log
  // only on the cached-results path.
  if (AskNetworkManager(owners.systemBus, interfaceName, networkManager))
    return {ScanPath::kNetworkManager, "NetworkManager RequestScan"};
  if (AskWpaSupplicant(owners, interfaceName, wpaSupplicant))
    return {ScanPath::kWpaSupplicant, "wpa_supplicant SCAN"};
  return {ScanPath::kCachedResults, "cached results (NetworkManager: " + networkManager +
                                        "; wpa_supplicant: " + wpaSupplicant + ")"};
}

}  // namespace raduru
