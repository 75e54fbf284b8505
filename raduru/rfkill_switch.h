// The kernel's radio switches (rfkill): each wiphy has one, which a program
// may soft-block and a hardware switch may hard-block. Read and written as
// 8-byte events on the rfkill device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace raduru {

struct RfkillState {
  bool softBlocked = false;
  bool hardBlocked = false;
};

// The switch index of a wiphy, from the rfkillN entry in its sysfs folder.
std::optional<uint32_t> FindRfkillIndex(const std::string& wiphyFolder);

// The switch's state as the device reports it; nothing when the device
// cannot be read or does not list the switch.
std::optional<RfkillState> ReadRfkill(const std::string& device, uint32_t index);

// Sets the soft block. 0, or the errno of the failed open or write.
int WriteRfkillSoftBlock(const std::string& device, uint32_t index, bool blocked);

}  // namespace raduru
