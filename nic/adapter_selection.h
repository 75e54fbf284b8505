// How the main window names and selects adapters: the adapter list's entry
// text and the registry path of the adapter's settings that the library
// receives when the adapter is selected.
#pragma once

#include <string>
#include <string_view>

#include "nic/nic_library.h"
#include "nic/nic_manager.h"
#include "platform/settings_store.h"

// Name of the supplicant log in the program's folder.
inline constexpr const char* kSupplicantLogName = "SuppLog.txt";

// The number the last four characters of the driver key (the whole key when
// shorter) spell: their leading decimal digits, 0 when there are none.
int DriverKeyNumber(std::string_view driverKey);

// "[%d] %s": the driver key's number and the display name.
std::string AdapterEntryText(const NicInfo& info);

// "\Software\<settings company>\<application name>\<adapter name>".
std::string AdapterSettingsKeyPath(std::string_view applicationName, std::string_view adapterName);

// The manager's part of selecting an adapter: the library learns the
// adapter, its settings path and the supplicant log, and ApplyConnection
// gets the main window's supplicant mode. The result of SetSelectedNIC.
int SelectAdapterInManager(CUINICManager& manager, const NicInfo& info,
                           std::string_view applicationName, const std::string& supplicantLog);
