/*
 * Simulates a wireless card from a Scenario. CardState holds its networks and adapters, and nowMs_
 * is the card's own millisecond time, taken from a Clock. Scheduled work runs in due-time order
 * through NextDue and RunDue: timeline events, association completions and authentication
 * completions. Each public entry point brackets its work with Begin, for read or change access,
 * and End, and treats End's false as a failure. When a SharedCardStore is given, the state is kept
 * there and adapter events are also recorded in it for other processes. Events reach the sink only
 * through Emit's queue, which FlushEvents empties.
 */
#include "raduru/virtual_card.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "nic/ndis.h"
#include "platform/base_folder.h"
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

// The verdict vectors get one slot per scenario network, and the scan list gets one slot per NDIS
// BSSID list item. The DS frequency starts at the adapter's first channel.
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

VirtualCard::VirtualCard(Scenario scenario, Clock& clock, std::unique_ptr<SharedCardStore> store)
    : scenario_(std::move(scenario)), clock_(clock), store_(std::move(store)) {
  // Indices into the timeline, stably sorted by time so events at the same time keep scenario
  // order. For example, times {500, 100, 500} give the order {1, 0, 2}.
  timelineOrder_.resize(scenario_.timeline.size());
  for (size_t i = 0; i < timelineOrder_.size(); ++i) timelineOrder_[i] = i;
  std::stable_sort(timelineOrder_.begin(), timelineOrder_.end(), [this](size_t a, size_t b) {
    return scenario_.timeline[a].atMs < scenario_.timeline[b].atMs;
  });
  PowerOn();
}

// A shared card outlives the process, and with it its interface's address.
VirtualCard::~VirtualCard() {
  // Only a private card withdraws the interface addresses of its connected adapters.
  if (store_ != nullptr) return;
  for (const auto& adapter : state_.adapters)
    if (adapter.link == Link::kConnected) WithdrawVirtualInterface(adapter.config->mac);
}

// The card as the scenario starts it, its time starting now.
void VirtualCard::PowerOn() {
  // Replaces the whole state, so every link, supplicant and setting starts over.
  state_ = CardState{};
  state_.networks.reserve(scenario_.networks.size());
  for (const auto& config : scenario_.networks) {
    Network network;
    network.config = config;
    network.elements = AdvertisedElements(config);
    network.present = config.presentAtStart;
    network.signalDbm = config.signalDbm;
    state_.networks.push_back(std::move(network));
  }
  state_.adapters.reserve(scenario_.adapters.size());
  for (const auto& config : scenario_.adapters)
    state_.adapters.emplace_back(config, state_.networks.size());
  // Only adapters present at start scan, and they scan at time 0.
  for (auto& adapter : state_.adapters)
    if (adapter.present) Scan(adapter, 0);
  // Time restarts at 0. lastTick_ is taken now so the next AdvanceClock counts from this moment.
  nowMs_ = 0;
  lastTick_ = clock_.TickCount();
}

BackendCapabilities VirtualCard::Capabilities() const {
  return {.supplicant = true, .ipSettings = true, .hotPlugEvents = true};
}

void VirtualCard::SetEventSink(BackendEventSink sink) {
  sink_ = std::move(sink);
  // A notice recorded before any sink existed goes out once, through the queue, when the first
  // sink is set. std::exchange empties it so it is not sent twice.
  if (!notice_.empty()) Emit(BackendEventKind::kLog, std::exchange(notice_, {}));
}

// Only the latest notice is kept. Each call overwrites the one before.
void VirtualCard::Notice(std::string text) { notice_ = std::move(text); }

void VirtualCard::AdvanceClock() {
  const uint32_t tick = clock_.TickCount();
  const uint32_t step = TicksSince(tick, lastTick_);
  // After a set-back, neither lastTick_ nor nowMs_ moves, so card time never runs backwards.
  if (step >= kClockSetBack) return;
  lastTick_ = tick;
  nowMs_ += step;
}

