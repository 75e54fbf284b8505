// The WLAN_ exports: each takes the library's lock and forwards to the one
// library object.
#include "nic/wlan_api.h"
#include "raduru/library_instance.h"

using raduru::LockedLibrary;

extern "C" {

WLAN_EXPORT int WLAN_GetNICCount(void) { return LockedLibrary()->GetNICCount(); }

WLAN_EXPORT int WLAN_GetNICInfo(int index, NicInfo* info) {
  return LockedLibrary()->GetNICInfo(index, info);
}

WLAN_EXPORT int WLAN_SetSelectedNIC(const char* name, const ProfileFieldDesc* table,
                                    const char* keyPath, int /*a*/, int /*b*/) {
  return LockedLibrary()->SetSelectedNIC(name, table, keyPath);
}

WLAN_EXPORT int WLAN_IsCurNICActive(void) { return LockedLibrary()->IsCurNICActive(); }

WLAN_EXPORT int WLAN_ReloadNIC(void) { return LockedLibrary()->ReloadNIC(); }

WLAN_EXPORT int WLAN_MacOIDRequest(uint32_t oid, void* buffer, uint32_t length, uint32_t* bytes,
                                   int query, uint32_t* status) {
  return LockedLibrary()->MacOIDRequest(oid, buffer, length, bytes, query, status);
}

WLAN_EXPORT int WLAN_GetWZCStatus(void) { return LockedLibrary()->GetWZCStatus(); }

WLAN_EXPORT void WLAN_EnableWZCService(int enable) { LockedLibrary()->EnableWZCService(enable); }

// The same switch as WLAN_EnableWZCService, for callers that use this name.
WLAN_EXPORT int WLAN_EnableZeroConfiguration(int enable) {
  LockedLibrary()->EnableWZCService(enable);
  return 1;
}

WLAN_EXPORT int WLAN_GetWPASuppStatus(void) { return LockedLibrary()->GetWPASuppStatus(); }

WLAN_EXPORT int WLAN_CreateSupplicant(void) { return LockedLibrary()->CreateSupplicant(); }

WLAN_EXPORT int WLAN_ReleaseSupplicant(void) { return LockedLibrary()->ReleaseSupplicant(); }

WLAN_EXPORT int WLAN_SupplicantEnd(void) { return LockedLibrary()->SupplicantEnd(); }

WLAN_EXPORT int WLAN_ConfigSupplicant(const void* config) {
  return LockedLibrary()->ConfigSupplicant(config);
}

WLAN_EXPORT void WLAN_SetSupplicantLog(const char* path, int /*flag*/) {
  LockedLibrary()->SetSupplicantLog(path);
}

WLAN_EXPORT int WLAN_ApplyIPSetting(const void* settings) {
  return LockedLibrary()->ApplyIPSetting(settings);
}

WLAN_EXPORT int WLAN_GetIPInfo(void* settings) { return LockedLibrary()->GetIPInfo(settings); }

WLAN_EXPORT void WLAN_WriteLog(const char* line) { LockedLibrary()->WriteLog(line); }

WLAN_EXPORT int WLAN_GetProfileNameList(char* buffer, int* count) {
  return LockedLibrary()->GetProfileNameList(buffer, count);
}

WLAN_EXPORT int WLAN_GetProfile(const char* name, const uint8_t** blob) {
  return LockedLibrary()->GetProfile(name, blob);
}

WLAN_EXPORT int WLAN_GetLastAppliedProfile(const uint8_t** blob) {
  return LockedLibrary()->GetLastAppliedProfile(blob);
}

WLAN_EXPORT int WLAN_SaveProfile(const uint8_t* blob, int a, int b) {
  return LockedLibrary()->SaveProfile(blob, a, b);
}

WLAN_EXPORT int WLAN_RemoveProfile(const char* name) {
  return LockedLibrary()->RemoveProfile(name);
}

}  // extern "C"
