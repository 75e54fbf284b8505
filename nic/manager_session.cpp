/*
 * Wraps an optional CUINICManager. Most calls check that it exists and give a neutral result
 * (false, 0, -1 or nullopt) while it is closed. The status record, the frame rates, the radio
 * state and the static record are held in members, and the CardSession getters return them without
 * asking the card. Stores and applies are reported to the listener when one is set. Key and
 * keyring questions go to the library directly, though still only while the manager is open.
 */
#include "nic/manager_session.h"

#include <algorithm>

#include "nic/adapter_selection.h"
#include "platform/radio_setting.h"

ManagerSession::ManagerSession(NicLibrary& library, Clock& clock)
    : library_(library), clock_(clock) {}

void ManagerSession::Open() {
  if (!manager_) manager_ = std::make_unique<CUINICManager>(library_, clock_);
}

void ManagerSession::Close() { manager_.reset(); }

int ManagerSession::CountAdapters() {
  // The count is kept because IsAdapterUsable refuses at zero adapters whatever the manager
  // reports; it is 0 while closed.
  adapterCount_ = manager_ ? manager_->GetNICCount() : 0;
  return adapterCount_;
}

bool ManagerSession::DescribeAdapter(int index, NicInfo& info) {
  return manager_ && manager_->GetNICInfo(index, info) != 0;
}

int ManagerSession::SelectAdapter(const NicInfo& info, std::string_view applicationName,
                                  const std::string& supplicantLog) {
  if (!manager_) return 0;
  adapterEntryText_ = ::AdapterEntryText(info);
  // Without this, StaticRecord would keep returning the previous adapter's cached capabilities.
  staticFetched_ = false;
  return SelectAdapterInManager(*manager_, info, applicationName, supplicantLog);
}

bool ManagerSession::IsAdapterUsable() {
  return manager_ && adapterCount_ > 0 && manager_->IsCurNICActive() != 0;
}

void ManagerSession::RefreshStatus() {
  if (manager_) manager_->RefreshDynamicProperty(status_);
}

void ManagerSession::RefreshFrames() {
  if (manager_) manager_->GetTxRxCounts(frames_.transmitted, frames_.received);
}

bool ManagerSession::ReadRadio() { return manager_ && radio_.Read(*manager_); }

bool ManagerSession::ToggleRadio() {
  if (!manager_ || !radio_.Toggle(*manager_)) return false;
  StoreRadioSetting(*manager_, static_cast<int32_t>(RadioSettingValue(radio_.state())));
  return true;
}

const StaticProperty& ManagerSession::StaticRecord() {
  // Read once, then served from static_; while closed it returns whatever was last read, or a
  // default record.
  if (manager_ && !staticFetched_) {
    manager_->RefreshStaticProperty(static_);
    staticFetched_ = true;
  }
  return static_;
}

const StaticProperty& ManagerSession::RereadStaticRecord() {
  staticFetched_ = false;
  return StaticRecord();
}

int ManagerSession::Disassociate() { return manager_ ? manager_->Disassociate() : 0; }

std::optional<ConnectionOutcome> ManagerSession::LastOutcome() {
  RaduruConnectionOutcome record{};
  // A zero result from the library means no outcome is on record.
  if (!manager_ || library_.GetConnectionOutcome(&record) == 0) return std::nullopt;
  return OutcomeFromRecord(record);
}

int ManagerSession::SupplicantStatus() { return manager_ ? manager_->GetWPASuppStatus() : 0; }

int ManagerSession::ReloadAdapter() { return manager_ ? manager_->ReloadNIC() : 0; }

std::optional<std::vector<std::string>> ManagerSession::ProfileNames() {
  std::vector<std::string> names;
  if (!manager_ || !manager_->GetProfileNameList(names)) return std::nullopt;
  return names;
}

bool ManagerSession::LoadProfile(const std::string& name, Profile& profile) {
  return manager_ && manager_->GetProfile(name, profile);
}

bool ManagerSession::ProfileNeedsKey(const std::string& name) {
  // This and ProfileAwaitsKeyring ask the same question and match different answers, so at most
  // one of them is true for a name.
  return manager_ && library_.ProfileNeedsKey(name.c_str()) == RADURU_PROFILE_NEEDS_KEY;
}

