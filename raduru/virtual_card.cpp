#include "raduru/virtual_card.h"

#include <algorithm>
#include <cstring>

#include "nic/ndis.h"
#include "platform/ip_addresses.h"
#include "raduru/air_frames.h"
#include "raduru/association_rules.h"

namespace raduru {
namespace {

// A tick difference this large means the clock was set back, not that 24
// days passed between two calls; the card then holds still until the clock
// is past the last tick it saw.
constexpr uint32_t kClockSetBack = 0x80000000u;

}  // namespace

CardAdapter::CardAdapter(const ScenarioAdapter& scenarioAdapter, size_t networkCount)
    : config(&scenarioAdapter),
      channels(scenarioAdapter.channelReport, scenarioAdapter.allChannels),
      present(scenarioAdapter.presentAtStart),
      wepVerdicts(networkCount, 0) {
  settings.networkTypeInUse = scenarioAdapter.networkTypeInUse;
  settings.dsConfigKHz = channels.FirstFrequencyKHz();
  supplicant.verdicts.assign(networkCount, 0);
  scanList.assign(ndis::kBssidListItems, 0);
}

VirtualCard::VirtualCard(Scenario scenario, Clock& clock)
    : scenario_(std::move(scenario)), clock_(clock), lastTick_(clock.TickCount()) {
  state_.networks.reserve(scenario_.networks.size());
  for (const auto& config : scenario_.networks) {
    Network network;
    network.config = config;
    network.elements = AdvertisedElements(config);
    network.present = config.presentAtStart;
    network.signalDbm = config.signalDbm;
    state_.networks.push_back(std::move(network));
  }
  timelineOrder_.resize(scenario_.timeline.size());
  for (size_t i = 0; i < timelineOrder_.size(); ++i) timelineOrder_[i] = i;
  std::stable_sort(timelineOrder_.begin(), timelineOrder_.end(), [this](size_t a, size_t b) {
    return scenario_.timeline[a].atMs < scenario_.timeline[b].atMs;
  });
  state_.adapters.reserve(scenario_.adapters.size());
  for (const auto& config : scenario_.adapters)
    state_.adapters.emplace_back(config, state_.networks.size());
  for (auto& adapter : state_.adapters)
    if (adapter.present) Scan(adapter, 0);
}

VirtualCard::~VirtualCard() {
  for (const auto& adapter : state_.adapters)
    if (adapter.link == Link::kConnected) WithdrawVirtualInterface(adapter.config->mac);
}

BackendCapabilities VirtualCard::Capabilities() const {
  return {.supplicant = true, .hotPlugEvents = true};
}

void VirtualCard::SetEventSink(BackendEventSink sink) { sink_ = std::move(sink); }

void VirtualCard::CatchUp() {
  const uint32_t tick = clock_.TickCount();
  const uint32_t step = TicksSince(tick, lastTick_);
  if (step >= kClockSetBack) return;
  lastTick_ = tick;
  nowMs_ += step;
  for (;;) {
    uint64_t due = kNever;
    Adapter* dueAdapter = nullptr;
    bool authentication = false;
    if (state_.timelineDone < timelineOrder_.size())
      due = scenario_.timeline[timelineOrder_[state_.timelineDone]].atMs;
    for (auto& adapter : state_.adapters) {
      if (adapter.linkDueMs < due) {
        due = adapter.linkDueMs;
        dueAdapter = &adapter;
        authentication = false;
      }
      if (adapter.supplicant.dueMs < due) {
        due = adapter.supplicant.dueMs;
        dueAdapter = &adapter;
        authentication = true;
      }
    }
    if (due > nowMs_) break;
    if (dueAdapter == nullptr) {
      RunTimelineEvent(scenario_.timeline[timelineOrder_[state_.timelineDone++]], due);
    } else if (authentication) {
      dueAdapter->supplicant.dueMs = kNever;
      CompleteAuthentication(*dueAdapter, due);
    } else {
      dueAdapter->linkDueMs = kNever;
      CompleteAssociation(*dueAdapter, due);
    }
  }
}

void VirtualCard::RunTimelineEvent(const TimelineEvent& event, uint64_t at) {
  switch (event.kind) {
    case TimelineEventKind::kSignal:
      state_.networks[event.network].signalDbm = event.signalDbm;
      AirChanged(at);
      return;
    case TimelineEventKind::kNetworkDown:
    case TimelineEventKind::kNetworkUp:
      state_.networks[event.network].present = event.kind == TimelineEventKind::kNetworkUp;
      AirChanged(at);
      return;
    case TimelineEventKind::kAdapterOut: {
      Adapter& adapter = state_.adapters[event.adapter];
      if (!adapter.present) return;
      DropLink(adapter, at);
      adapter.present = false;
      if (IsSelected(adapter))
        Emit(BackendEventKind::kAdapterRemoved, "Adapter " + adapter.config->adapterName + " removed");
      return;
    }
    case TimelineEventKind::kAdapterIn: {
      Adapter& adapter = state_.adapters[event.adapter];
      if (adapter.present) return;
      // A card put back starts afresh, as after power-up.
      adapter = Adapter(*adapter.config, state_.networks.size());
      adapter.present = true;
      Scan(adapter, at);
      Emit(BackendEventKind::kAdapterArrived, "Adapter " + adapter.config->adapterName + " arrived");
      return;
    }
    case TimelineEventKind::kHardwareRadio: {
      Adapter& adapter = state_.adapters[event.adapter];
      adapter.hardwareRadio = event.radioOn;
      RadioChanged(adapter, at);
      return;
    }
  }
}

void VirtualCard::Emit(BackendEventKind kind, std::string text) {
  if (sink_) pendingEvents_.push_back({kind, std::move(text)});
}

// Events go out after the card's state is consistent again, so a sink that
// calls back into the card sees the finished change.
void VirtualCard::FlushEvents() {
  if (pendingEvents_.empty()) return;
  std::vector<BackendEvent> events;
  events.swap(pendingEvents_);
  for (const auto& event : events)
    if (sink_) sink_(event);
}

int VirtualCard::AdapterCount() {
  CatchUp();
  FlushEvents();
  return static_cast<int>(std::count_if(state_.adapters.begin(), state_.adapters.end(),
                                        [](const Adapter& adapter) { return adapter.present; }));
}

bool VirtualCard::AdapterInfo(int index, NicInfo& info) {
  CatchUp();
  FlushEvents();
  std::memset(&info, 0, sizeof info);
  int position = 0;
  for (const auto& adapter : state_.adapters) {
    if (!adapter.present || position++ != index) continue;
    const ScenarioAdapter& config = *adapter.config;
    info.AdapterKind = config.kind;
    CopyToFixed(info.DisplayName, config.displayName);
    CopyToFixed(info.AdapterName, config.adapterName);
    CopyToFixed(info.DriverKey, config.driverKey);
    CopyToFixed(info.DriverVersion, config.driverVersion);
    CopyToFixed(info.DriverDate, config.driverDate);
    return true;
  }
  return false;
}

bool VirtualCard::SelectAdapter(const std::string& adapterName) {
  CatchUp();
  FlushEvents();
  for (size_t i = 0; i < state_.adapters.size(); ++i) {
    if (state_.adapters[i].present && state_.adapters[i].config->adapterName == adapterName) {
      selected_ = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

bool VirtualCard::IsSelectedActive() {
  CatchUp();
  FlushEvents();
  return Selected() != nullptr;
}

bool VirtualCard::ReloadSelected() {
  CatchUp();
  Adapter* adapter = Selected();
  if (adapter != nullptr) {
    Emit(BackendEventKind::kLog, "Adapter " + adapter->config->adapterName + " reloaded");
    Scan(*adapter, nowMs_);
    Rejoin(*adapter, nowMs_);
  }
  FlushEvents();
  return adapter != nullptr;
}

bool VirtualCard::OidRequest(uint32_t oid, MutableByteSpan buffer, bool query, uint32_t& bytes,
                             uint32_t& status) {
  CatchUp();
  OidAnswer answer{WLAN_NDIS_STATUS_ADAPTER_NOT_READY, 0};
  if (Adapter* adapter = Selected())
    answer = query ? Query(*adapter, oid, buffer) : Set(*adapter, oid, buffer);
  FlushEvents();
  bytes = answer.bytes;
  status = answer.status;
  return answer.status == WLAN_NDIS_STATUS_SUCCESS;
}

bool VirtualCard::CreateSupplicant() {
  CatchUp();
  Adapter* adapter = Selected();
  if (adapter != nullptr && !adapter->supplicant.created) {
    adapter->supplicant.created = true;
    adapter->supplicant.status = SupplicantState::kIdle;
  }
  FlushEvents();
  return adapter != nullptr;
}

bool VirtualCard::ReleaseSupplicant() {
  CatchUp();
  Adapter* adapter = Selected();
  if (adapter != nullptr) {
    ClosePorts(*adapter, nowMs_);
    adapter->supplicant = Supplicant{};
    adapter->supplicant.verdicts.assign(state_.networks.size(), 0);
  }
  FlushEvents();
  return adapter != nullptr;
}

bool VirtualCard::EndAuthentication() {
  CatchUp();
  Adapter* adapter = Selected();
  if (adapter != nullptr) {
    ClosePorts(*adapter, nowMs_);
    Supplicant& supplicant = adapter->supplicant;
    supplicant.configured = false;
    std::fill(supplicant.verdicts.begin(), supplicant.verdicts.end(), 0);
    supplicant.dueMs = kNever;
    supplicant.status = supplicant.created ? SupplicantState::kIdle : SupplicantState::kNone;
  }
  FlushEvents();
  return adapter != nullptr;
}

bool VirtualCard::ConfigureSupplicant(ByteSpan config) {
  CatchUp();
  Adapter* adapter = Selected();
  const bool accepted = adapter != nullptr && adapter->supplicant.created &&
                        config.size() >= WLAN_SUPPLICANT_CONFIG_SIZE;
  if (accepted) {
    // A new configuration authenticates afresh, also on a link that is up.
    ClosePorts(*adapter, nowMs_);
    Supplicant& supplicant = adapter->supplicant;
    JudgeCredential(supplicant, ReadSupplicantSettings(config.first(WLAN_SUPPLICANT_CONFIG_SIZE)));
    supplicant.configured = true;
    supplicant.status = SupplicantState::kWaitingForLink;
    supplicant.dueMs = kNever;
    StartAuthenticationIfReady(*adapter, nowMs_);
  }
  FlushEvents();
  return accepted;
}

int VirtualCard::SupplicantStatus() {
  CatchUp();
  FlushEvents();
  const Adapter* adapter = Selected();
  return static_cast<int>(adapter ? adapter->supplicant.status : SupplicantState::kNone);
}

bool VirtualCard::ApplyIpSettings(ByteSpan settings) {
  CatchUp();
  FlushEvents();
  Adapter* adapter = Selected();
  if (adapter == nullptr || settings.size() < WLAN_IP_SETTINGS_SIZE) return false;
  std::copy_n(settings.begin(), WLAN_IP_SETTINGS_SIZE, adapter->ipSettings.begin());
  return true;
}

bool VirtualCard::GetIpSettings(MutableByteSpan settings) {
  CatchUp();
  FlushEvents();
  const Adapter* adapter = Selected();
  if (adapter == nullptr || settings.size() < WLAN_IP_SETTINGS_SIZE) return false;
  std::copy(adapter->ipSettings.begin(), adapter->ipSettings.end(), settings.begin());
  return true;
}

bool VirtualCard::TriggerTimelineEvent(size_t index) {
  CatchUp();
  const bool known = index < scenario_.timeline.size();
  if (known) RunTimelineEvent(scenario_.timeline[index], nowMs_);
  FlushEvents();
  return known;
}

WLAN_EXPORT std::unique_ptr<CardBackend> CreateVirtualCard(const std::string& scenarioPath,
                                                           Clock& clock, std::string* error) {
  std::string message;
  std::optional<Scenario> scenario =
      scenarioPath.empty()
          ? ParseScenario(DefaultScenarioText(), kDefaultScenarioSource, message)
          : LoadScenarioFile(scenarioPath, message);
  if (!scenario) {
    if (error != nullptr) *error = message;
    return nullptr;
  }
  return std::make_unique<VirtualCard>(std::move(*scenario), clock);
}

}  // namespace raduru
