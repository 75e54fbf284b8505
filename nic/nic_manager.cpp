/*
 * Wraps the adapter library for the user interface. GetNICInfo records the card's texts, then
 * SetSelectedNIC builds an adapter object (kind 6 only), takes its profile field table and hands
 * that table to the library. Methods that need the adapter object return 0 or do nothing without
 * one; most others forward straight to the library.
 */
#include "nic/nic_manager.h"

#include <vector>

#include "nic/jv_adapter.h"
#include "nic/ndis.h"
#include "platform/bytes.h"
#include "platform/processes.h"
#include "platform/registry_key.h"

namespace {

// The first call after construction is accepted 1000 ms later: the apply gate
// is 4000 ms and the last apply time starts 3000 ms in the past.
constexpr uint32_t kApplyGateLeadIn = 3000;
// The service the adapters of kind 4 need beside the configuration service.
constexpr const char* kAcsServiceName = "ACS";
// ReadAdapterFlag counts this value as set only when it reads the string "1"; a missing key or
// value is off.
constexpr const char* kMode4xValue = "Mode4x";
// Room the library may use beyond the table's rows and its closing row.
constexpr int kFieldTableSpareRows = 10;

}  // namespace

CUINICManager::CUINICManager(NicLibrary& library, Clock& clock, ServiceStarter startService)
    : library_(library),
      clock_(clock),
      startService_(startService ? std::move(startService) : ServiceStarter(StartServiceByName)),
      lastApplyTime_(clock.TickCount() - kApplyGateLeadIn) {}

// The supplicant is released while adapter_ still exists, since ReleaseSupplicant does nothing
// once it is gone.
CUINICManager::~CUINICManager() {
  ReleaseSupplicant();
  adapter_.reset();
}

int CUINICManager::GetNICCount() {
  library_.WriteLog("Call GetNICCount *******from CUINICManager*************");
  return library_.GetNICCount();
}

int CUINICManager::GetNICInfo(int index, NicInfo& info) {
  const int result = library_.GetNICInfo(index, &info);
  // Texts are kept only on success; a failed call leaves the previous card's values for
  // SetSelectedNIC and ReadAdapterFlag.
  if (result != 0) {
    driverKey_ = FromFixed(info.DriverKey);
    driverVersion_ = FromFixed(info.DriverVersion);
    adapterName_ = FromFixed(info.AdapterName);
    driverDate_ = FromFixed(info.DriverDate);
  }
  return result;
}

int CUINICManager::SetSelectedNIC(const std::string& name, int32_t kind, const std::string& keyPath,
                                  int a, int b) {
  // Drops the previous object first, so any kind but 6 leaves none and the adapter methods return
  // 0.
  adapter_.reset();
  if (kind == kAdapterKindJv) adapter_ = std::make_unique<CJVAdapter>(library_, clock_);
  // Recorded even without an adapter object: the configuration-service
  // hand-over depends on the kind of the card, whatever object it gets.
  adapterKind_ = kind;
  if (!adapter_) return 0;

  const int rows = adapter_->GetProfileFieldCount();
  // For example 24 fields give a 34-row vector; rows are value-initialized, so the unfilled ones
  // are all zero, which marks the closing row.
  std::vector<ProfileFieldDesc> table(static_cast<size_t>(rows + kFieldTableSpareRows));
  adapter_->GetProfileFieldTable(table);
  adapter_->SetDriverVersion(driverVersion_);
  // driverKey_ follows every GetNICInfo; this copy changes only on a selection that has an adapter
  // object.
  selectedDriverKey_ = driverKey_;
  mode4x_ = ReadAdapterFlag(kMode4xValue);
  return library_.SetSelectedNIC(name.c_str(), table.data(), keyPath.c_str(), a, b);
}

int CUINICManager::ReloadNIC() {
  library_.WriteLog("Call WLAN_ReloadNIC *******from CUINICManager*************");
  return library_.ReloadNIC();
}

int CUINICManager::IsCurNICActive() { return library_.IsCurNICActive(); }
int CUINICManager::GetWZCStatus() { return library_.GetWZCStatus(); }
int CUINICManager::GetWPASuppStatus() { return library_.GetWPASuppStatus(); }

void CUINICManager::EnableWZCService(int flag) {
  // Turning the service off on a kind-4 card starts ACS first; the starter's result is ignored.
  if (adapterKind_ == kAdapterKindAcs && flag == 0) startService_(kAcsServiceName);
  library_.EnableWZCService(flag);
}

void CUINICManager::CreateSupplicant() {
  if (adapter_) library_.CreateSupplicant();
}

void CUINICManager::ReleaseSupplicant() {
  if (adapter_) library_.ReleaseSupplicant();
}

void CUINICManager::SetSupplicantLog(const std::string& path, int flag) {
  library_.SetSupplicantLog(path.c_str(), flag);
}

void CUINICManager::WriteLog(const std::string& text) { library_.WriteLog(text.c_str()); }

int CUINICManager::RefreshDynamicProperty(DynamicProperty& record) {
  if (!adapter_) return 0;
  return adapter_->GetDynamicProperty(record) ? 1 : 0;
}

int CUINICManager::RefreshStaticProperty(StaticProperty& record) {
  if (!adapter_) return 0;
  const bool result = adapter_->GetStaticProperty(record);
  // The date and version from GetNICInfo overwrite what the adapter filled in, and the record is
  // cached even when the read failed.
  CopyToFixed(record.driverDate, driverDate_);
  CopyToFixed(record.driverVersion, driverVersion_);
  staticCache_ = record;
  return result ? 1 : 0;
}

void CUINICManager::GetTxRxCounts(uint32_t& transmitted, uint32_t& received) {
  if (adapter_) adapter_->GetTxRxCounts(transmitted, received);
}

std::optional<std::string> CUINICManager::SelectedDriverKey() {
  if (!adapter_) return std::nullopt;
  return selectedDriverKey_;
}

int CUINICManager::Disassociate() {
  if (!adapter_) return 0;
  uint8_t buffer[4] = {};
  uint32_t bytes = 0;
  uint32_t status = 0;
  return library_.MacOIDRequest(ndis::OID_802_11_DISASSOCIATE, buffer, sizeof buffer, &bytes,
                                WLAN_OID_SET, &status);
}

bool CUINICManager::ReadAdapterFlag(const std::string& valueName) const {
  CRegistryKey key;
  key.SetRoot(HKEY_LOCAL_MACHINE);
  if (!key.OpenKey(driverKey_) || !key.ValueExists(valueName)) return false;
  return key.ReadString(valueName) == "1";
}
