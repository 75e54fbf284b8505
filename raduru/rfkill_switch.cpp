/*
 * Finds a wiphy's rfkill switch index from the rfkillN entry in its sysfs folder, reads that
 * switch's soft and hard block state from the rfkill device, and sets its soft block by writing
 * one change event. Reading drains the events the device queues on open, and writing sends a
 * single event. Both use the first, 8-byte event size. File closes the descriptor when it goes out
 * of scope, so each early return still releases it.
 */
#include "raduru/rfkill_switch.h"

#include <fcntl.h>
#include <linux/rfkill.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace raduru {
namespace {

// The entry name must start with this prefix, as in "rfkill3", which gives switch index 3.
constexpr std::string_view kSwitchPrefix = "rfkill";

// Holds one descriptor opened with O_CLOEXEC and closes it in the destructor. A failed open leaves
// fd_ negative, and every caller tests for that before use.
class File {
 public:
  File(const std::string& path, int flags) : fd_(open(path.c_str(), flags | O_CLOEXEC)) {}
  ~File() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::optional<uint32_t> FindRfkillIndex(const std::string& wiphyFolder) {
  std::error_code error;
  // Through the error_code overload, a missing or unreadable folder gives an empty loop and so
  // nullopt, rather than an exception.
  for (const auto& entry : std::filesystem::directory_iterator(wiphyFolder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= kSwitchPrefix.size() ||
        name.compare(0, kSwitchPrefix.size(), kSwitchPrefix) != 0)
      continue;
    const std::string digits = name.substr(kSwitchPrefix.size());
    // Nine digits at most keep the number below 10^9, so stoul cannot throw and the cast to
    // uint32_t keeps the value. For example, "rfkill12" gives 12. The first matching entry that
    // the iteration meets is returned.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    return static_cast<uint32_t>(std::stoul(digits));
  }
  return std::nullopt;
}

std::optional<RfkillState> ReadRfkill(const std::string& device, uint32_t index) {
  // Opening the device queues one event per switch with its state; a
  // non-blocking read then drains them. Events are read one at a time in
  // their first, 8-byte form, which every kernel delivers.
  File file(device, O_RDONLY | O_NONBLOCK);
  if (file.fd() < 0) return std::nullopt;
  std::optional<RfkillState> state;
  rfkill_event event{};
  while (read(file.fd(), &event, RFKILL_EVENT_SIZE_V1) ==
         static_cast<ssize_t>(RFKILL_EVENT_SIZE_V1)) {
    if (event.idx != index) continue;
    // A delete drops the state gathered so far, and a later add for the same index sets it again.
    // The loop ends at the first short or failed read, which also happens once the queue is empty.
    if (event.op == RFKILL_OP_DEL) {
      state.reset();
    } else if (event.op == RFKILL_OP_ADD || event.op == RFKILL_OP_CHANGE) {
      state = RfkillState{event.soft != 0, event.hard != 0};
    }
  }
  return state;
}

int WriteRfkillSoftBlock(const std::string& device, uint32_t index, bool blocked) {
  File file(device, O_WRONLY);
  if (file.fd() < 0) return errno;
  rfkill_event event{};
  event.idx = index;
  event.type = RFKILL_TYPE_WLAN;
  event.op = RFKILL_OP_CHANGE;
  event.soft = blocked ? 1 : 0;
  const ssize_t written = write(file.fd(), &event, RFKILL_EVENT_SIZE_V1);
  if (written < 0) return errno;
  // A partial write counts as failure and is reported as EIO.
  return written == static_cast<ssize_t>(RFKILL_EVENT_SIZE_V1) ? 0 : EIO;
}

}  // namespace raduru
