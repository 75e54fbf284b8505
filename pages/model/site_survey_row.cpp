#include "pages/model/site_survey_row.h"

#include <algorithm>
#include <cstdio>

#include "model/frequency.h"
#include "model/information_elements.h"
#include "nic/ndis.h"
#include "platform/bytes.h"
#include "resources/string_table.h"

namespace {

// Above the fastest 802.11b rate the network offers OFDM rates.
constexpr int kFastest11bRateMbps = 22;
constexpr int32_t kExcellentRssi = -65;
constexpr int32_t kGoodRssi = -75;

std::string SsidText(const BssEntry& entry) {
  // Every byte of the name, a zero byte included: the lists show it escaped.
  const size_t length = std::min<size_t>(entry.ssidLength, entry.ssid.size());
  return std::string(reinterpret_cast<const char*>(entry.ssid.data()), length);
}

std::string BssidText(const BssEntry& entry) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", entry.bssid[0], entry.bssid[1],
                entry.bssid[2], entry.bssid[3], entry.bssid[4], entry.bssid[5]);
  return text;
}

std::string Word(int id) { return std::string(LoadResourceString(id)); }

bool IsInfrastructure(const BssEntry& entry) {
  return entry.infrastructureMode == ndis::Ndis802_11Infrastructure;
}

}  // namespace

int HighestRateMbps(const BssEntry& entry) {
  int highest = 0;
  for (uint8_t rate : entry.supportedRates) {
    const int value = rate & 0x7F;
    if (value == 0) break;
    highest = std::max(highest, value / 2);
  }
  return highest;
}

std::string EncryptionWord(const BssEntry& entry, bool extendedScanEntries) {
  if (entry.privacy == 0) return Word(strings::kEncryptionNone);
  if (!extendedScanEntries || entry.wpaVersion == 0) return Word(strings::kEncryptionWep);
  // The word list predates WPA3; a network that takes SAE only, or an open
  // one that encrypts (OWE), is named as such, never by its privacy bit.
  if (entry.keyMgmt == kKeyMgmtSae) return Word(strings::kEncryptionWpa3Sae);
  if (entry.keyMgmt == kKeyMgmtOwe) return Word(strings::kEncryptionOwe);
  const bool eap = (entry.keyMgmt & kKeyMgmt8021X) != 0;
  if (entry.wpaVersion == 1)
    return Word(eap ? strings::kEncryptionWpa : strings::kEncryptionWpaPsk);
  return Word(eap ? strings::kEncryptionWpa2 : strings::kEncryptionWpa2Psk);
}

std::string SignalWord(const BssEntry& entry) {
  // An ad hoc peer's signal is not rated.
  if (!IsInfrastructure(entry) || entry.rssi >= kExcellentRssi) return Word(strings::kExcellent);
  if (entry.rssi >= kGoodRssi) return Word(strings::kGood);
  return Word(strings::kFair);
}

bool ProfileCanHoldSsid(const std::string& ssid) { return ssid.find('\0') == std::string::npos; }

SiteSurveyRow BuildSiteSurveyRow(const BssEntry& entry, bool extendedScanEntries) {
  SiteSurveyRow row;
  row.ssid = SsidText(entry);
  row.bssid = BssidText(entry);
  const char* band = ChannelSignalOf(entry).dsss ? "B" : "G";
  row.channel =
      std::to_string(FrequencyToChannel(entry.configuration.dsConfig)) + " (" + band + ")";
  row.encryption = EncryptionWord(entry, extendedScanEntries);
  row.networkType = Word(IsInfrastructure(entry) ? strings::kInfrastructure : strings::kAdHoc);
  row.signal = SignalWord(entry);
  row.image = IsInfrastructure(entry) ? 1 : 0;
  return row;
}

ChannelSignal ChannelSignalOf(const BssEntry& entry) {
  return {entry.configuration.dsConfig, entry.rssi, HighestRateMbps(entry) <= kFastest11bRateMbps};
}
