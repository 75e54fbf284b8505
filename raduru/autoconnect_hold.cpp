#include "raduru/autoconnect_hold.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include "raduru/system_bus.h"

extern char** environ;

namespace raduru {
namespace {

constexpr const char* kGuardianName = "raduru-guardian";
constexpr std::string_view kReleased = "released\n";

// The guardian lies beside this library, wherever it was installed.
std::string GuardianPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&RestoreAutoconnect), &info) == 0 || info.dli_fname == nullptr)
    return {};
  const std::string library = info.dli_fname;
  const size_t slash = library.rfind('/');
  return (slash == std::string::npos ? std::string(".") : library.substr(0, slash)) + "/" +
         kGuardianName;
}

struct DeviceAutoconnect {
  Bus bus;
  std::string device;
  bool on = false;
};

// The recorded interface's device and its Autoconnect; nullopt, with
// `failure`, when NetworkManager cannot tell.
std::optional<DeviceAutoconnect> ReadAutoconnect(const std::string& busAddress,
                                                 const TakeoverRecord& record,
                                                 std::string& failure) {
  DeviceAutoconnect found;
  found.bus = OpenBus(busAddress, failure);
  if (!found.bus) return std::nullopt;
  found.device = NetworkManagerDevice(found.bus.get(), record.interfaceName, failure);
  if (found.device.empty()) return std::nullopt;
  BusError error;
  int value = 0;
  const int result =
      sd_bus_get_property_trivial(found.bus.get(), kNmService, found.device.c_str(), kNmDevice,
                                  "Autoconnect", error.get(), 'b', &value);
  if (result < 0) {
    failure = "Autoconnect cannot be read: " + error.Describe(result);
    return std::nullopt;
  }
  found.on = value != 0;
  return found;
}

bool WriteAutoconnect(sd_bus* bus, const std::string& device, bool on, std::string& failure) {
  BusError error;
  const int result = sd_bus_set_property(bus, kNmService, device.c_str(), kNmDevice, "Autoconnect",
                                         error.get(), "b", static_cast<int>(on));
  if (result < 0) failure = "Autoconnect cannot be set: " + error.Describe(result);
  return result >= 0;
}

// Starts the guardian on the record at `path` with the read end of a fresh
// pipe as its input; its own session, so a terminal's Ctrl+C for us does not
// reach it. The bus goes on its command line, never through the record.
bool SpawnGuardian(const std::string& path, const std::string& busAddress, pid_t& pid,
                   int& writeEnd, std::string& failure) {
  const std::string program = GuardianPath();
  int ends[2] = {-1, -1};
  // A socket pair rather than a pipe: telling a guardian that died is then
  // an error (MSG_NOSIGNAL), not a SIGPIPE that would end our caller.
  if (program.empty() || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    failure = "the guardian cannot be started";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string argument0 = program;
  std::string argument1 = path;
  std::string argument2 = busAddress;
  char* arguments[] = {argument0.data(), argument1.data(),
                       busAddress.empty() ? nullptr : argument2.data(), nullptr};
  const int result = posix_spawn(&pid, program.c_str(), &actions, &attributes, arguments, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[0]);
  if (result != 0) {
    close(ends[1]);
    failure = program + " cannot be started: " + std::strerror(result);
    return false;
  }
  writeEnd = ends[1];
  return true;
}

}  // namespace

bool TellGuardianReleased(int channel) {
  ssize_t written = 0;
  do {
    written = send(channel, kReleased.data(), kReleased.size(), MSG_NOSIGNAL);
  } while (written < 0 && errno == EINTR);
  return written == static_cast<ssize_t>(kReleased.size());
}

bool RestoreAutoconnect(const std::string& busAddress, const TakeoverRecord& record,
                        std::string& failure) {
  const std::optional<DeviceAutoconnect> found = ReadAutoconnect(busAddress, record, failure);
  return found && (found->on || WriteAutoconnect(found->bus.get(), found->device, true, failure));
}

AutoconnectHold::AutoconnectHold(std::string busAddress, std::string interfaceName,
                                 std::string folder)
    : busAddress_(std::move(busAddress)), folder_(std::move(folder)) {
  record_.interfaceName = std::move(interfaceName);
}

AutoconnectHold::~AutoconnectHold() { Release(); }

bool AutoconnectHold::Take(std::string& failure) {
  if (channel_ >= 0) return true;
  if (folder_.empty()) {
    failure = "no runtime folder ($XDG_RUNTIME_DIR) for the takeover record";
    return false;
  }
  const std::optional<DeviceAutoconnect> found = ReadAutoconnect(busAddress_, record_, failure);
  if (!found) return false;
  if (!found->on) return true;  // off by someone else: theirs to switch on
  record_.pid = getpid();
  record_.bootId = CurrentBootId();
  path_ = TakeoverPath(folder_, record_.interfaceName);
  if (!WriteTakeoverRecord(path_, record_)) {
    failure = path_ + " cannot be written";
    return false;
  }
  if (!SpawnGuardian(path_, busAddress_, guardian_, channel_, failure) ||
      !WriteAutoconnect(found->bus.get(), found->device, false, failure)) {
    Release();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
    return false;
  }
  return true;
}

void AutoconnectHold::Release() {
  if (channel_ < 0) return;
  std::string failure;
  const bool restored = RestoreAutoconnect(busAddress_, record_, failure);
  // Told "released", the guardian leaves the device alone; when the device
  // could not be handed back it stays on watch for our exit.
  if (restored) TellGuardianReleased(channel_);
  close(channel_);
  channel_ = -1;
  if (restored) {
    waitpid(guardian_, nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  guardian_ = -1;
}

}  // namespace raduru
