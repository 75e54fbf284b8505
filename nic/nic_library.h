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

// The library's control exports the program uses beside the WLAN_ functions
// (raduru_control.h tells what each does), with what a library without the
// export answers: a library without them still runs the program, only
// telling less.
#define RADURU_PROGRAM_CONTROLS(X)                                                        \
  X(int, GetConnectionOutcome, (RaduruConnectionOutcome * outcome), (outcome), 0)         \
  X(int, ProfileNeedsKey, (const char* name), (name), 0)                                  \
  X(int, GetProfileNeedingKey, (const char* name, const uint8_t** blob), (name, blob), 0) \
  X(int, KeyringState, (), (), RADURU_KEYRING_ABSENT)                                     \
  X(int, ProfilesWithSecretsInFile, (), (), -1)                                           \
  X(int, ProfileSecretPlace, (), (), -1)                                                  \
  X(int, MoveProfileSecrets, (int toKeyring, char* error, uint32_t errorSize),            \
    (toKeyring, error, errorSize), -1)                                                    \
  X(int, GetProfileStoreStamp, (uint64_t * stamp), (stamp), 0)                            \
  X(int, KeyringWaits, (int on), (on), 0)

// The answer of a control export the library does not have.
template <int kAnswer>
struct WithoutControlExport {
  template <typename... Arguments>
  static int Answer(Arguments&&... /*arguments*/) {
    return kAnswer;
  }
};

class NicLibrary {
 public:
  virtual ~NicLibrary() = default;

#define NIC_LIBRARY_METHOD(result, name, parameters, arguments) virtual result name parameters = 0;
  WLAN_PROGRAM_FUNCTIONS(NIC_LIBRARY_METHOD)
#undef NIC_LIBRARY_METHOD

#define NIC_LIBRARY_CONTROL(result, name, parameters, arguments, answer) \
  virtual result name parameters { return WithoutControlExport<(answer)>::Answer arguments; }
  RADURU_PROGRAM_CONTROLS(NIC_LIBRARY_CONTROL)
#undef NIC_LIBRARY_CONTROL
};

// Loads the adapter library from `path` (dlopen). On failure returns null and
// puts the reason in `error`.
std::unique_ptr<NicLibrary> LoadNicLibrary(const std::string& path, std::string* error);

// The adapter library's file name, looked for in the program's own folder.
inline constexpr const char* kNicLibraryFileName = "libraduru.so";
