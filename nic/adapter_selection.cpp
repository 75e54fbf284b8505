/*
 * Builds the adapter list's entry text from the driver key's number and the display name, and the
 * registry path of an adapter's settings. It then selects the adapter in the NIC manager, handing
 * over that path, the supplicant log and the default supplicant mode.
 */
#include "nic/adapter_selection.h"

#include "platform/bytes.h"

int DriverKeyNumber(std::string_view driverKey) {
  // Only the last four characters are read, or the whole key when it is shorter. Example: a key
  // ending "0012" gives 12; "12ab" stops at 'a' and gives 12; "ab12" gives 0.
  const std::string_view tail = driverKey.substr(driverKey.size() > 4 ? driverKey.size() - 4 : 0);
  int number = 0;
  for (char c : tail) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::string AdapterEntryText(const NicInfo& info) {
  return "[" + std::to_string(DriverKeyNumber(FromFixed(info.DriverKey))) + "] " +
         FromFixed(info.DisplayName);
}

std::string AdapterSettingsKeyPath(std::string_view applicationName, std::string_view adapterName) {
  return "\\Software\\" + std::string(kDefaultSettingsCompany) + "\\" +
         std::string(applicationName) + "\\" + std::string(adapterName);
}

int SelectAdapterInManager(CUINICManager& manager, const NicInfo& info,
                           std::string_view applicationName, const std::string& supplicantLog) {
  const std::string adapterName = FromFixed(info.AdapterName);
  const int result = manager.SetSelectedNIC(adapterName, static_cast<int32_t>(info.AdapterKind),
                                            AdapterSettingsKeyPath(applicationName, adapterName), 0,
                                            kSupplicantModeDefault);
  // The log and the mode go to the manager after SetSelectedNIC, and the selection's result is
  // returned whatever these two calls do.
  manager.SetSupplicantLog(supplicantLog, 0);
  manager.SetSupplicantMode(kSupplicantModeDefault);
  return result;
}