// Finds the earliest of the next timeline event and each adapter's link and supplicant due times.
// The comparisons are strict, so on a tie the timeline event wins, an adapter's link beats its
// supplicant, and earlier adapters beat later ones.
VirtualCard::Due VirtualCard::NextDue() {
  Due due;
  if (state_.timelineDone < timelineOrder_.size())
    due.at = scenario_.timeline[timelineOrder_[state_.timelineDone]].atMs;
  for (auto& adapter : state_.adapters) {
    if (adapter.linkDueMs < due.at) due = {adapter.linkDueMs, &adapter, false};
    if (adapter.supplicant.dueMs < due.at) due = {adapter.supplicant.dueMs, &adapter, true};
  }
  return due;
}

void VirtualCard::RunDue() {
  // NextDue is asked again after each job, because a job may schedule or cancel others. Each job
  // runs at its own due time rather than nowMs_, so its effects carry the time they were due.
  for (Due due = NextDue(); due.at <= nowMs_; due = NextDue()) {
    if (due.adapter == nullptr) {
      // timelineDone moves past the event before it runs.
      RunTimelineEvent(scenario_.timeline[timelineOrder_[state_.timelineDone++]], due.at);
    } else if (due.authentication) {
      // The due time is cleared before completing, so the completion may schedule the next one.
      due.adapter->supplicant.dueMs = kNever;
      CompleteAuthentication(*due.adapter, due.at);
    } else {
      due.adapter->linkDueMs = kNever;
      CompleteAssociation(*due.adapter, due.at);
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
    // Removing an adapter drops its link first, then marks it absent and reports the removal.
    // Removing an absent adapter does nothing.
    case TimelineEventKind::kAdapterOut: {
      Adapter& adapter = state_.adapters[event.adapter];
      if (!adapter.present) return;
      DropLink(adapter, at);
      adapter.present = false;
      EmitAdapterEvent(BackendEventKind::kAdapterRemoved, adapter,
                       "Adapter " + adapter.config->adapterName + " removed");
      return;
    }
    case TimelineEventKind::kAdapterIn: {
      Adapter& adapter = state_.adapters[event.adapter];
      if (adapter.present) return;
      // A card put back starts afresh, as after power-up.
      adapter = Adapter(*adapter.config, state_.networks.size());
      adapter.present = true;
      Scan(adapter, at);
      EmitAdapterEvent(BackendEventKind::kAdapterArrived, adapter,
                       "Adapter " + adapter.config->adapterName + " arrived");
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
  // With no sink set, events are dropped, not kept for later.
  if (sink_) pendingEvents_.push_back({kind, std::move(text)});
}

// Kept in the state whoever has the adapter selected: another process may.
void VirtualCard::EmitAdapterEvent(BackendEventKind kind, const Adapter& adapter,
                                   std::string text) {
  const size_t index = IndexOf(adapter);
  if (store_ != nullptr) {
    // Numbered by lastEvent. Only the newest kRecentEventCount are kept; the oldest is dropped
    // first.
    state_.recentEvents.push_back({++state_.lastEvent, kind, index, text});
    if (state_.recentEvents.size() > kRecentEventCount) state_.recentEvents.pop_front();
  }
  if (Concerns(kind, index)) Emit(kind, std::move(text));
}

// An arrival concerns every process; the rest only those that selected the adapter.
bool VirtualCard::Concerns(BackendEventKind kind, size_t adapter) const {
  // A negative selected_ means no adapter is selected.
  return kind == BackendEventKind::kAdapterArrived ||
         (selected_ >= 0 && static_cast<size_t>(selected_) == adapter);
}

// Events go out after the card's state is consistent again (and stored), so
// a sink that calls back into the card sees the finished change.
void VirtualCard::FlushEvents() {
  if (pendingEvents_.empty()) return;
  std::vector<BackendEvent> events;
  // The queue is swapped out so that events raised while the sink runs go into a fresh queue
  // without disturbing this loop.
  events.swap(pendingEvents_);
  for (const auto& event : events)
    if (sink_) sink_(event);
}

int VirtualCard::AdapterCount() {
  Begin(Access::kRead);
  const int count =
      static_cast<int>(std::count_if(state_.adapters.begin(), state_.adapters.end(),
                                     [](const Adapter& adapter) { return adapter.present; }));
  End();
  return count;
}

bool VirtualCard::AdapterInfo(int index, NicInfo& info) {
  Begin(Access::kRead);
  std::memset(&info, 0, sizeof info);
  int position = 0;
  bool found = false;
  for (const auto& adapter : state_.adapters) {
    // index counts present adapters only. With adapters [present, absent, present], index 1 is the
    // third entry. Not found leaves info zeroed and returns false.
    if (!adapter.present || position++ != index) continue;
    const ScenarioAdapter& config = *adapter.config;
    info.AdapterKind = config.kind;
    CopyToFixed(info.DisplayName, config.displayName);
    CopyToFixed(info.AdapterName, config.adapterName);
    CopyToFixed(info.DriverKey, config.driverKey);
    CopyToFixed(info.DriverVersion, config.driverVersion);
    CopyToFixed(info.DriverDate, config.driverDate);
    found = true;
    break;
  }
  End();
  return found;
}

bool VirtualCard::SelectAdapter(const std::string& adapterName) {
  Begin(Access::kRead);
  bool found = false;
  for (size_t i = 0; i < state_.adapters.size() && !found; ++i) {
    // Only present adapters match. On a miss, selected_ keeps its earlier value.
    if (state_.adapters[i].present && state_.adapters[i].config->adapterName == adapterName) {
      selected_ = static_cast<int>(i);
      found = true;
    }
  }
  End();
  return found;
}

bool VirtualCard::IsSelectedActive() {
  Begin(Access::kRead);
  const bool active = Selected() != nullptr;
  End();
  return active;
}

bool VirtualCard::ReloadSelected() {
  Begin(Access::kChange);
  Adapter* adapter = Selected();
  if (adapter != nullptr) {
    Emit(BackendEventKind::kLog, "Adapter " + adapter->config->adapterName + " reloaded");
    Scan(*adapter, nowMs_);
    Rejoin(*adapter, nowMs_);
  }
  return End() && adapter != nullptr;
}

bool VirtualCard::OidRequest(uint32_t oid, MutableByteSpan buffer, bool query, uint32_t& bytes,
                             uint32_t& status) {
  // A query needs read access, a set needs change access. With no selected adapter the answer is
  // ADAPTER_NOT_READY with 0 bytes.
  Begin(query ? Access::kRead : Access::kChange);
  OidAnswer answer{WLAN_NDIS_STATUS_ADAPTER_NOT_READY, 0};
  if (Adapter* adapter = Selected())
    answer = query ? Query(*adapter, oid, buffer) : Set(*adapter, oid, buffer);
  // A failing End turns only a success into FAILURE. A request that already failed keeps its own
  // status.
  if (!End() && answer.status == WLAN_NDIS_STATUS_SUCCESS) answer = {WLAN_NDIS_STATUS_FAILURE, 0};
  bytes = answer.bytes;
  status = answer.status;
  return answer.status == WLAN_NDIS_STATUS_SUCCESS;
}

bool VirtualCard::CreateSupplicant() {
  Begin(Access::kChange);
  Adapter* adapter = Selected();
  // A second call leaves an existing supplicant's status alone.
  if (adapter != nullptr && !adapter->supplicant.created) {
    adapter->supplicant.created = true;
    adapter->supplicant.status = SupplicantState::kIdle;
  }
  const bool created = End() && adapter != nullptr;
  // Marked only when End succeeded. This is what ReleaseSupplicant checks on a shared card.
  if (created) supplicantCreatedHere_ = true;
  return created;
}

// The keys of a finished handshake are the card's, so a link that is up
// stays up; with the supplicant gone nothing authenticates again. A process
// releases only a supplicant it created: a second program ending (each
// releases on its way out) leaves the first one's alone.
bool VirtualCard::ReleaseSupplicant() {
  Begin(Access::kChange);
  Adapter* adapter = Selected();
  // A private card always releases. The verdicts are sized again to one slot per network.
  if (adapter != nullptr && (store_ == nullptr || supplicantCreatedHere_)) {
    Supplicant& supplicant = adapter->supplicant;
    supplicant = Supplicant{};
    supplicant.verdicts.assign(state_.networks.size(), 0);
    supplicantCreatedHere_ = false;
  }
  return End() && adapter != nullptr;
}

bool VirtualCard::EndAuthentication() {
  Begin(Access::kChange);
  Adapter* adapter = Selected();
  if (adapter != nullptr) {
    ClosePorts(*adapter, nowMs_);
    Supplicant& supplicant = adapter->supplicant;
    supplicant.configured = false;
    std::fill(supplicant.verdicts.begin(), supplicant.verdicts.end(), 0);
    supplicant.dueMs = kNever;
    // The supplicant stays created, if it was, and only goes back to idle.
    supplicant.status = supplicant.created ? SupplicantState::kIdle : SupplicantState::kNone;
  }
  return End() && adapter != nullptr;
}

bool VirtualCard::ConfigureSupplicant(ByteSpan config) {
  Begin(Access::kChange);
  Adapter* adapter = Selected();
  // Needs a created supplicant and a record of at least WLAN_SUPPLICANT_CONFIG_SIZE bytes. Only
  // that many are read and any tail is ignored.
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
    // The status is waiting for a link before this call. Whether authentication starts now depends
    // on the link.
    StartAuthenticationIfReady(*adapter, nowMs_);
  }
  return End() && accepted;
}

int VirtualCard::SupplicantStatus() {
  Begin(Access::kRead);
  const Adapter* adapter = Selected();
  const int status =
      static_cast<int>(adapter ? adapter->supplicant.status : SupplicantState::kNone);
  End();
  return status;
}

bool VirtualCard::LastConnectionAttempt(ConnectionAttempt& attempt) {
  Begin(Access::kRead);
  const Adapter* adapter = Selected();
  // attempt is left unchanged when no adapter is selected.
  if (adapter != nullptr) attempt = adapter->attempt;
  End();
  return adapter != nullptr;
}

bool VirtualCard::ApplyIpSettings(ByteSpan settings) {
  Begin(Access::kChange);
  Adapter* adapter = Selected();
  const bool accepted = adapter != nullptr && settings.size() >= WLAN_IP_SETTINGS_SIZE;
  // Exactly WLAN_IP_SETTINGS_SIZE bytes are stored. A longer buffer's tail is ignored.
  if (accepted) std::copy_n(settings.begin(), WLAN_IP_SETTINGS_SIZE, adapter->ipSettings.begin());
  return End() && accepted;
}

bool VirtualCard::GetIpSettings(MutableByteSpan settings) {
  Begin(Access::kRead);
  const Adapter* adapter = Selected();
  // The caller's buffer must hold at least WLAN_IP_SETTINGS_SIZE bytes.
  const bool filled = adapter != nullptr && settings.size() >= WLAN_IP_SETTINGS_SIZE;
  if (filled) std::copy(adapter->ipSettings.begin(), adapter->ipSettings.end(), settings.begin());
  End();
  return filled;
}

bool VirtualCard::TriggerTimelineEvent(size_t index) {
  Begin(Access::kChange);
  const bool known = index < scenario_.timeline.size();
  // Indexes the scenario's own order, not the sorted one, and runs the event at the current time.
  // timelineDone is not moved, so an event not yet due also runs again at its scheduled time.
  if (known) RunTimelineEvent(scenario_.timeline[index], nowMs_);
  return End() && known;
}

WLAN_EXPORT std::unique_ptr<ScenarioCard> CreateVirtualCard(const std::string& scenarioPath,
                                                            Clock& clock, std::string* error,
                                                            CardSharing sharing) {
  std::string message;
  // An empty path uses the built-in default scenario.
  std::optional<Scenario> scenario =
      scenarioPath.empty() ? ParseScenario(DefaultScenarioText(), kDefaultScenarioSource, message)
                           : LoadScenarioFile(scenarioPath, message);
  if (!scenario) {
    if (error != nullptr) *error = message;
    return nullptr;
  }
  std::unique_ptr<SharedCardStore> store;
  std::string unshared;
  if (sharing == CardSharing::kShared) {
    std::string fault;
    store = SharedCardStore::Open(BaseFolder() + "/card", &fault);
    // Failing to open the shared store does not fail creation. The card stays private, and the
    // reason is kept as a notice until a sink is set.
    if (store == nullptr)
      unshared = "Card state not shared, this process has its own card: " + fault;
  }
  auto card = std::make_unique<VirtualCard>(std::move(*scenario), clock, std::move(store));
  if (!unshared.empty()) card->Notice(std::move(unshared));
  return card;
}

}  // namespace raduru
