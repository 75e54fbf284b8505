// The Site Survey list's words for one scanned network, in column order:
// SSID, BSSID, CH, Encryption, Network Type, Signal.
#pragma once

#include <cstdint>
#include <string>

#include "model/channel_occupancy.h"
#include "nic/adapter_records.h"

struct SiteSurveyRow {
  std::string ssid;
  std::string bssid;        // "XX-XX-XX-XX-XX-XX"
  std::string channel;      // "%d (G)" or "%d (B)"
  std::string encryption;   // None, WEP, WPA, WPA-PSK, WPA2, WPA2-PSK
  std::string networkType;  // Infrastructure, Ad Hoc
  std::string signal;       // Excellent, Good, Fair
  int image = 0;            // 1 infrastructure, 0 any other mode
};

// `extendedScanEntries` is the static properties' flag: without extended
// records there is no WPA information, so any privacy shows as WEP.
SiteSurveyRow BuildSiteSurveyRow(const BssEntry& entry, bool extendedScanEntries);

// A profile keeps its SSID as text ended by a zero byte: a name holding one
// would be cut there, and name another network.
bool ProfileCanHoldSsid(const std::string& ssid);

// Highest supported rate in Mbit/s: rates in 500 kb/s units, basic bit
// cleared, up to the first zero.
int HighestRateMbps(const BssEntry& entry);
std::string EncryptionWord(const BssEntry& entry, bool extendedScanEntries);
std::string SignalWord(const BssEntry& entry);

// What the channel occupancy needs of a scanned network: its frequency, its
// signal, and whether it is 802.11b only (the list's "(B)").
ChannelSignal ChannelSignalOf(const BssEntry& entry);
