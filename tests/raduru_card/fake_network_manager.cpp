#include "tests/raduru_card/fake_network_manager.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

// Declared here so posix_spawnp can hand dbus-daemon the test process's own environment.
extern char** environ;

namespace cardtest {
namespace {

// Serve registers a fallback vtable on this prefix, so any path below it is an object only while
// FindActive finds it in ids_.
constexpr const char* kActivePrefix = "/org/freedesktop/NetworkManager/ActiveConnection";
// NMDeviceState: activated, disconnected.
constexpr uint32_t kDeviceActivated = 100;
constexpr uint32_t kDeviceDisconnected = 30;
// Reported as the State of every active connection that still exists, whatever its path.
constexpr uint32_t kActiveActivated = 2;

// Polls every 10 ms for at most 500 rounds, about five seconds, then asks once more so a condition
// met during the last sleep still counts.
bool WaitFor(const std::function<bool()>& ready) {
  for (int i = 0; i < 500 && !ready(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ready();
}

// connection.id of an a{sa{sv}}, the rest skipped.
int ReadConnectionId(sd_bus_message* m, std::string& id) {
  // Walks an a{sa{sv}} of groups and keys, reading only connection.id and skipping every other
  // variant. Returns a negative sd-bus error on a malformed message, otherwise the result of
  // leaving the outer array; id keeps its earlier value when no connection.id is present.
  int r = sd_bus_message_enter_container(m, 'a', "{sa{sv}}");
  // enter_container gives 0 at the end of an array, which ends this loop as well as the inner one.
  while (r > 0 && (r = sd_bus_message_enter_container(m, 'e', "sa{sv}")) > 0) {
    const char* group = nullptr;
    if ((r = sd_bus_message_read(m, "s", &group)) < 0 ||
        (r = sd_bus_message_enter_container(m, 'a', "{sv}")) < 0)
      return r;
    while ((r = sd_bus_message_enter_container(m, 'e', "sv")) > 0) {
      const char* key = nullptr;
      if ((r = sd_bus_message_read(m, "s", &key)) < 0) return r;
      const char* text = nullptr;
      // When connection.id holds something other than a string the read fails and the else branch
      // skips the variant instead.
      if (std::strcmp(group, "connection") == 0 && std::strcmp(key, "id") == 0 &&
          sd_bus_message_read(m, "v", "s", &text) >= 0)
        id = text;
      else if ((r = sd_bus_message_skip(m, "v")) < 0)
        return r;
      if ((r = sd_bus_message_exit_container(m)) < 0) return r;
    }
    // A negative r from the inner loop is an error; otherwise the key array and then the group's
    // dict entry are left, in that order.
    if (r < 0 || (r = sd_bus_message_exit_container(m)) < 0 ||
        (r = sd_bus_message_exit_container(m)) < 0)
      return r;
    // Exiting a container may give 0, so r is set back to a positive value for the outer loop's
    // condition.
    r = 1;
  }
  return r < 0 ? r : sd_bus_message_exit_container(m);
}

}  // namespace

// Any failure returns early with ready_ still false. When the daemon was spawned, daemon_ stays
// set so the destructor stops it even then.
FakeNetworkManager::FakeNetworkManager(const std::string& folder, bool scanPermitted)
    : permitted_(scanPermitted) {
  const std::string socketPath = folder + "/system_bus";
  // The same address goes into the daemon's config as its listen address and is used by Serve to
  // connect; tests pass it on through address().
  address_ = "unix:path=" + socketPath;
  const std::string config = folder + "/bus.conf";
  // A bus with the session bus's open policy: who may do what on the real
  // system bus is NetworkManager's business.
  std::ofstream(config) << "<busconfig><type>session</type><listen>" << address_
                        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                           "</policy></busconfig>";
  // The strings live in arguments so argv's non-const pointers stay valid through the spawn.
  // --nofork keeps the spawned process as the daemon itself, so daemon_ is the pid the destructor
  // signals.
  std::string arguments[] = {"dbus-daemon", "--nofork", "--config-file=" + config};
  char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data(), nullptr};
  // Its complaints about resource limits are no concern of the test's.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  // daemon_ back at 0 is what both the early return below and the destructor read as no daemon.
  if (posix_spawnp(&daemon_, "dbus-daemon", &quiet, nullptr, argv, environ) != 0) daemon_ = 0;
  posix_spawn_file_actions_destroy(&quiet);
  // The socket file appearing is taken as the daemon listening; connecting before that would fail.
  if (daemon_ == 0 || !WaitFor([&] { return std::filesystem::exists(socketPath); })) return;
  thread_ = std::thread([this] { Serve(); });
  // If Serve cannot register, serving_ never turns true and this waits the full five seconds
  // before leaving ready_ false; the thread has then already left Serve.
  ready_ = WaitFor([this] { return serving_.load(); });
}

FakeNetworkManager::~FakeNetworkManager() {
  // Serve's loop sees stop_ within one wait of at most 50 ms. The thread is joined before the
  // daemon is signalled, so Serve closes its connection while the daemon still runs, and waitpid
  // reaps the daemon.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (daemon_ != 0) {
    kill(daemon_, SIGTERM);
    waitpid(daemon_, nullptr, 0);
  }
}

// The caller must hold mutex_. Paths count up from 1, so the first call gives
// ".../ActiveConnection/1" and the second ".../ActiveConnection/2". Each new one becomes the
// device's active connection, while earlier ones stay in ids_ as live objects until they are
// deactivated.
std::string FakeNetworkManager::AddActive(const std::string& id) {
  std::string path = std::string(kActivePrefix) + "/" + std::to_string(++made_);
  ids_[path] = id;
  active_ = path;
  return path;
}

std::string FakeNetworkManager::ActivateUsersConnection(const std::string& id) {
  const std::lock_guard lock(mutex_);
  return AddActive(id);
}

void FakeNetworkManager::SetAutoconnect(bool on) {
  const std::lock_guard lock(mutex_);
  autoconnect_ = on;
}

bool FakeNetworkManager::autoconnect() const {
  const std::lock_guard lock(mutex_);
  return autoconnect_;
}

std::vector<bool> FakeNetworkManager::autoconnectWrites() const {
  const std::lock_guard lock(mutex_);
  return autoconnectWrites_;
}

std::string FakeNetworkManager::activeConnection() const {
  const std::lock_guard lock(mutex_);
  return active_;
}

std::string FakeNetworkManager::activeId() const {
  const std::lock_guard lock(mutex_);
  // Empty when active_ is "/", which has no entry in ids_.
  const auto found = ids_.find(active_);
  return found != ids_.end() ? found->second : std::string();
}

std::vector<std::string> FakeNetworkManager::deactivated() const {
  const std::lock_guard lock(mutex_);
  return deactivated_;
}

// Only "wlan0" is known; any other name gets UnknownDevice, and an unreadable argument gets
// -EINVAL.
int FakeNetworkManager::GetDevice(sd_bus_message* call, void* /*self*/, sd_bus_error* error) {
  const char* name = nullptr;
  if (sd_bus_message_read(call, "s", &name) < 0) return -EINVAL;
  if (std::strcmp(name, "wlan0") != 0)
    return sd_bus_error_set(error, "org.freedesktop.NetworkManager.UnknownDevice", "No device");
  return sd_bus_reply_method_return(call, "o", kDevicePath);
}

// Counts accepted scans in scans_. With scanning not permitted every call is refused and scans_
// stays where it was.
int FakeNetworkManager::RequestScan(sd_bus_message* call, void* self, sd_bus_error* error) {
  auto* manager = static_cast<FakeNetworkManager*>(self);
  if (!manager->permitted_)
    return sd_bus_error_set(error, "org.freedesktop.NetworkManager.PermissionDenied",
                            "Not authorized to request a scan");
  ++manager->scans_;
  return sd_bus_reply_method_return(call, "");
}

// Only the settings argument is read. A missing or empty connection.id is refused before anything
// is stored. The reply carries a fixed settings path, the new active path and an empty a{sv},
// whose element count is the trailing 0.
int FakeNetworkManager::AddAndActivate(sd_bus_message* call, void* self, sd_bus_error* error) {
  auto* manager = static_cast<FakeNetworkManager*>(self);
  std::string id;
  if (ReadConnectionId(call, id) < 0 || id.empty())
    return sd_bus_error_set(error, "org.freedesktop.NetworkManager.Settings.InvalidSetting",
                            "connection.id: missing");
  std::string path;
  {
    // The lock is scoped so it is released before the reply is built.
    const std::lock_guard lock(manager->mutex_);
    path = manager->AddActive(id);
  }
  return sd_bus_reply_method_return(call, "ooa{sv}", "/org/freedesktop/NetworkManager/Settings/9",
                                    path.c_str(), 0);
}

// Erasing from ids_ also makes the path vanish as an object through FindActive. An unknown path
// gets ConnectionNotActive and is not recorded. active_ falls back to "/" only when the dropped
// connection was the current one, so deactivating an older path leaves the device's state alone.
int FakeNetworkManager::Deactivate(sd_bus_message* call, void* self, sd_bus_error* error) {
  auto* manager = static_cast<FakeNetworkManager*>(self);
  const char* path = nullptr;
  if (sd_bus_message_read(call, "o", &path) < 0) return -EINVAL;
  const std::lock_guard lock(manager->mutex_);
  if (manager->ids_.erase(path) == 0)
    return sd_bus_error_set(error, "org.freedesktop.NetworkManager.ConnectionNotActive",
                            "Not active");
  manager->deactivated_.emplace_back(path);
  if (manager->active_ == path) manager->active_ = "/";
  return sd_bus_reply_method_return(call, "");
}

// One getter serves all four device properties. Managed is always true, and any name other than
// the three checked is State: 30 while active_ is "/", 100 otherwise. Autoconnect goes through int
// because sd-bus reads a "b" argument as int.
int FakeNetworkManager::DeviceProperty(sd_bus* /*bus*/, const char* /*path*/,
                                       const char* /*interface*/, const char* property,
                                       sd_bus_message* reply, void* self, sd_bus_error* /*error*/) {
  auto* manager = static_cast<FakeNetworkManager*>(self);
  const std::lock_guard lock(manager->mutex_);
  if (std::strcmp(property, "Managed") == 0) return sd_bus_message_append(reply, "b", 1);
  if (std::strcmp(property, "Autoconnect") == 0)
    return sd_bus_message_append(reply, "b", static_cast<int>(manager->autoconnect_));
  if (std::strcmp(property, "ActiveConnection") == 0)
    return sd_bus_message_append(reply, "o", manager->active_.c_str());
  return sd_bus_message_append(reply, "u",
                               manager->active_ == "/" ? kDeviceDisconnected : kDeviceActivated);
}

// Autoconnect is the only writable property, so the name is not checked. Every write is recorded,
// including one that repeats the current value, so a test can see rewrites that changed nothing.
int FakeNetworkManager::SetDeviceProperty(sd_bus* /*bus*/, const char* /*path*/,
                                          const char* /*interface*/, const char* /*property*/,
                                          sd_bus_message* value, void* self,
                                          sd_bus_error* /*error*/) {
  auto* manager = static_cast<FakeNetworkManager*>(self);
  int on = 0;
  const int result = sd_bus_message_read(value, "b", &on);
  if (result < 0) return result;
  const std::lock_guard lock(manager->mutex_);
  manager->autoconnect_ = on != 0;
  manager->autoconnectWrites_.push_back(on != 0);
  return 1;
}

// A path deactivated since the lookup was made has no entry and gets an unknown-object error. Id
// gives the stored id; the only other property, State, is the fixed activated value.
int FakeNetworkManager::ActiveProperty(sd_bus* /*bus*/, const char* path, const char* /*interface*/,
                                       const char* property, sd_bus_message* reply, void* self,
                                       sd_bus_error* error) {
  auto* manager = static_cast<FakeNetworkManager*>(self);
  const std::lock_guard lock(manager->mutex_);
  const auto found = manager->ids_.find(path);
  if (found == manager->ids_.end())
    return sd_bus_error_set(error, SD_BUS_ERROR_UNKNOWN_OBJECT, "gone");
  if (std::strcmp(property, "Id") == 0)
    return sd_bus_message_append(reply, "s", found->second.c_str());
  return sd_bus_message_append(reply, "u", kActiveActivated);
}

// Returns 1 with the manager as userdata for paths in ids_ and 0 otherwise, so sd-bus treats the
// object as absent. For example ".../ActiveConnection/2" exists from the second AddActive until
// its Deactivate.
int FakeNetworkManager::FindActive(sd_bus* /*bus*/, const char* path, const char* /*interface*/,
                                   void* self, void** found, sd_bus_error* /*error*/) {
  auto* manager = static_cast<FakeNetworkManager*>(self);
  const std::lock_guard lock(manager->mutex_);
  if (manager->ids_.count(path) == 0) return 0;
  *found = self;
  return 1;
}

void FakeNetworkManager::Serve() {
  // The vtables are static because sd-bus keeps pointers to them for as long as they are
  // registered.
  static const sd_bus_vtable kManager[] = {
      SD_BUS_VTABLE_START(0), SD_BUS_METHOD("GetDeviceByIpIface", "s", "o", GetDevice, 0),
      SD_BUS_METHOD("AddAndActivateConnection2", "a{sa{sv}}ooa{sv}", "ooa{sv}", AddAndActivate, 0),
      SD_BUS_METHOD("DeactivateConnection", "o", "", Deactivate, 0), SD_BUS_VTABLE_END};
  static const sd_bus_vtable kWireless[] = {
      SD_BUS_VTABLE_START(0), SD_BUS_METHOD("RequestScan", "a{sv}", "", RequestScan, 0),
      SD_BUS_VTABLE_END};
  static const sd_bus_vtable kDevice[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_PROPERTY("Managed", "b", DeviceProperty, 0, 0),
      SD_BUS_WRITABLE_PROPERTY("Autoconnect", "b", DeviceProperty, SetDeviceProperty, 0, 0),
      SD_BUS_PROPERTY("ActiveConnection", "o", DeviceProperty, 0, 0),
      SD_BUS_PROPERTY("State", "u", DeviceProperty, 0, 0),
      SD_BUS_VTABLE_END};
  static const sd_bus_vtable kActive[] = {
      SD_BUS_VTABLE_START(0), SD_BUS_PROPERTY("Id", "s", ActiveProperty, 0, 0),
      SD_BUS_PROPERTY("State", "u", ActiveProperty, 0, 0), SD_BUS_VTABLE_END};
  sd_bus* bus = nullptr;
  if (sd_bus_new(&bus) < 0) return;
  sd_bus_set_address(bus, address_.c_str());
  // Makes sd-bus greet the daemon as a bus client, which requesting a name below needs.
  sd_bus_set_bus_client(bus, 1);
  // The name is requested last, so a client that finds it also finds every object; serving_ is set
  // only when every step succeeded.
  if (sd_bus_start(bus) >= 0 &&
      sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/NetworkManager",
                               "org.freedesktop.NetworkManager", kManager, this) >= 0 &&
      sd_bus_add_object_vtable(bus, nullptr, kDevicePath,
                               "org.freedesktop.NetworkManager.Device.Wireless", kWireless,
                               this) >= 0 &&
      sd_bus_add_object_vtable(bus, nullptr, kDevicePath, "org.freedesktop.NetworkManager.Device",
                               kDevice, this) >= 0 &&
      sd_bus_add_fallback_vtable(bus, nullptr, kActivePrefix,
                                 "org.freedesktop.NetworkManager.Connection.Active", kActive,
                                 FindActive, this) >= 0 &&
      sd_bus_request_name(bus, "org.freedesktop.NetworkManager", 0) >= 0) {
    serving_ = true;
    while (!stop_) {
      // A positive result means a message was handled, so the loop goes on without waiting until
      // the queue is empty. Otherwise it waits at most 50,000 microseconds, which bounds how long
      // stop_ goes unseen.
      if (sd_bus_process(bus, nullptr) > 0) continue;
      sd_bus_wait(bus, 50'000);
    }
  }
  sd_bus_flush_close_unref(bus);
}

}  // namespace cardtest
