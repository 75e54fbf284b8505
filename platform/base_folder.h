// The one folder all state lives under (registry files, logs, the virtual
// card's store). WLANUTIL_HOME moves it, so tests and second users never
// share state by accident.
#pragma once

#include <string>

inline constexpr const char* kBaseFolderVariable = "WLANUTIL_HOME";

// $WLANUTIL_HOME, else $XDG_CONFIG_HOME/wlanutility, else ~/.config/wlanutility.
std::string BaseFolder();

// The variable's value, or `fallback` when it is unset or empty.
std::string EnvironmentOr(const char* variable, std::string fallback);

// Where desktop programs keep their configuration: $XDG_CONFIG_HOME, else
// ~/.config (/tmp/.config without a home).
std::string DesktopConfigFolder();

// Creates `path` and its parents with mode 0700; true when it exists afterwards.
bool EnsurePrivateFolder(const std::string& path);
