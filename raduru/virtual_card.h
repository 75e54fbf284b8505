// The virtual card: the adapters and the air of a scenario, driven by the
// clock alone. Nothing runs by itself; every call first catches up on what
// the time passed since the previous call has brought (timeline events,
// association and authentication delays), in time order.
//
// With a shared card store the device state is every process's: each call
// first takes in what another process changed, whatever the passing time
// brings is done once, by the first process that calls after it is due, and
// every change is stored before the call returns. A call that finds nothing
// changed and nothing due reads one shared counter and answers from this
// process's copy.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "raduru/backend.h"
#include "raduru/card_state.h"
#include "raduru/oid_answers.h"
#include "raduru/scenario.h"
#include "raduru/shared_card_store.h"
#include "raduru/supplicant_settings.h"

namespace raduru {

class VirtualCard final : public ScenarioCard {
 public:
  // Delays a card needs to join a network and to run the key handshake.
  static constexpr uint32_t kAssociationDelayMs = 300;
  static constexpr uint32_t kAuthenticationDelayMs = 200;
  // How long the card waits for an access point that does not answer:
  // shorter than the window's five seconds between two tries of a profile,
  // so that the window sees the attempt time out.
  static constexpr uint32_t kStepTimeoutMs = 3000;

  // Without a store the card is this process's own.
  VirtualCard(Scenario scenario, Clock& clock, std::unique_ptr<SharedCardStore> store = nullptr);
  VirtualCard(const VirtualCard&) = delete;
  VirtualCard& operator=(const VirtualCard&) = delete;
  ~VirtualCard() override;

  BackendCapabilities Capabilities() const override;
  void SetEventSink(BackendEventSink sink) override;

  int AdapterCount() override;
  bool AdapterInfo(int index, NicInfo& info) override;
  bool SelectAdapter(const std::string& adapterName) override;
  bool IsSelectedActive() override;
  bool ReloadSelected() override;

  bool OidRequest(uint32_t oid, MutableByteSpan buffer, bool query, uint32_t& bytes,
                  uint32_t& status) override;

  bool CreateSupplicant() override;
  bool ReleaseSupplicant() override;
  bool EndAuthentication() override;
  bool ConfigureSupplicant(ByteSpan config) override;
  int SupplicantStatus() override;
  bool LastConnectionAttempt(ConnectionAttempt& attempt) override;

  bool ApplyIpSettings(ByteSpan settings) override;
  bool GetIpSettings(MutableByteSpan settings) override;

  bool TriggerTimelineEvent(size_t index) override;

  // A line for the log, sent with the first events once a sink is set.
  void Notice(std::string text);

 private:
  static constexpr uint64_t kNever = kNeverDue;
  using Network = CardNetwork;
  using Adapter = CardAdapter;
  using Supplicant = CardSupplicant;

  // Time.
  struct Due {
    uint64_t at = kNever;
    Adapter* adapter = nullptr;  // none: the next timeline entry
    bool authentication = false;
  };
  void PowerOn();
  void AdvanceClock();
  Due NextDue();
  void RunDue();
  void RunTimelineEvent(const TimelineEvent& event, uint64_t at);

  // Events. Adapter events are also kept in the state for other processes.
  void Emit(BackendEventKind kind, std::string text);
  void EmitAdapterEvent(BackendEventKind kind, const Adapter& adapter, std::string text);
  bool Concerns(BackendEventKind kind, size_t adapter) const;
  void FlushEvents();

  // Every public operation runs between Begin and End: Begin brings the card
  // up to date (the shared state, then the time), End stores what changed
  // and sends the events. End is false when a change could not be stored.
  enum class Access { kRead, kChange };
  void Begin(Access access);
  bool End();
  // The shared state (virtual_card_sharing.cpp).
  void Load();
  void StartFresh(const std::string& reason, bool claim);
  bool Save();

