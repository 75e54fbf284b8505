// raduru-guardian RECORD [BUS]: started by the adapter library when it switches
// NetworkManager's Autoconnect off, with a pipe from the library as its
// input. When the pipe closes without "released" (the library's process
// ended, SIGKILL included) or a signal asks it to stop, it switches the
// recorded device's Autoconnect back on and deletes the record. The bus is
// NetworkManager's as the library knows it (default: the system bus); the
// record only names the device.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "raduru/autoconnect_hold.h"

namespace {

volatile std::sig_atomic_t stopping = 0;

void Stop(int /*signal*/) { stopping = 1; }

// True when the library said "released" before its end of the pipe closed.
bool WaitForTheLibrary() {
  struct sigaction action {};
  action.sa_handler = Stop;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a signal ends the read.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
  std::string said;
  char buffer[64];
  while (stopping == 0) {
    const ssize_t length = read(STDIN_FILENO, buffer, sizeof buffer);
    if (length > 0) {
      said.append(buffer, static_cast<size_t>(length));
      if (said.size() > sizeof buffer) said.erase(0, said.size() - sizeof buffer);
      continue;
    }
    if (length < 0 && errno == EINTR) continue;
    break;
  }
  return said.find("released\n") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: raduru-guardian RECORD [BUS] (started by the adapter library)\n");
    return 2;
  }
  const std::string path = argv[1];
  const std::string busAddress = argc == 3 ? argv[2] : "";
  std::string failure;
  const std::optional<raduru::TakeoverRecord> record = raduru::ReadTakeoverRecord(path, failure);
  if (!record) {
    std::fprintf(stderr, "raduru-guardian: %s\n", failure.c_str());
    return 1;
  }
  if (WaitForTheLibrary()) return 0;
  if (!raduru::RestoreAutoconnect(busAddress, *record, failure)) {
    // The record stays: the library's next start tries again.
    std::fprintf(stderr, "raduru-guardian: %s: %s\n", record->interfaceName.c_str(),
                 failure.c_str());
    return 1;
  }
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return 0;
}
