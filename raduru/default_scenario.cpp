// The world the card lives in when no scenario file is given. It goes
// through the same parser as a file, so it is validated like one.
#include "raduru/scenario.h"

namespace raduru {

// Builds the text once, on the first call, as a function-local static, and hands back a reference
// to it, so the reference stays valid for the rest of the program and later calls build nothing.
const std::string& DefaultScenarioText() {
  // A raw string with the json delimiter lets the JSON keep its own quotes and backslashes. The
  // doubled backslashes in driverKey therefore reach the parser as JSON escapes, each of which
  // becomes one backslash. The networks cover open, WEP with open and with shared authentication,
  // WPA with TKIP, RSN with CCMP using a passphrase and 802.1X, ad hoc, a hidden name, and a 5 GHz
  // channel.
  static const std::string text = R"json({
  "description": "One a/b/g card and a network for every security method the utility configures.",
  "adapters": [
    {
      "kind": 6,
      "displayName": "Virtual 802.11a/b/g Wireless LAN Card",
      "adapterName": "{5A1C3E70-2B94-4D6F-8E21-7C0B9D4A6F13}",
      "driverKey": "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007",
      "driverVersion": "3.1.0.12",
      "driverDate": "6-14-2005",
      "mac": "02:4A:56:00:10:01",
      "region": 16,
      "channelReport": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 255,
                        36, 40, 44, 48, 52, 56, 60, 64, 149, 153, 157, 161],
      "allChannels": 0,
      "supportedRates": [130, 132, 139, 150, 12, 18, 24, 36, 48, 72, 96, 108],
      "wpa2": true,
      "networkTypes": [1, 3, 2],
      "networkTypeInUse": 3,
      "extendedScanEntries": true,
      "sensitivityDbm": -90
    }
  ],
  "networks": [
    {
      "bssid": "00:1A:2B:00:00:01", "ssid": "Lobby", "channel": 1, "signalDbm": -48
    },
    {
      "bssid": "00:1A:2B:00:00:02", "ssid": "Office-WEP64", "channel": 6, "signalDbm": -55,
      "wep": {"key": "1A2B3C4D5E", "authentication": "open"}
    },
    {
      "bssid": "00:1A:2B:00:00:03", "ssid": "Lab-WEP128", "channel": 11, "signalDbm": -63,
      "wep": {"key": "0102030405060708090A0B0C0D", "authentication": "shared"}
    },
    {
      "bssid": "00:1A:2B:00:00:04", "ssid": "Home-WPA", "channel": 3, "signalDbm": -58,
      "wpa": {"group": "tkip", "pairwise": ["tkip"], "keyManagement": ["psk"]},
      "psk": "correct horse battery"
    },
    {
      "bssid": "00:1A:2B:00:00:05", "ssid": "Home-WPA2", "channel": 9, "signalDbm": -52,
      "rsn": {"group": "ccmp", "pairwise": ["ccmp"], "keyManagement": ["psk"]},
      "psk": "staple-battery-2005"
    },
    {
      "bssid": "00:1A:2B:00:00:06", "ssid": "Corp-8021X", "channel": 6, "signalDbm": -66,
      "rsn": {"group": "ccmp", "pairwise": ["ccmp"], "keyManagement": ["802.1x"]},
      "eapAccounts": [
        {"user": "alice", "password": "wonderland"},
        {"certificate": "3C1F0E8A9B7D6C5E4F3A2B1C0D9E8F7A6B5C4D3E"}
      ]
    },
    {
      "bssid": "02:1A:2B:00:00:07", "ssid": "Picnic", "channel": 10, "signalDbm": -71,
      "mode": "adhoc", "rates": [130, 132, 139, 150]
    },
    {
      "bssid": "00:1A:2B:00:00:08", "ssid": "Backroom", "hidden": true, "channel": 4,
      "signalDbm": -60
    },
    {
      "bssid": "00:1A:2B:00:00:09", "ssid": "Roof-5GHz", "channel": 36, "signalDbm": -64,
      "rsn": {"group": "ccmp", "pairwise": ["ccmp"], "keyManagement": ["psk"]},
      "psk": "five gigahertz sky"
    }
  ]
})json";
  // Callers share this one string; binding the result to a reference avoids a copy.
  return text;
}

}  // namespace raduru
