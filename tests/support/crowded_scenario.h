// A crowded air for benchmarks and pictures: `count` networks spread over
// channels 1 to 11 with signals from -40 to -84 dBm, a third each open,
// WPA2-PSK and WEP, every other one 802.11b only.
#pragma once

#include <cstdio>
#include <string>

inline std::string CrowdedScenarioText(int count) {
  std::string networks;
  for (int i = 0; i < count; ++i) {
    char network[512];
    const char* security =
        i % 3 == 0 ? ""
        : i % 3 == 1
            ? R"(, "rsn": {"group": "ccmp", "pairwise": ["ccmp"], "keyManagement": ["psk"]}, "psk": "staple-battery-2005")"
            : R"(, "wep": {"key": "1A2B3C4D5E"})";
    std::snprintf(network, sizeof network,
                  R"(%s{"bssid": "00:1A:2B:3C:%02X:%02X", "ssid": "Network %d", "channel": %d,)"
                  R"( "signalDbm": %d%s%s})",
                  i == 0 ? "" : ",", i >> 8, i & 0xFF, i * 7919 % count, 1 + i % 11, -40 - i % 45,
                  i % 2 == 0 ? R"(, "rates": [130, 132, 139, 150])" : "", security);
    networks += network;
  }
  return R"({"adapters": [{"kind": 6, "adapterName": "{5A1C3E70-2B94-4D6F-8E21-7C0B9D4A6F13}",
             "displayName": "Virtual Card", "driverKey": "SYSTEM\\Class\\0007",
             "mac": "02:4A:56:00:10:01"}], "networks": [)" +
         networks + "]}";
}
