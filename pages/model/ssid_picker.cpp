/*
 * Builds the SSID picker's rows from scan entries by reusing the Site Survey words, and picks
 * which SSID OK returns.
 */
#include "pages/model/ssid_picker.h"

#include "pages/model/site_survey_row.h"

SsidPickerRow MakeSsidPickerRow(const BssEntry& entry) {
  const SiteSurveyRow words = BuildSiteSurveyRow(entry, false);
  SsidPickerRow row;
  row.ssid = words.ssid;
  row.bssid = words.bssid;
  row.networkType = words.networkType;
  // Encryption shows only the privacy bit, which is why the rows are built without extended
  // entries.
  row.encryption = entry.privacy != 0 ? "On" : "Off";
  row.image = words.image;
  return row;
}

std::string ChosenSsid(const std::vector<SsidPickerRow>& rows, int selectedRow,
                       const std::string& handedIn) {
  // Any index out of range, such as -1 for no selection, returns the SSID handed in.
  if (selectedRow < 0 || selectedRow >= static_cast<int>(rows.size())) return handedIn;
  return rows[static_cast<size_t>(selectedRow)].ssid;
}
