// The virtual card: the adapters and the air of a scenario, driven by the
// clock alone. Nothing runs by itself; every call first catches up on what
// the time passed since the previous call has brought (timeline events,
// association and authentication delays), in time order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "raduru/backend.h"
#include "raduru/card_state.h"
#include "raduru/oid_answers.h"
#include "raduru/scenario.h"
#include "raduru/supplicant_settings.h"

namespace raduru {

class VirtualCard final : public CardBackend {
 public:
  // Delays a card needs to join a network and to run the key handshake.
  static constexpr uint32_t kAssociationDelayMs = 300;
  static constexpr uint32_t kAuthenticationDelayMs = 200;

  VirtualCard(Scenario scenario, Clock& clock);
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

  bool ApplyIpSettings(ByteSpan settings) override;
  bool GetIpSettings(MutableByteSpan settings) override;

  bool TriggerTimelineEvent(size_t index) override;

 private:
  static constexpr uint64_t kNever = kNeverDue;
  using Network = CardNetwork;
  using Adapter = CardAdapter;
  using Supplicant = CardSupplicant;

  // Time.
  void CatchUp();
  void RunTimelineEvent(const TimelineEvent& event, uint64_t at);
  void FlushEvents();
  void Emit(BackendEventKind kind, std::string text);

  // Adapters and air (virtual_card_link.cpp).
  Adapter* Selected();
  bool RadioOn(const Adapter& adapter) const;
  bool Hears(const Adapter& adapter, const Network& network) const;
  void Scan(Adapter& adapter, uint64_t at);
  int PickNetwork(const Adapter& adapter) const;
  void StartSearch(Adapter& adapter, uint64_t at);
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
  bool IsSelected(const Adapter& adapter) const;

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
  uint32_t lastTick_;
  uint64_t nowMs_ = 0;  // since the card was created
  std::vector<size_t> timelineOrder_;  // timeline indexes by time
  CardState state_;
  int selected_ = -1;
  BackendEventSink sink_;
  std::vector<BackendEvent> pendingEvents_;
};

}  // namespace raduru
