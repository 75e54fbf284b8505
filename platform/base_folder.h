// The one folder all state lives under (registry files, logs, the virtual
// card's store). WLANUTIL_HOME moves it, so tests and second users never
// share state by accident.
#pragma once

#include <string>

inline constexpr const char* kBaseFolderVariable = "WLANUTIL_HOME";

// $WLANUTIL_HOME, else $XDG_CONFIG_HOME/wlanutility, else ~/.config/wlanutility.
std::string BaseFolder();

// Creates `path` and its parents with mode 0700; true when it exists afterwards.
bool EnsurePrivateFolder(const std::string& path);
