// The adapter library as the rest of the program sees it: one method per WLAN_
// export. The real binding loads the shared library; tests substitute a double.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "nic/wlan_api.h"
#include "raduru/raduru_control.h"

static_assert(sizeof(NicInfo) == WLAN_NICINFO_SIZE);
static_assert(sizeof(ProfileFieldDesc) == 40);

class NicLibrary {
 public:
  virtual ~NicLibrary() = default;

#define NIC_LIBRARY_METHOD(result, name, parameters, arguments) virtual result name parameters = 0;
  WLAN_PROGRAM_FUNCTIONS(NIC_LIBRARY_METHOD)
#undef NIC_LIBRARY_METHOD

  // From the library's control interface, beside the WLAN_ functions: the
  // selected adapter's last connection attempt. 0 when the library keeps
  // none (or has no such export).
  virtual int GetConnectionOutcome(RaduruConnectionOutcome* /*outcome*/) { return 0; }
};

// Loads the adapter library from `path` (dlopen). On failure returns null and
// puts the reason in `error`.
std::unique_ptr<NicLibrary> LoadNicLibrary(const std::string& path, std::string* error);

// The adapter library's file name, looked for in the program's own folder.
inline constexpr const char* kNicLibraryFileName = "libraduru.so";
