// The adapter library as the rest of the program sees it: one method per WLAN_
// export. The real binding loads the shared library; tests substitute a double.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "nic/wlan_api.h"

static_assert(sizeof(NicInfo) == WLAN_NICINFO_SIZE);
static_assert(sizeof(ProfileFieldDesc) == 40);

class NicLibrary {
 public:
  virtual ~NicLibrary() = default;

  virtual int GetNICCount() = 0;
  virtual int GetNICInfo(int index, NicInfo* info) = 0;
  virtual int SetSelectedNIC(const char* name, const ProfileFieldDesc* table, const char* keyPath,
                             int a, int b) = 0;
  virtual int IsCurNICActive() = 0;
  virtual int ReloadNIC() = 0;
  virtual int MacOIDRequest(uint32_t oid, void* buffer, uint32_t length, uint32_t* bytes, int query,
                            uint32_t* status) = 0;
  virtual int GetWZCStatus() = 0;
  virtual void EnableWZCService(int enable) = 0;
  virtual int GetWPASuppStatus() = 0;
  virtual int CreateSupplicant() = 0;
  virtual int ReleaseSupplicant() = 0;
  virtual int SupplicantEnd() = 0;
  virtual int ConfigSupplicant(const void* config) = 0;
  virtual void SetSupplicantLog(const char* path, int flag) = 0;
  virtual int ApplyIPSetting(const void* settings) = 0;
  virtual void WriteLog(const char* line) = 0;
  virtual int GetProfileNameList(char* buffer, int* count) = 0;
  virtual int GetProfile(const char* name, const uint8_t** blob) = 0;
  virtual int GetLastAppliedProfile(const uint8_t** blob) = 0;
  virtual int SaveProfile(const uint8_t* blob, int a, int b) = 0;
  virtual int RemoveProfile(const char* name) = 0;
};

// Loads the adapter library from `path` (dlopen). On failure returns null and
// puts the reason in `error`.
std::unique_ptr<NicLibrary> LoadNicLibrary(const std::string& path, std::string* error);

// The adapter library's file name, looked for in the program's own folder.
inline constexpr const char* kNicLibraryFileName = "libraduru.so";
