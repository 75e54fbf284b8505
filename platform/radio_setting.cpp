/*
 * Opens or creates the selected adapter's driver key first on every OS class, then picks where the
 * value goes: the 9x branch writes only into an already existing parameter key's unnamed value,
 * and every other listed class writes "Radio" straight into the driver key.
 */
#include "platform/radio_setting.h"

#include "platform/os_version.h"
#include "platform/registry_key.h"

bool StoreRadioSetting(SelectedAdapterSource& adapter, int32_t value) {
  const std::optional<std::string> driverKey = adapter.SelectedDriverKey();
  // An empty key would resolve to the root itself and put "Radio" there.
  if (!driverKey || driverKey->empty()) return true;

  const OsVersionClass version = GetOsVersionClass();
  // SetDwordAsText(1) makes WriteDword store decimal text, so 1 becomes the string "1"; only NT
  // 4.0 gets a binary DWORD.
  const uint32_t numbersAsText = version == OS_WINNT4 ? 0 : 1;
  CRegistryKey driver;
  driver.SetRoot(HKEY_LOCAL_MACHINE);
  driver.SetDwordAsText(numbersAsText);
  if (!driver.OpenOrCreateKey(*driverKey, true)) return false;

  const auto number = static_cast<uint32_t>(value);
  switch (version) {
    case OS_WIN98:
    case OS_WINME: {
      CRegistryKey parameter;
      parameter.SetRoot(HKEY_LOCAL_MACHINE);
      parameter.SetDwordAsText(numbersAsText);
      // The leading backslash opens this path from the root, not below the driver key; with create
      // false, a missing parameter key answers true.
      if (parameter.OpenOrCreateKey("\\" + *driverKey + kDriverParameterKeySuffix + kRadioValueName,
                                    false) &&
          parameter.ValueExists(""))
        return parameter.WriteDword("", number);
      return true;
    }
    case OS_UNKNOWN:
    case OS_WIN2000:
    case OS_WINXP:
    case OS_WINNT4:
      return driver.WriteDword(kRadioValueName, number);
  }
  // Reached only for a version class the switch does not list.
  return false;
}
