// The program's string table: every text the windows show, by resource id,
// exactly as the program has always spelled them.
#pragma once

#include <string>
#include <string_view>

namespace strings {
inline constexpr int kCaption = 103;         // "802.11 Wireless LAN Card Utility"
inline constexpr int kDisconnect = 104;
inline constexpr int kConnected = 105;
inline constexpr int kExcellent = 106;
inline constexpr int kGood = 108;
inline constexpr int kFair = 109;
inline constexpr int kSignalFormat = 110;    // "Signal %s"
inline constexpr int kDisableRadio = 111;
inline constexpr int kEnableRadio = 112;
inline constexpr int kNoSignal = 114;
inline constexpr int kSsidPrefix = 115;      // "SSID : "
inline constexpr int kSignalStrength = 166;
inline constexpr int kLinkQuality = 167;
}  // namespace strings

// The text of `id`; empty for an id the table does not hold.
std::string_view LoadResourceString(int id);

// `format` with its one "%s" replaced by `argument`.
std::string FormatResourceString(int id, std::string_view argument);
