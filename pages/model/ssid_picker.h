// The "Available SSID" dialog without its widgets: one row per network in the
// adapter's current scan list, and the SSID that OK hands back.
#pragma once

#include <string>
#include <vector>

#include "nic/adapter_records.h"

struct SsidPickerRow {
  std::string ssid;         // the SSID's bytes, as the network sent them
  std::string bssid;        // "XX-XX-XX-XX-XX-XX"
  std::string networkType;  // Infrastructure, Ad Hoc
  std::string encryption;   // On, Off
  int image = 0;            // 1 infrastructure, 0 any other mode
};

SsidPickerRow MakeSsidPickerRow(const BssEntry& entry);

// OK: the selected row's SSID, or the SSID handed in when no row is selected.
std::string ChosenSsid(const std::vector<SsidPickerRow>& rows, int selectedRow,
                       const std::string& handedIn);
