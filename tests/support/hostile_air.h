// A hostile air for tests: networks named with shell syntax, terminal
// escapes, markup, a C1 control, bytes that are not UTF-8 and the longest
// name an SSID holds, as a virtual card's scenario.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// Each name that runs a command when a shell evaluates it leaves a file
// named `ran*` in the shell's working folder.
inline const std::vector<std::string>& HostileNetworkNames() {
  static const std::vector<std::string> names = {
      "$(touch ran1)",
      "`touch ran2`",
      "'; touch ran3 #",
      "\x1b]0;title\x07\x1b[31mRed",
      "<b>bold</b><img src=x>",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345",  // 32 bytes, the most an SSID holds
      "a\nb *;'\"\\",
      "\xc2\x9b"
      "31mC1",                 // a C1 control character in UTF-8
      "\xff\xfe\x80not-utf8",  // not UTF-8 at all
      "*",
  };
  return names;
}

// Lower-case hex digits of `bytes`, as a scenario's ssidHex takes them.
inline std::string HexDigits(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char byte : bytes) {
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
  }
  return out;
}

// One open network for each hostile name, on one card.
inline std::string HostileAirScenario() {
  nlohmann::json networks = nlohmann::json::array();
  int index = 0;
  for (const std::string& name : HostileNetworkNames()) {
    ++index;
    networks.push_back({{"bssid", "00:1A:2B:3C:00:" + HexDigits(std::string(1, char(index)))},
                        {"ssidHex", HexDigits(name)},
                        {"channel", 1 + index % 11},
                        {"signalDbm", -40 - index}});
  }
  return nlohmann::json{{"adapters",
                         {{{"kind", 6},
                           {"adapterName", "{5A1C3E70-2B94-4D6F-8E21-7C0B9D4A6F13}"},
                           {"displayName", "Virtual 802.11a/b/g Wireless LAN Card"},
                           {"driverKey", "SYSTEM\\Class\\0007"},
                           {"mac", "02:4A:56:00:10:01"}}}},
                        {"networks", networks}}
      .dump();
}
