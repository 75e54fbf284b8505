/*
 * Keeps each id's text in one constant array searched in a straight line from its start;
 * FormatResourceString loads a text and puts its argument in place of the first "%s". Every text
 * is a string literal, so each view returned lives as long as the program.
 */
#include "resources/string_table.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Order does not matter for lookup; were an id listed twice, the first entry would win.
constexpr std::pair<int, std::string_view> kStrings[] = {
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
    {strings::kSiteSurveyColumns, "SSID,80;BSSID,80;CH,80;Encryption,80;Network Type,80;Signal,80"},
    {strings::kEncryptionNone, "None"},
    {strings::kEncryptionWep, "WEP"},
    {strings::kEncryptionWpa, "WPA"},
    {strings::kEncryptionWpaPsk, "WPA-PSK"},
    {strings::kEncryptionWpa2, "WPA2"},
    {strings::kEncryptionWpa2Psk, "WPA2-PSK"},
    {strings::kInfrastructure, "Infrastructure"},
    {strings::kAdHoc, "Ad Hoc"},
    {strings::kProfileColumns, "Profile Name\nSSID\nNetwork Type\nEncryption"},
    {strings::kPrivacyOn, "On"},
    {strings::kPrivacyOff, "Off"},
    {strings::kNoInfrastructureProfile, "No Infrastructure profile exist."},
    {strings::kNoAdhocProfile, "No Adhoc profile exist."},
    {strings::kDeleteProfileQuestion, "Are you sure to delete this profile"},
    {strings::kApplyActiveListQuestion, "Do you want to apply change to active profile list?"},
    {strings::kProfileNotSaved, "The profile could not be saved."},
    {strings::kProfileNotRemoved, "The profile could not be deleted."},
    {strings::kActiveListNotSaved, "The active profile list could not be saved."},
    {strings::kEncryptionWpa3Sae, "WPA3-SAE"},
    {strings::kEncryptionOwe, "OWE"},
};

}  // namespace

std::string_view LoadResourceString(int id) {
  const auto found = std::find_if(std::begin(kStrings), std::end(kStrings),
                                  [id](const auto& entry) { return entry.first == id; });
  // An id not in the table gives an empty view, which FormatResourceString turns into an empty
  // string.
  return found == std::end(kStrings) ? std::string_view() : found->second;
}

std::string FormatResourceString(int id, std::string_view argument) {
  std::string text(LoadResourceString(id));
  // Only the first "%s" is replaced and the argument is not searched again. Example: kSignalFormat
  // with "Good" gives "Signal Good"; a text without "%s" comes back unchanged.
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, argument);
  return text;
}
