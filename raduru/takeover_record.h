// The note left while NetworkManager's Autoconnect is off for us: which
// device, for which process of which boot. Kept in $XDG_RUNTIME_DIR (gone at
// logout and reboot), readable by its owner only, so that whoever finds it
// after our process died can hand the device back. Nothing that chooses a
// bus, a program or a path is ever taken from it: the reader names the bus.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "nic/wlan_api.h"

namespace raduru {

struct TakeoverRecord {
  std::string interfaceName;
  int64_t pid = 0;     // the process that switched Autoconnect off
  std::string bootId;  // the boot it did so in

  bool operator==(const TakeoverRecord&) const = default;
};

// $XDG_RUNTIME_DIR/raduru, created 0700; empty, with `fault` saying why when
// there is one, when there is no runtime folder or the folder found there is
// not this user's alone (a link, someone else's, open to others).
WLAN_EXPORT std::string TakeoverFolder(std::string& fault);
// The record's file for an interface in `folder`.
WLAN_EXPORT std::string TakeoverPath(const std::string& folder, const std::string& interfaceName);

WLAN_EXPORT bool WriteTakeoverRecord(const std::string& path, const TakeoverRecord& record);
// Nothing, with `fault` naming the file and the place, for a file that is
// missing, too large or not a record, or that is not this user's private
// file (a link, a pipe, someone else's, open to others) in a private folder.
WLAN_EXPORT std::optional<TakeoverRecord> ReadTakeoverRecord(const std::string& path,
                                                             std::string& fault);

// This boot's id (the kernel's random boot id); empty when unknown.
WLAN_EXPORT std::string CurrentBootId();

// Hands back each device whose record in `folder` outlived its process (the
// process is gone, or the record is from another boot) through `restore`, and
// deletes the record once `restore` succeeded. A record of this user's that
// cannot be read is deleted, one planted in a record's place is left alone;
// either is said through `log`. A record of a live process stays.
WLAN_EXPORT void RestoreLeftoverTakeovers(const std::string& folder,
                                          const std::function<bool(const TakeoverRecord&)>& restore,
                                          const std::function<void(const std::string&)>& log);

}  // namespace raduru
