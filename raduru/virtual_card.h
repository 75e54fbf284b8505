// The virtual card: the adapters and the air of a scenario, driven by the
// clock alone. Nothing runs by itself; every call first catches up on what
// the time passed since the previous call has brought (timeline events,
// association and authentication delays), in time order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "raduru/backend.h"
#include "raduru/card_settings.h"
#include "raduru/oid_answers.h"
#include "raduru/psk.h"
#include "raduru/radio_channels.h"
#include "raduru/scenario.h"
#include "raduru/supplicant_settings.h"

namespace raduru {

// What WLAN_GetWPASuppStatus answers.
enum class SupplicantState : int {
  kNone = 0,            // no supplicant was created
  kIdle = 1,            // created, not configured, or its authentication was ended
  kWaitingForLink = 2,  // configured; no WPA association to authenticate on yet
  kAuthenticating = 3,
  kRefused = 4,  // the network refused the credential
  kAuthenticated = 5,
};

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
  static constexpr uint64_t kNever = UINT64_MAX;

  struct Network {
    ScenarioNetwork config;
    std::vector<uint8_t> elements;  // advertised elements, built once
    bool present = true;
    int32_t signalDbm = 0;
    std::optional<PairwiseMasterKey> key;  // derived from the psk on first use
  };

  enum class Link {
    kIdle,                    // no network wanted
    kSearching,               // a network is wanted but none fits (yet)
    kAssociating,             // joining; completes at linkDueMs
    kAwaitingAuthentication,  // associated with a WPA network; ports closed
    kConnected,               // media connected
  };

  struct Supplicant {
    bool created = false;
    std::optional<SupplicantSettings> settings;
    SupplicantState status = SupplicantState::kNone;
    uint64_t dueMs = kNever;  // authentication completes
  };

  struct Adapter {
    explicit Adapter(const ScenarioAdapter& scenarioAdapter);

    const ScenarioAdapter* config;
    TunableChannels channels;
    bool present = true;
    bool hardwareRadio = true;
    bool softwareRadio = true;
    CardSettings settings;
    std::optional<std::string> wantedSsid;  // empty: any open network
    Link link = Link::kIdle;
    static constexpr int kNoTarget = -1;
    static constexpr int kOwnAdHoc = -2;  // an ad hoc network the card started itself
    int target = kNoTarget;               // network index while associating or associated
    CardSettings linkSettings;            // the settings the current association began with
    uint64_t linkDueMs = kNever;
    uint8_t linkRate = 0;  // 500 kb/s units
    uint64_t connectedSinceMs = 0;
    uint64_t connectedBeforeMs = 0;  // connected time of earlier links
    Supplicant supplicant;
    std::vector<uint8_t> scanList;  // BSSID list answer of the last scan
    std::array<uint8_t, WLAN_IP_SETTINGS_SIZE> ipSettings{};
  };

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
  size_t nextTimelineEvent_ = 0;
  std::vector<Network> networks_;
  std::vector<Adapter> adapters_;
  int selected_ = -1;
  BackendEventSink sink_;
  std::vector<BackendEvent> pendingEvents_;
};

}  // namespace raduru
