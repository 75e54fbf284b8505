// The Wi-Fi QR text phones read to join a network:
//   WIFI:T:WPA;S:<ssid>;P:<key>;;
// In the SSID and the key the characters \ ; , : and " are escaped with a
// backslash. T is WPA, WEP or nopass.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "profiles/profile.h"
#include "transfer/foreign_network.h"

// More than the largest QR code holds (2953 bytes): a longer text cannot
// have come from one.
inline constexpr size_t kMaxWifiQrTextBytes = 4096;

// The text for a profile without 802.1X (whose credentials the format does
// not carry); nothing, with the reason, for one with it.
std::optional<std::string> WifiQrText(const Profile& profile, std::string& why);

// The network a QR text describes, for MapForeignNetwork: T:WPA becomes
// WPA2-PSK, T:WEP a WEP key in hex when it is 10 or 26 hex digits (else its
// characters), anything else an open network. Nothing, with the reason, when
// the text is not a Wi-Fi QR text.
std::optional<ForeignNetwork> ReadWifiQrText(std::string_view text, std::string& why);
