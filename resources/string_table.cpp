#include "resources/string_table.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<int, std::string_view>, 13> kStrings{{
    {strings::kCaption, "802.11 Wireless LAN Card Utility"},
    {strings::kDisconnect, "Disconnect"},
    {strings::kConnected, "Connected"},
    {strings::kExcellent, "Excellent"},
    {strings::kGood, "Good"},
    {strings::kFair, "Fair"},
    {strings::kSignalFormat, "Signal %s"},
    {strings::kDisableRadio, "Disable Radio"},
    {strings::kEnableRadio, "Enable Radio"},
    {strings::kNoSignal, "No Signal"},
    {strings::kSsidPrefix, "SSID : "},
    {strings::kSignalStrength, "Signal Strength"},
    {strings::kLinkQuality, "Link Quality"},
}};

}  // namespace

std::string_view LoadResourceString(int id) {
  const auto found = std::find_if(kStrings.begin(), kStrings.end(),
                                  [id](const auto& entry) { return entry.first == id; });
  return found == kStrings.end() ? std::string_view() : found->second;
}

std::string FormatResourceString(int id, std::string_view argument) {
  std::string text(LoadResourceString(id));
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, argument);
  return text;
}
