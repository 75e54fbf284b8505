// A scan request goes to the card's owner: NetworkManager on the system bus,
// else wpa_supplicant's control socket, else the kernel's cached results.
// Both owners are stand-ins run by the test: a private bus with a fake
// NetworkManager, and a control socket that answers like wpa_supplicant.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "nic/ndis.h"
#include "raduru/scan_request.h"
#include "tests/raduru_card/linux_card_harness.h"
#include "tests/raduru_card/scripted_supplicant.h"

extern char** environ;

namespace {

using cardtest::LinuxHarness;

bool WaitFor(const std::function<bool()>& ready) {
  for (int i = 0; i < 500 && !ready(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ready();
}

// A private bus (dbus-daemon) standing in for the system bus, with a NetworkManager that knows
// wlan0 and answers RequestScan, or refuses it as polkit would.
class FakeNetworkManager {
 public:
  FakeNetworkManager(const std::string& folder, bool permitted) : permitted_(permitted) {
    const std::string socketPath = folder + "/system_bus";
    address_ = "unix:path=" + socketPath;
    const std::string config = folder + "/bus.conf";
    // A bus with the session bus's open policy: who may do what on the real
    // system bus is NetworkManager's business, answered by `permitted`.
    std::ofstream(config) << "<busconfig><type>session</type><listen>" << address_
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                             "</policy></busconfig>";
    std::string arguments[] = {"dbus-daemon", "--nofork", "--config-file=" + config};
    char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), nullptr};
    // Its complaints about resource limits are no concern of the test's.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&daemon_, "dbus-daemon", &quiet, nullptr, argv, environ) != 0) daemon_ = 0;
    posix_spawn_file_actions_destroy(&quiet);
    if (daemon_ == 0 || !WaitFor([&] { return std::filesystem::exists(socketPath); })) return;
    thread_ = std::thread([this] { Serve(); });
    ready_ = WaitFor([this] { return serving_.load(); });
  }
  ~FakeNetworkManager() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (daemon_ != 0) {
      kill(daemon_, SIGTERM);
      waitpid(daemon_, nullptr, 0);
    }
  }
  bool ready() const { return ready_; }
  const std::string& address() const { return address_; }
  int scans() const { return scans_; }

 private:
  static int GetDevice(sd_bus_message* call, void*, sd_bus_error* error) {
    const char* name = nullptr;
    if (sd_bus_message_read(call, "s", &name) < 0) return -EINVAL;
    if (std::strcmp(name, "wlan0") != 0)
      return sd_bus_error_set(error, "org.freedesktop.NetworkManager.UnknownDevice", "No device");
    return sd_bus_reply_method_return(call, "o", "/org/freedesktop/NetworkManager/Devices/3");
  }
  static int RequestScan(sd_bus_message* call, void* self, sd_bus_error* error) {
    auto* manager = static_cast<FakeNetworkManager*>(self);
    if (!manager->permitted_)
      return sd_bus_error_set(error, "org.freedesktop.NetworkManager.PermissionDenied",
                              "Not authorized to request a scan");
    ++manager->scans_;
    return sd_bus_reply_method_return(call, "");
  }

  void Serve() {
    static const sd_bus_vtable kManager[] = {
        SD_BUS_VTABLE_START(0), SD_BUS_METHOD("GetDeviceByIpIface", "s", "o", GetDevice, 0),
        SD_BUS_VTABLE_END};
    static const sd_bus_vtable kWireless[] = {
        SD_BUS_VTABLE_START(0), SD_BUS_METHOD("RequestScan", "a{sv}", "", RequestScan, 0),
        SD_BUS_VTABLE_END};
    sd_bus* bus = nullptr;
    if (sd_bus_new(&bus) < 0) return;
    sd_bus_set_address(bus, address_.c_str());
    sd_bus_set_bus_client(bus, 1);
    if (sd_bus_start(bus) >= 0 &&
        sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/NetworkManager",
                                 "org.freedesktop.NetworkManager", kManager, this) >= 0 &&
        sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/NetworkManager/Devices/3",
                                 "org.freedesktop.NetworkManager.Device.Wireless", kWireless,
                                 this) >= 0 &&
        sd_bus_request_name(bus, "org.freedesktop.NetworkManager", 0) >= 0) {
      serving_ = true;
      while (!stop_) {
        if (sd_bus_process(bus, nullptr) > 0) continue;
        sd_bus_wait(bus, 50'000);
      }
    }
    sd_bus_flush_close_unref(bus);
  }

  pid_t daemon_ = 0;
  bool permitted_;
  std::string address_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> serving_{false};
  std::atomic<int> scans_{0};
  bool ready_ = false;
};

