// The adapter library as the program's own code sees it, bound to the WLAN_
// functions this executable links: the program's adapter objects and NIC
// manager run over the real library without loading it by path.
#pragma once

#include "nic/nic_library.h"

class ExportedNicLibrary final : public NicLibrary {
 public:
  int GetNICCount() override { return WLAN_GetNICCount(); }
  int GetNICInfo(int index, NicInfo* info) override { return WLAN_GetNICInfo(index, info); }
  int SetSelectedNIC(const char* name, const ProfileFieldDesc* table, const char* keyPath, int a,
                     int b) override {
    return WLAN_SetSelectedNIC(name, table, keyPath, a, b);
  }
  int IsCurNICActive() override { return WLAN_IsCurNICActive(); }
  int ReloadNIC() override { return WLAN_ReloadNIC(); }
  int MacOIDRequest(uint32_t oid, void* buffer, uint32_t length, uint32_t* bytes, int query,
                    uint32_t* status) override {
    return WLAN_MacOIDRequest(oid, buffer, length, bytes, query, status);
  }
  int GetWZCStatus() override { return WLAN_GetWZCStatus(); }
  void EnableWZCService(int enable) override { WLAN_EnableWZCService(enable); }
  int GetWPASuppStatus() override { return WLAN_GetWPASuppStatus(); }
  int CreateSupplicant() override { return WLAN_CreateSupplicant(); }
  int ReleaseSupplicant() override { return WLAN_ReleaseSupplicant(); }
  int SupplicantEnd() override { return WLAN_SupplicantEnd(); }
  int ConfigSupplicant(const void* config) override { return WLAN_ConfigSupplicant(config); }
  void SetSupplicantLog(const char* path, int flag) override { WLAN_SetSupplicantLog(path, flag); }
  int ApplyIPSetting(const void* settings) override { return WLAN_ApplyIPSetting(settings); }
  void WriteLog(const char* line) override { WLAN_WriteLog(line); }
  int GetProfileNameList(char* buffer, int* count) override {
    return WLAN_GetProfileNameList(buffer, count);
  }
  int GetProfile(const char* name, const uint8_t** blob) override {
    return WLAN_GetProfile(name, blob);
  }
  int GetLastAppliedProfile(const uint8_t** blob) override {
    return WLAN_GetLastAppliedProfile(blob);
  }
  int SaveProfile(const uint8_t* blob, int a, int b) override {
    return WLAN_SaveProfile(blob, a, b);
  }
  int RemoveProfile(const char* name) override { return WLAN_RemoveProfile(name); }
};
