#include <dlfcn.h>

#include "nic/nic_library.h"

namespace {

// Resolves every export at load time so a missing symbol is reported once,
// up front, instead of as a crash on first use.
class LoadedNicLibrary final : public NicLibrary {
 public:
  explicit LoadedNicLibrary(void* handle) : handle_(handle) {}
  ~LoadedNicLibrary() override { dlclose(handle_); }

  bool Resolve(std::string* error) {
    return Bind(getNICCount_, "WLAN_GetNICCount", error) &&
           Bind(getNICInfo_, "WLAN_GetNICInfo", error) &&
           Bind(setSelectedNIC_, "WLAN_SetSelectedNIC", error) &&
           Bind(isCurNICActive_, "WLAN_IsCurNICActive", error) &&
           Bind(reloadNIC_, "WLAN_ReloadNIC", error) &&
           Bind(macOIDRequest_, "WLAN_MacOIDRequest", error) &&
           Bind(getWZCStatus_, "WLAN_GetWZCStatus", error) &&
           Bind(enableWZCService_, "WLAN_EnableWZCService", error) &&
           Bind(getWPASuppStatus_, "WLAN_GetWPASuppStatus", error) &&
           Bind(createSupplicant_, "WLAN_CreateSupplicant", error) &&
           Bind(releaseSupplicant_, "WLAN_ReleaseSupplicant", error) &&
           Bind(supplicantEnd_, "WLAN_SupplicantEnd", error) &&
           Bind(configSupplicant_, "WLAN_ConfigSupplicant", error) &&
           Bind(setSupplicantLog_, "WLAN_SetSupplicantLog", error) &&
           Bind(applyIPSetting_, "WLAN_ApplyIPSetting", error) &&
           Bind(writeLog_, "WLAN_WriteLog", error) &&
           Bind(getProfileNameList_, "WLAN_GetProfileNameList", error) &&
           Bind(getProfile_, "WLAN_GetProfile", error) &&
           Bind(getLastAppliedProfile_, "WLAN_GetLastAppliedProfile", error) &&
           Bind(saveProfile_, "WLAN_SaveProfile", error) &&
           Bind(removeProfile_, "WLAN_RemoveProfile", error);
  }

  int GetNICCount() override { return getNICCount_(); }
  int GetNICInfo(int index, NicInfo* info) override { return getNICInfo_(index, info); }
  int SetSelectedNIC(const char* name, const ProfileFieldDesc* table, const char* keyPath, int a,
                     int b) override {
    return setSelectedNIC_(name, table, keyPath, a, b);
  }
  int IsCurNICActive() override { return isCurNICActive_(); }
  int ReloadNIC() override { return reloadNIC_(); }
  int MacOIDRequest(uint32_t oid, void* buffer, uint32_t length, uint32_t* bytes, int query,
                    uint32_t* status) override {
    return macOIDRequest_(oid, buffer, length, bytes, query, status);
  }
  int GetWZCStatus() override { return getWZCStatus_(); }
  void EnableWZCService(int enable) override { enableWZCService_(enable); }
  int GetWPASuppStatus() override { return getWPASuppStatus_(); }
  int CreateSupplicant() override { return createSupplicant_(); }
  int ReleaseSupplicant() override { return releaseSupplicant_(); }
  int SupplicantEnd() override { return supplicantEnd_(); }
  int ConfigSupplicant(const void* config) override { return configSupplicant_(config); }
  void SetSupplicantLog(const char* path, int flag) override { setSupplicantLog_(path, flag); }
  int ApplyIPSetting(const void* settings) override { return applyIPSetting_(settings); }
  void WriteLog(const char* line) override { writeLog_(line); }
  int GetProfileNameList(char* buffer, int* count) override {
    return getProfileNameList_(buffer, count);
  }
  int GetProfile(const char* name, const uint8_t** blob) override {
    return getProfile_(name, blob);
  }
  int GetLastAppliedProfile(const uint8_t** blob) override { return getLastAppliedProfile_(blob); }
  int SaveProfile(const uint8_t* blob, int a, int b) override { return saveProfile_(blob, a, b); }
  int RemoveProfile(const char* name) override { return removeProfile_(name); }

 private:
  template <typename Fn>
  bool Bind(Fn*& target, const char* symbol, std::string* error) {
    target = reinterpret_cast<Fn*>(dlsym(handle_, symbol));
    if (target == nullptr && error != nullptr) *error = std::string("missing export ") + symbol;
    return target != nullptr;
  }

  void* handle_;
  decltype(WLAN_GetNICCount)* getNICCount_ = nullptr;
  decltype(WLAN_GetNICInfo)* getNICInfo_ = nullptr;
  decltype(WLAN_SetSelectedNIC)* setSelectedNIC_ = nullptr;
  decltype(WLAN_IsCurNICActive)* isCurNICActive_ = nullptr;
  decltype(WLAN_ReloadNIC)* reloadNIC_ = nullptr;
  decltype(WLAN_MacOIDRequest)* macOIDRequest_ = nullptr;
  decltype(WLAN_GetWZCStatus)* getWZCStatus_ = nullptr;
  decltype(WLAN_EnableWZCService)* enableWZCService_ = nullptr;
  decltype(WLAN_GetWPASuppStatus)* getWPASuppStatus_ = nullptr;
  decltype(WLAN_CreateSupplicant)* createSupplicant_ = nullptr;
  decltype(WLAN_ReleaseSupplicant)* releaseSupplicant_ = nullptr;
  decltype(WLAN_SupplicantEnd)* supplicantEnd_ = nullptr;
  decltype(WLAN_ConfigSupplicant)* configSupplicant_ = nullptr;
  decltype(WLAN_SetSupplicantLog)* setSupplicantLog_ = nullptr;
  decltype(WLAN_ApplyIPSetting)* applyIPSetting_ = nullptr;
  decltype(WLAN_WriteLog)* writeLog_ = nullptr;
  decltype(WLAN_GetProfileNameList)* getProfileNameList_ = nullptr;
  decltype(WLAN_GetProfile)* getProfile_ = nullptr;
  decltype(WLAN_GetLastAppliedProfile)* getLastAppliedProfile_ = nullptr;
  decltype(WLAN_SaveProfile)* saveProfile_ = nullptr;
  decltype(WLAN_RemoveProfile)* removeProfile_ = nullptr;
};

}  // namespace

std::unique_ptr<NicLibrary> LoadNicLibrary(const std::string& path, std::string* error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    if (error != nullptr) {
      const char* reason = dlerror();
      *error = reason != nullptr ? reason : ("cannot load " + path);
    }
    return nullptr;
  }
  auto library = std::make_unique<LoadedNicLibrary>(handle);
  if (!library->Resolve(error)) return nullptr;
  return library;
}
