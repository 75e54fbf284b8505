// The one gateway from the user interface to the adapter library: adapter
// enumeration and selection, the adapter object of the selected card, the
// supplicant, the operating system's wireless configuration service, the
// library log, and the profile store and connection operations.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nic/adapter.h"
#include "nic/adapter_records.h"
#include "nic/nic_library.h"
#include "platform/clock.h"
#include "platform/radio_setting.h"
#include "profiles/profile.h"

// Adapter kinds as NicInfo.AdapterKind reports them.
inline constexpr int32_t kAdapterKindAcs = 4;     // needs the "ACS" service beside WZC
inline constexpr int32_t kAdapterKindMode4x = 5;  // reloads when the Mode4x choice changes
inline constexpr int32_t kAdapterKindJv = 6;      // the chip family with an adapter object

// How ApplyConnection treats the supplicant; the main window always uses 4.
inline constexpr int32_t kSupplicantModeDefault = 4;

class CUINICManager : public SelectedAdapterSource {
 public:
  // Starts a named system service; failures are silent.
  using ServiceStarter = std::function<bool(std::string_view)>;

  CUINICManager(NicLibrary& library, Clock& clock, ServiceStarter startService = {});
  ~CUINICManager() override;
  CUINICManager(const CUINICManager&) = delete;
  CUINICManager& operator=(const CUINICManager&) = delete;

  int GetNICCount();
  int GetNICInfo(int index, NicInfo& info);
  int SetSelectedNIC(const std::string& name, int32_t kind, const std::string& keyPath, int a,
                     int b);
  int ReloadNIC();
  int IsCurNICActive();
  int GetWZCStatus();
  int GetWPASuppStatus();
  void EnableWZCService(int flag);
  void CreateSupplicant();
  void ReleaseSupplicant();
  void SetSupplicantLog(const std::string& path, int flag);
  void SetSupplicantMode(int32_t mode) { supplicantMode_ = mode; }
  void WriteLog(const std::string& text);

  int RefreshDynamicProperty(DynamicProperty& record);
  int RefreshStaticProperty(StaticProperty& record);
  void GetTxRxCounts(uint32_t& transmitted, uint32_t& received);
  CAdapter* GetAdapter() { return adapter_.get(); }
  // The request's result (0: refused or no adapter); the window does not read it.
  int Disassociate();

  // Profile store, kept by the adapter library by profile name.
  bool GetProfile(const std::string& name, Profile& profile);
  bool GetLastAppliedProfile(Profile& profile);
  // A stored profile that needs its key (its keyring secret is missing or
  // locked away), with that key empty: for the editor, never for applying.
  bool GetProfileNeedingKey(const std::string& name, Profile& profile);
  // Packing turns an empty SSID into "ANY" in `profile` itself. 1 when the
  // library stored the profile; 0 without an adapter or when the library
  // refused it (a full list, a store that cannot be written), so a caller
  // never shows a profile that was not kept. The two choices are the
  // library's two flags: whether it logs the profile's fields as the one being
  // applied, and whether it also keeps it as the last applied profile.
  enum class ApplyLog { kNone = 0, kFields = 1 };
  enum class LastApplied { kLeave = 0, kRecord = 1 };
  int SaveProfile(Profile& profile, ApplyLog log, LastApplied last);
  bool GetProfileNameList(std::vector<std::string>& names);
  // 1 when the library removed the profile, 0 when it did not.
  int RemoveProfile(const std::string& name);

  // 1 when it acted, 0 when it did nothing (no adapter, or less than 4 s
  // since the last accepted call). May change the profile's authentication
  // mode (a WEP profile is applied with automatic open/shared).
  int ApplyConnection(Profile& profile);

  // The selection as the last GetNICInfo/SetSelectedNIC left it.
  const std::string& DriverKey() const { return driverKey_; }
  const std::string& DriverVersion() const { return driverVersion_; }
  const std::string& AdapterName() const { return adapterName_; }
  const std::string& DriverDate() const { return driverDate_; }
  int32_t AdapterKind() const { return adapterKind_; }
  int32_t SupplicantMode() const { return supplicantMode_; }
  bool Mode4x() const { return mode4x_; }
  const StaticProperty& StaticCache() const { return staticCache_; }

  // The driver key of the adapter selected with an adapter object; the
  // driver parameters (the radio switch) live under it.
  std::optional<std::string> SelectedDriverKey() override;

 private:
  // `profile` from a blob the library handed out (`handedOut`), on top of
  // the defaults; the defaults alone when it handed out none.
  bool UnpackHandedOut(bool handedOut, const uint8_t* blob, Profile& profile);
  bool ReadAdapterFlag(const std::string& valueName) const;

  NicLibrary& library_;
  Clock& clock_;
  ServiceStarter startService_;
  int32_t supplicantMode_ = 0;
  uint32_t lastApplyTime_;
  std::unique_ptr<CAdapter> adapter_;
  std::string driverKey_;
  std::string selectedDriverKey_;
  std::string driverVersion_;
  std::string adapterName_;
  std::string driverDate_;
  int32_t adapterKind_ = 0;
  bool mode4x_ = false;
  StaticProperty staticCache_;
};