  // Adapters and air (virtual_card_link.cpp).
  Adapter* Selected();
  bool RadioOn(const Adapter& adapter) const;
  bool Hears(const Adapter& adapter, const Network& network) const;
  void Scan(Adapter& adapter, uint64_t at);
  int PickNetwork(const Adapter& adapter) const;
  void StartSearch(Adapter& adapter, uint64_t at);
  // Why no network fits the wanted SSID (virtual_card_diagnosis.cpp).
  void DiagnoseNoFit(Adapter& adapter, uint64_t at);
  void RecordCredentialRefusal(Adapter& adapter, uint8_t verdict, uint64_t at);
  // The network the adapter joins never answers at `step`.
  bool SilentAt(const Adapter& adapter, uint32_t step) const;
  void GiveUpUnanswered(Adapter& adapter, uint64_t at);
  void CompleteAssociation(Adapter& adapter, uint64_t at);
  void CompleteAuthentication(Adapter& adapter, uint64_t at);
  void JudgeCredential(Supplicant& supplicant, const SupplicantSettings& credential);
  void Connect(Adapter& adapter, uint64_t at);
  void ClosePorts(Adapter& adapter, uint64_t at);
  void MediaDown(Adapter& adapter, uint64_t at, const std::string& why);
  void DropLink(Adapter& adapter, uint64_t at);
  void Rejoin(Adapter& adapter, uint64_t at);
  void AirChanged(uint64_t at);
  void RadioChanged(Adapter& adapter, uint64_t at);
  void StartAuthenticationIfReady(Adapter& adapter, uint64_t at);
  bool Associated(const Adapter& adapter) const;
  bool PortControlled(const Adapter& adapter) const;
  std::string LinkName(const Adapter& adapter) const;
  int32_t LinkSignalDbm(const Adapter& adapter) const;
  uint32_t LinkFrequencyKHz(const Adapter& adapter) const;
  uint32_t LinkNetworkType(const Adapter& adapter) const;
  uint8_t LinkRate(const Adapter& adapter) const;
  uint64_t ConnectedMs(const Adapter& adapter) const;
  uint32_t LinkQuality(const Adapter& adapter) const;
  size_t IndexOf(const Adapter& adapter) const;

  // OIDs (virtual_card_oids.cpp).
  OidAnswer Query(Adapter& adapter, uint32_t oid, MutableByteSpan buffer);
  OidAnswer Set(Adapter& adapter, uint32_t oid, MutableByteSpan buffer);
  OidAnswer Custom(Adapter& adapter, bool query, MutableByteSpan buffer);
  OidAnswer SetSsid(Adapter& adapter, ByteSpan buffer);
  OidAnswer AddWepKey(Adapter& adapter, ByteSpan buffer);
  OidAnswer RemoveWepKey(Adapter& adapter, ByteSpan buffer);
  OidAnswer SetConfiguration(Adapter& adapter, ByteSpan buffer);
  OidAnswer QuerySsid(const Adapter& adapter, MutableByteSpan buffer) const;
  OidAnswer QueryConfiguration(const Adapter& adapter, MutableByteSpan buffer) const;

  Scenario scenario_;
  Clock& clock_;
  uint32_t lastTick_ = 0;
  uint64_t nowMs_ = 0;                 // since the card was powered on
  std::vector<size_t> timelineOrder_;  // timeline indexes by time
  CardState state_;
  int selected_ = -1;  // this process's choice
  bool supplicantCreatedHere_ = false;
  BackendEventSink sink_;
  std::vector<BackendEvent> pendingEvents_;
  std::string notice_;

  std::unique_ptr<SharedCardStore> store_;
  std::optional<SharedCardStore::Lock> lock_;  // held from Begin to End when shared
  std::string stored_;          // EncodeCardState of the state as last read or written
  uint64_t storedMs_ = 0;       // the card's age then
  uint64_t reportedEvent_ = 0;  // the newest event this process has sent to its sink
  bool loaded_ = false;         // the stored state was read at least once
};

}  // namespace raduru
