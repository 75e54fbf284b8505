// A private bus (dbus-daemon) standing in for the system bus, with a
// NetworkManager that knows wlan0: it answers RequestScan (or refuses it as
// polkit would), keeps the device's Managed, Autoconnect and active
// connection, activates the connections it is given and deactivates the
// ones it is asked to. A test puts a user's own connection or setting in
// place and reads back every change the card made.
#pragma once

#include <sys/types.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cardtest {

class FakeNetworkManager {
 public:
  static constexpr const char* kDevicePath = "/org/freedesktop/NetworkManager/Devices/3";

  FakeNetworkManager(const std::string& folder, bool scanPermitted);
  ~FakeNetworkManager();
  FakeNetworkManager(const FakeNetworkManager&) = delete;
  FakeNetworkManager& operator=(const FakeNetworkManager&) = delete;

  bool ready() const { return ready_; }
  const std::string& address() const { return address_; }
  int scans() const { return scans_; }

  // The user's own connection, active on wlan0 under `id`; its path.
  std::string ActivateUsersConnection(const std::string& id);
  void SetAutoconnect(bool on);

  bool autoconnect() const;
  // Every value written to Autoconnect, in order.
  std::vector<bool> autoconnectWrites() const;
  // The device's active connection ("/" when none) and its id.
  std::string activeConnection() const;
  std::string activeId() const;
  // The active connections DeactivateConnection was asked for.
  std::vector<std::string> deactivated() const;

 private:
  static int GetDevice(sd_bus_message* call, void* self, sd_bus_error* error);
  static int RequestScan(sd_bus_message* call, void* self, sd_bus_error* error);
  static int AddAndActivate(sd_bus_message* call, void* self, sd_bus_error* error);
  static int Deactivate(sd_bus_message* call, void* self, sd_bus_error* error);
  static int DeviceProperty(sd_bus*, const char*, const char*, const char* property,
                            sd_bus_message* reply, void* self, sd_bus_error*);
  static int SetDeviceProperty(sd_bus*, const char*, const char*, const char* property,
                               sd_bus_message* value, void* self, sd_bus_error*);
  static int ActiveProperty(sd_bus*, const char* path, const char*, const char* property,
                            sd_bus_message* reply, void* self, sd_bus_error*);
  static int FindActive(sd_bus*, const char* path, const char*, void* self, void** found,
                        sd_bus_error*);
  std::string AddActive(const std::string& id);
  void Serve();

  pid_t daemon_ = 0;
  bool permitted_;
  std::string address_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> serving_{false};
  std::atomic<int> scans_{0};
  bool ready_ = false;

  mutable std::mutex mutex_;
  bool autoconnect_ = true;
  std::vector<bool> autoconnectWrites_;
  std::string active_ = "/";
  std::map<std::string, std::string> ids_;  // active connection path: its id
  std::vector<std::string> deactivated_;
  int made_ = 0;
};

}  // namespace cardtest