raduru::ScanOwners Owners(const std::string& folder, const std::string& bus = "") {
  raduru::ScanOwners owners;
  owners.systemBus = bus.empty() ? "unix:path=" + folder + "/no-bus" : bus;
  owners.wpaControlDir = folder;
  owners.clientDir = folder;
  return owners;
}

TEST(ScanOwner, NetworkManagerFirst) {
  TempBaseFolder folder;
  FakeNetworkManager manager(folder.path(), true);
  if (!manager.ready()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
  const raduru::ScanOutcome outcome =
      raduru::RequestOwnerScan(Owners(folder.path(), manager.address()), "wlan0");
  EXPECT_EQ(outcome.path, raduru::ScanPath::kNetworkManager);
  EXPECT_EQ(manager.scans(), 1);
  // Another interface is not NetworkManager's.
  EXPECT_EQ(raduru::RequestOwnerScan(Owners(folder.path(), manager.address()), "wlan9").path,
            raduru::ScanPath::kCachedResults);
}

TEST(ScanOwner, RefusedByNetworkManagerThenWpaSupplicant) {
  TempBaseFolder folder;
  FakeNetworkManager manager(folder.path(), false);
  if (!manager.ready()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
  cardtest::ScriptedSupplicant supplicant(folder.path() + "/wlan0", "FAIL-BUSY\n");
  const raduru::ScanOutcome outcome =
      raduru::RequestOwnerScan(Owners(folder.path(), manager.address()), "wlan0");
  EXPECT_EQ(outcome.path, raduru::ScanPath::kWpaSupplicant);
  EXPECT_EQ(supplicant.commands(), std::vector<std::string>{"SCAN"});
}

TEST(ScanOwner, RefusedEverywhereMeansCachedResultsAndSaysWhy) {
  TempBaseFolder folder;
  cardtest::ScriptedSupplicant supplicant(folder.path() + "/wlan0", "FAIL\n");
  const raduru::ScanOutcome outcome = raduru::RequestOwnerScan(Owners(folder.path()), "wlan0");
  EXPECT_EQ(outcome.path, raduru::ScanPath::kCachedResults);
  EXPECT_NE(outcome.detail.find("NetworkManager: no system bus"), std::string::npos)
      << outcome.detail;
  EXPECT_NE(outcome.detail.find("wpa_supplicant: answered FAIL"), std::string::npos)
      << outcome.detail;
  // Our end of the control socket does not stay behind.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_EQ(entry.path().filename().string().rfind("raduru-ctrl-", 0), std::string::npos);
}

TEST(ScanOwner, TheCardLogsThePathTaken) {
  LinuxHarness harness;
  cardtest::ScriptedSupplicant supplicant(harness.folder() + "/wpa/wlan0", "OK\n");
  harness.Start();
  EXPECT_TRUE(harness.Set(ndis::OID_802_11_BSSID_LIST_SCAN, std::vector<uint8_t>(4)).ok);
  EXPECT_EQ(supplicant.commands(), std::vector<std::string>{"SCAN"});
  bool logged = false;
  for (const std::string& line : harness.LogLines())
    logged |= line == "Scan on wlan0: wpa_supplicant SCAN";
  EXPECT_TRUE(logged);
}

}  // namespace