bool ManagerSession::ProfileAwaitsKeyring(const std::string& name) {
  return manager_ && library_.ProfileNeedsKey(name.c_str()) == RADURU_PROFILE_AWAITS_KEYRING;
}

bool ManagerSession::LoadProfileNeedingKey(const std::string& name, Profile& profile) {
  return manager_ && manager_->GetProfileNeedingKey(name, profile);
}

int ManagerSession::ProfilesWithSecretsInFile() {
  // -1 while closed tells "no manager" apart from a count of 0.
  return manager_ ? library_.ProfilesWithSecretsInFile() : -1;
}

int ManagerSession::KeyringState() {
  return manager_ ? library_.KeyringState() : RADURU_KEYRING_ABSENT;
}

int ManagerSession::ProfileSecretPlace() { return manager_ ? library_.ProfileSecretPlace() : -1; }

SecretsMove ManagerSession::MoveProfileSecrets(bool toKeyring) {
  // This one is not gated on manager_; it goes straight through the library.
  return ::MoveProfileSecrets(library_, toKeyring);
}

void ManagerSession::ResetToDefaultProfile(Profile& profile) {
  // An empty name is how the manager is asked for the default; `profile` is left untouched when no
  // adapter is usable.
  if (IsAdapterUsable()) manager_->GetProfile("", profile);
}

std::optional<Profile> ManagerSession::LastAppliedProfile() {
  Profile profile;
  if (!manager_ || !manager_->GetLastAppliedProfile(profile)) return std::nullopt;
  return profile;
}

std::optional<uint64_t> ManagerSession::ProfileStoreStamp() {
  uint64_t stamp = 0;
  if (!manager_ || library_.GetProfileStoreStamp(&stamp) == 0) return std::nullopt;
  return stamp;
}

bool ManagerSession::StoreProfile(Profile& profile) {
  // A plain store logs no fields and leaves the last-applied record as it was.
  if (!manager_ || manager_->SaveProfile(profile, CUINICManager::ApplyLog::kNone,
                                         CUINICManager::LastApplied::kLeave) == 0)
    return false;
  NotifyStored(profile);
  return true;
}

// A profile about to be applied is saved twice, as the library expects: with
// its fields logged, then once more quietly; both saves keep it as the last
// applied, and both are made even when the first is refused.
bool ManagerSession::StoreProfileToApply(Profile& profile) {
  if (!manager_) return false;
  using Log = CUINICManager::ApplyLog;
  using Last = CUINICManager::LastApplied;
  const bool first = manager_->SaveProfile(profile, Log::kFields, Last::kRecord) != 0;
  // The listener hears only when both saves succeeded.
  if (manager_->SaveProfile(profile, Log::kNone, Last::kRecord) == 0 || !first) return false;
  NotifyStored(profile);
  return true;
}

bool ManagerSession::RemoveProfile(const std::string& name) {
  return manager_ && manager_->RemoveProfile(name) != 0;
}

int ManagerSession::ApplyProfile(Profile& profile) {
  if (!IsAdapterUsable()) return 0;
  const int result = manager_->ApplyConnection(profile);
  // The listener is told whatever ApplyConnection returned, including 0.
  if (listener_ != nullptr) listener_->ProfileApplied(profile);
  return result;
}

void ManagerSession::StartScan() {
  // Only starts the scan; the results are read later through ReadScanList.
  if (CAdapter* adapter = manager_ ? manager_->GetAdapter() : nullptr) adapter->StartScan();
}

std::optional<std::vector<BssEntry>> ManagerSession::ReadScanList() {
  CAdapter* adapter = manager_ ? manager_->GetAdapter() : nullptr;
  if (adapter == nullptr) return std::nullopt;
  // The list is refreshed before it is counted, so the count and the entries come from the same
  // refresh.
  adapter->RefreshBSS();
  std::vector<BssEntry> entries;
  const int count = adapter->GetCount();
  // A negative count reserves nothing and leaves the list empty.
  entries.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    BssEntry entry;
    // Entries the adapter refuses are skipped, so the list can be shorter than the count.
    if (adapter->GetBSSEntry(i, entry)) entries.push_back(entry);
  }
  return entries;
}

void ManagerSession::NotifyStored(const Profile& profile) {
  if (listener_ != nullptr) listener_->ProfileStored(profile);
}
