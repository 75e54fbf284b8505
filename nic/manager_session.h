// The card session over the NIC manager, shared by the window and the
// companion. Besides the session's services it keeps what the window reads
// once a second (the status record, the frame rates, the radio state), so
// the pages read the last tick's values without asking the card again.
// Everything runs on one thread: the window's hot-plug events are queued to
// it, so nothing here needs a lock.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "nic/card_session.h"
#include "nic/nic_manager.h"
#include "nic/radio_switch.h"
#include "platform/clock.h"

// Told of the profiles the session stored and applied, so the window can
// show them (the Profile page's row, the privacy icon).
class CardSessionListener {
 public:
  virtual ~CardSessionListener() = default;
  virtual void ProfileStored(const Profile& profile) = 0;
  virtual void ProfileApplied(const Profile& profile) = 0;
};

class ManagerSession final : public CardSession {
 public:
  ManagerSession(NicLibrary& library, Clock& clock);
  ManagerSession(const ManagerSession&) = delete;
  ManagerSession& operator=(const ManagerSession&) = delete;

  // Makes the NIC manager (once) and drops it; the window does so at its
  // start and its end, the companion once.
  void Open();
  void Close();
  // Null while closed.
  CUINICManager* manager() { return manager_.get(); }
  void SetListener(CardSessionListener* listener) { listener_ = listener; }

  // The adapter list. The count is kept: no adapters means none is usable.
  int CountAdapters();
  bool DescribeAdapter(int index, NicInfo& info);
  // Selects the adapter `info` describes as the main window does; the
  // capabilities are read afresh afterwards. The result of SetSelectedNIC.
  int SelectAdapter(const NicInfo& info, std::string_view applicationName,
                    const std::string& supplicantLog);
  void ForgetSelection() { adapterEntryText_.clear(); }

  // The reads of a status tick.
  void RefreshStatus();
  void RefreshFrames();
  void ClearFrames() { frames_ = {}; }
  // Reads the radio of an adapter that has a switch; true when it changed.
  bool ReadRadio();
  // Switches the radio and keeps the setting for the driver's next start;
  // false when the card refused.
  bool ToggleRadio();
  // Re-reads the capabilities: the channel list follows the band in use.
  const StaticProperty& RereadStaticRecord();
  // The request's result (0: refused or no adapter).
  int Disassociate();

  // CardSession.
  bool IsOpen() const override { return manager_ != nullptr; }
  bool IsAdapterUsable() override;
  const std::string& AdapterEntryText() const override { return adapterEntryText_; }
  const DynamicProperty& StatusRecord() const override { return status_; }
  FrameRates GetTxRxFrames() const override { return frames_; }
  uint32_t RadioState() const override { return radio_.state(); }
  const StaticProperty& StaticRecord() override;
  int SupplicantStatus() override;
  int ReloadAdapter() override;
  std::optional<std::vector<std::string>> ProfileNames() override;
  bool LoadProfile(const std::string& name, Profile& profile) override;
  void ResetToDefaultProfile(Profile& profile) override;
  std::optional<Profile> LastAppliedProfile() override;
  std::optional<uint64_t> ProfileStoreStamp() override;
  bool StoreProfile(Profile& profile) override;
  bool StoreProfileToApply(Profile& profile) override;
  bool RemoveProfile(const std::string& name) override;
  bool ProfileNeedsKey(const std::string& name) override;
  bool ProfileAwaitsKeyring(const std::string& name) override;
  bool LoadProfileNeedingKey(const std::string& name, Profile& profile) override;
  int ProfilesWithSecretsInFile() override;
  int KeyringState() override;
  int ProfileSecretPlace() override;
  SecretsMove MoveProfileSecrets(bool toKeyring) override;
  int ApplyProfile(Profile& profile) override;
  std::optional<ConnectionOutcome> LastOutcome() override;
  void StartScan() override;
  std::optional<std::vector<BssEntry>> ReadScanList() override;

 private:
  void NotifyStored(const Profile& profile);

  NicLibrary& library_;
  Clock& clock_;
  std::unique_ptr<CUINICManager> manager_;
  CardSessionListener* listener_ = nullptr;
  int adapterCount_ = 0;
  std::string adapterEntryText_;
  DynamicProperty status_;
  StaticProperty static_;
  bool staticFetched_ = false;
  FrameRates frames_;
  RadioSwitch radio_;
};
