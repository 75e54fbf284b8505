// Start at log-on. Values under HKEY_LOCAL_MACHINE's Run key are kept as XDG
// autostart entries too (one "<value name>.desktop" each), so a program
// registered there starts on Linux desktops. A program that writes the Run key
// calls MirrorRunKeyToAutostart once at start-up; the registry store then calls
// MirrorRunValue after every committed change to that key, whoever the writer.
#pragma once

#include <string>
#include <string_view>

struct RegistryValue;

inline constexpr std::string_view kRunKeyPath = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// $WLANUTIL_HOME/autostart when the base folder has been moved (tests and
// sandboxes then never touch the real desktop), else $XDG_CONFIG_HOME/autostart,
// else ~/.config/autostart.
std::string AutostartFolder();

// The entry file for a value, or "" for the unnamed value, which has no name
// to file an entry under. Bytes that are unsafe in a file name are escaped as
// %XX, so a name can never reach outside the folder.
std::string AutostartEntryPath(std::string_view valueName);

// value null (deleted) or not a non-empty string: removes the entry; otherwise
// writes it atomically with Exec= the value's text. Files this program did not
// write are left alone. False when the entry could not be brought in line.
bool MirrorRunValue(std::string_view valueName, const RegistryValue* value);

// Registers MirrorRunValue as the observer of HKEY_LOCAL_MACHINE's Run key,
// once however often it is called.
void MirrorRunKeyToAutostart();
