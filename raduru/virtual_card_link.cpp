// The card in the air: what it hears, which network it joins, and how a
// link comes up, closes and goes down.
#include <algorithm>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "platform/ip_addresses.h"
#include "platform/trace.h"
#include "raduru/air_frames.h"
#include "raduru/association_rules.h"
#include "raduru/ip_record.h"
#include "raduru/simulated_address.h"
#include "raduru/virtual_card.h"

namespace raduru {
namespace {

// A card alone in the ad hoc network it started hears itself at full strength.
constexpr int32_t kOwnAdHocSignalDbm = -40;

}  // namespace

VirtualCard::Adapter* VirtualCard::Selected() {
  if (selected_ < 0) return nullptr;
  Adapter& adapter = state_.adapters[static_cast<size_t>(selected_)];
  return adapter.present ? &adapter : nullptr;
}

size_t VirtualCard::IndexOf(const Adapter& adapter) const {
  return static_cast<size_t>(&adapter - state_.adapters.data());
}

bool VirtualCard::RadioOn(const Adapter& adapter) const {
  return adapter.hardwareRadio && adapter.softwareRadio;
}

bool VirtualCard::Hears(const Adapter& adapter, const Network& network) const {
  return adapter.present && RadioOn(adapter) && network.present &&
         network.signalDbm >= adapter.config->sensitivityDbm &&
         SupportsNetworkType(*adapter.config, network.config.networkType) &&
         adapter.channels.CanTune(network.config.frequencyKHz);
}

void VirtualCard::Scan(Adapter& adapter, uint64_t at) {
  std::vector<HeardNetwork> heard;
  for (const auto& network : state_.networks)
    if (Hears(adapter, network))
      heard.push_back({&network.config, &network.elements, network.signalDbm});
  BuildBssidList(heard, adapter.config->extendedScanEntries, at * 1000, adapter.scanList);
}

// The strongest network that fits the wanted SSID, the mode and the security
// settings; an empty SSID takes the strongest open network that shows its name.
int VirtualCard::PickNetwork(const Adapter& adapter) const {
  const std::string& wanted = *adapter.wantedSsid;
  int best = Adapter::kNoTarget;
  for (size_t i = 0; i < state_.networks.size(); ++i) {
    const Network& network = state_.networks[i];
    const ScenarioNetwork& config = network.config;
    if (!Hears(adapter, network) || !ModeAccepts(adapter.settings.infrastructureMode, config.adHoc))
      continue;
    if (wanted.empty() ? config.hidden || config.privacy : config.ssid != wanted) continue;
    if (!SecurityAccepted(adapter.settings, config, (adapter.wepVerdicts[i] & kWepKeyOpens) != 0))
      continue;
    if (best == Adapter::kNoTarget || network.signalDbm > state_.networks[best].signalDbm)
      best = static_cast<int>(i);
  }
  return best;
}

void VirtualCard::StartSearch(Adapter& adapter, uint64_t at) {
  adapter.target = Adapter::kNoTarget;
  adapter.linkDueMs = kNever;
  if (!adapter.wantedSsid) {
    adapter.link = Link::kIdle;
    return;
  }
  adapter.link = Link::kSearching;
  if (!adapter.present || !RadioOn(adapter)) {
    DiagnoseNoFit(adapter, at);
    return;
  }
  int target = PickNetwork(adapter);
  const std::string& wanted = *adapter.wantedSsid;
  if (target == Adapter::kNoTarget && adapter.settings.infrastructureMode == ndis::Ndis802_11IBSS &&
      !wanted.empty() && CanStartAdHoc(adapter.settings)) {
    // Start our own ad hoc network unless one of that name is already on the
    // air (whose keys did not fit: joining it would carry no data either).
    const bool nameTaken =
        std::any_of(state_.networks.begin(), state_.networks.end(), [&](const Network& n) {
          return n.config.adHoc && n.config.ssid == wanted && Hears(adapter, n);
        });
    if (!nameTaken) target = Adapter::kOwnAdHoc;
  }
  if (target == Adapter::kNoTarget) {
    WLAN_TRACE("No network fits \"%s\"\n", wanted.c_str());
    DiagnoseNoFit(adapter, at);
    return;
  }
  // The virtual card's join counts as association: it has no separate
  // authentication exchange to time.
  adapter.attempt.Reach(RADURU_STEP_ASSOCIATION, at);
  adapter.target = target;
  adapter.linkSettings = adapter.settings;
  adapter.link = Link::kAssociating;
  adapter.linkDueMs =
      at + (SilentAt(adapter, RADURU_STEP_ASSOCIATION) ? kStepTimeoutMs : kAssociationDelayMs);
}

bool VirtualCard::SilentAt(const Adapter& adapter, uint32_t step) const {
  return adapter.target >= 0 &&
         state_.networks[static_cast<size_t>(adapter.target)].config.silentAtStep == step;
}

// The access point never answered at the attempt's step: the card leaves it
// and keeps looking, as after a drop.
void VirtualCard::GiveUpUnanswered(Adapter& adapter, uint64_t at) {
  adapter.attempt.Fail(RADURU_REASON_TIMED_OUT, -1,
                       adapter.attempt.step == RADURU_STEP_ASSOCIATION
                           ? "The access point did not answer the association request."
                           : "The access point did not answer during the key exchange.",
                       at);
  Emit(BackendEventKind::kLog, "No answer from " + LinkName(adapter) + ", giving up");
  DropLink(adapter, at);
}

void VirtualCard::CompleteAssociation(Adapter& adapter, uint64_t at) {
  if (SilentAt(adapter, RADURU_STEP_ASSOCIATION)) {
    GiveUpUnanswered(adapter, at);
    return;
  }
  adapter.linkRate = LinkRate(adapter);
  if (PortControlled(adapter)) {
    adapter.attempt.Reach(RADURU_STEP_KEY_EXCHANGE, at);
    adapter.link = Link::kAwaitingAuthentication;
    Emit(BackendEventKind::kLog, "Associated with " + LinkName(adapter) + ", ports closed");
    StartAuthenticationIfReady(adapter, at);
    return;
  }
  Connect(adapter, at);
}

void VirtualCard::StartAuthenticationIfReady(Adapter& adapter, uint64_t at) {
  Supplicant& supplicant = adapter.supplicant;
  if (adapter.link != Link::kAwaitingAuthentication || !supplicant.created ||
      !supplicant.configured)
    return;
  supplicant.status = SupplicantState::kAuthenticating;
  supplicant.dueMs =
      at + (SilentAt(adapter, RADURU_STEP_KEY_EXCHANGE) ? kStepTimeoutMs : kAuthenticationDelayMs);
}

void VirtualCard::CompleteAuthentication(Adapter& adapter, uint64_t at) {
  Supplicant& supplicant = adapter.supplicant;
  if (adapter.link != Link::kAwaitingAuthentication || !supplicant.configured || adapter.target < 0)
    return;
  if (SilentAt(adapter, RADURU_STEP_KEY_EXCHANGE)) {
    GiveUpUnanswered(adapter, at);
    return;
  }
  const uint8_t verdict = supplicant.verdicts[static_cast<size_t>(adapter.target)];
  const bool accepted =
      (verdict & (UsesPreSharedKey(adapter.linkSettings.authenticationMode) ? kPskOpens
                                                                            : kAccountOpens)) != 0;
  if (!accepted) {
    supplicant.status = SupplicantState::kRefused;
    RecordCredentialRefusal(adapter, verdict, at);
    Emit(BackendEventKind::kSupplicantLog, "Authentication with " + LinkName(adapter) + " refused");
    return;
  }
  supplicant.status = SupplicantState::kAuthenticated;
  Emit(BackendEventKind::kSupplicantLog, "Authenticated with " + LinkName(adapter));
  Connect(adapter, at);
}

// The credential is checked against every network while the card holds it;
// only the verdicts stay.
void VirtualCard::JudgeCredential(Supplicant& supplicant, const SupplicantSettings& credential) {
  for (size_t i = 0; i < state_.networks.size(); ++i) {
    Network& network = state_.networks[i];
    uint8_t verdict = 0;
    if (credential.wpaEnabled && !network.config.psk.empty()) {
      if (!network.key) network.key = PairwiseMasterKeyFor(network.config.psk, network.config.ssid);
      if (network.key && PskAccepted(credential, network.config, *network.key))
        verdict |= kPskOpens;
    }
    if (!ServerTrusted(credential, network.config))
      verdict |= kServerUntrusted;
    else if (EapAccepted(credential, network.config))
      verdict |= kAccountOpens;
    if (credential.eapType == kEapTypeTls) verdict |= kEapByCertificate;
    const auto& accounts = network.config.eapAccounts;
    if (!credential.userName.empty() &&
        std::any_of(accounts.begin(), accounts.end(), [&](const EapAccount& account) {
          return account.userName == credential.userName;
        }))
      verdict |= kEapUserKnown;
    supplicant.verdicts[i] = verdict;
  }
}

void VirtualCard::Connect(Adapter& adapter, uint64_t at) {
  // The simulated address comes with the link, unless the network has no
  // DHCP server and the profile gives no static address: then the link is up
  // without one, and the attempt says so.
  adapter.attempt.Reach(RADURU_STEP_ADDRESS, at);
  const bool addressed = adapter.target < 0 ||
                         state_.networks[static_cast<size_t>(adapter.target)].config.givesAddress ||
                         HasStaticIpv4(adapter.ipSettings);
  if (addressed)
    adapter.attempt.Succeed(at);
  else
    adapter.attempt.Fail(RADURU_REASON_NO_ADDRESS, -1, "No DHCP server answered.", at);
  adapter.link = Link::kConnected;
  adapter.connectedSinceMs = at;
  if (addressed)
    PublishVirtualInterface(adapter.config->mac,
                            SimulatedIpv4(adapter.ipSettings, adapter.target, IndexOf(adapter)));
  else
    WithdrawVirtualInterface(adapter.config->mac);  // none left from an earlier link
  EmitAdapterEvent(BackendEventKind::kMediaConnected, adapter, "Connected to " + LinkName(adapter));
}

// The link stops carrying data: its connected time is counted, the sink told
// and the simulated interface's address taken away.
void VirtualCard::MediaDown(Adapter& adapter, uint64_t at, const std::string& why) {
  adapter.connectedBeforeMs += at - adapter.connectedSinceMs;
  WithdrawVirtualInterface(adapter.config->mac);
  EmitAdapterEvent(BackendEventKind::kMediaDisconnected, adapter, why + LinkName(adapter));
}

// Media goes down but the association stays: a WPA link whose
// authentication ended or is about to run again.
void VirtualCard::ClosePorts(Adapter& adapter, uint64_t at) {
  if (adapter.link != Link::kConnected || !PortControlled(adapter)) return;
  MediaDown(adapter, at, "Ports closed on ");
  adapter.link = Link::kAwaitingAuthentication;
}

void VirtualCard::DropLink(Adapter& adapter, uint64_t at) {
  if (adapter.link == Link::kConnected) MediaDown(adapter, at, "Disconnected from ");
  adapter.link = adapter.wantedSsid ? Link::kSearching : Link::kIdle;
  adapter.target = Adapter::kNoTarget;
  adapter.linkDueMs = kNever;
  Supplicant& supplicant = adapter.supplicant;
  supplicant.dueMs = kNever;
  if (supplicant.configured) supplicant.status = SupplicantState::kWaitingForLink;
}

void VirtualCard::Rejoin(Adapter& adapter, uint64_t at) {
  DropLink(adapter, at);
  StartSearch(adapter, at);
}

// A network changed: links to networks no longer heard go down and look for
// another fitting network; cards still looking try again.
void VirtualCard::AirChanged(uint64_t at) {
  for (auto& adapter : state_.adapters) {
    if (!adapter.present) continue;
    if (adapter.target >= 0 &&
        !Hears(adapter, state_.networks[static_cast<size_t>(adapter.target)]))
      Rejoin(adapter, at);
    else if (adapter.link == Link::kSearching)
      StartSearch(adapter, at);
  }
}

// Radio off drops the link and silences the scan; radio on scans and joins
// the wanted network again.
void VirtualCard::RadioChanged(Adapter& adapter, uint64_t at) {
  if (!adapter.present) return;
  Scan(adapter, at);
  Rejoin(adapter, at);
}

bool VirtualCard::Associated(const Adapter& adapter) const {
  return adapter.link == Link::kAwaitingAuthentication || adapter.link == Link::kConnected;
}

bool VirtualCard::PortControlled(const Adapter& adapter) const {
  return adapter.target >= 0 && NeedsSupplicant(adapter.linkSettings.authenticationMode);
}

std::string VirtualCard::LinkName(const Adapter& adapter) const {
  if (adapter.target == Adapter::kOwnAdHoc)
    return "own ad hoc network \"" + adapter.wantedSsid.value_or("") + "\"";
  if (adapter.target < 0) return "no network";
  const ScenarioNetwork& config = state_.networks[static_cast<size_t>(adapter.target)].config;
  return "\"" + config.ssid + "\" (" + MacAddressText(config.bssid) + ")";
}

int32_t VirtualCard::LinkSignalDbm(const Adapter& adapter) const {
  return adapter.target >= 0 ? state_.networks[static_cast<size_t>(adapter.target)].signalDbm
                             : kOwnAdHocSignalDbm;
}

uint32_t VirtualCard::LinkFrequencyKHz(const Adapter& adapter) const {
  return adapter.target >= 0
             ? state_.networks[static_cast<size_t>(adapter.target)].config.frequencyKHz
             : adapter.linkSettings.dsConfigKHz;
}

uint32_t VirtualCard::LinkNetworkType(const Adapter& adapter) const {
  if (!Associated(adapter)) return adapter.settings.networkTypeInUse;
  if (adapter.target >= 0 &&
      state_.networks[static_cast<size_t>(adapter.target)].config.networkType == ndis::Ndis802_11FH)
    return ndis::Ndis802_11FH;
  if (IsFiveGigahertz(LinkFrequencyKHz(adapter))) return ndis::Ndis802_11OFDM5;
  return SupportsNetworkType(*adapter.config, ndis::Ndis802_11OFDM24) ? ndis::Ndis802_11OFDM24
                                                                      : ndis::Ndis802_11DS;
}

// The fastest rate both ends support, among the desired rates when any of
// them is common to both.
uint8_t VirtualCard::LinkRate(const Adapter& adapter) const {
  const std::vector<uint8_t>& own = adapter.config->supportedRates;
  const std::vector<uint8_t>& theirs =
      adapter.target >= 0 ? state_.networks[static_cast<size_t>(adapter.target)].config.rates : own;
  const auto& desired = adapter.linkSettings.desiredRates;
  const auto holds = [](const auto& list, uint8_t rate) {
    return std::any_of(list.begin(), list.end(), [rate](uint8_t r) { return (r & 0x7F) == rate; });
  };
  uint8_t fastest = 0;
  uint8_t fastestDesired = 0;
  for (uint8_t rate : theirs) {
    rate &= 0x7F;
    if (!holds(own, rate)) continue;
    fastest = std::max(fastest, rate);
    if (rate != 0 && holds(desired, rate)) fastestDesired = std::max(fastestDesired, rate);
  }
  if (fastestDesired != 0) return fastestDesired;
  if (fastest != 0) return fastest;
  for (uint8_t rate : theirs) fastest = std::max(fastest, static_cast<uint8_t>(rate & 0x7F));
  return fastest;
}

// Link quality follows the signal: 100 at -50 dBm and above, 0 at -100 dBm.
uint32_t VirtualCard::LinkQuality(const Adapter& adapter) const {
  if (!Associated(adapter)) return 0;
  return static_cast<uint32_t>(std::clamp((LinkSignalDbm(adapter) + 100) * 2, 0, 100));
}

uint64_t VirtualCard::ConnectedMs(const Adapter& adapter) const {
  uint64_t total = adapter.connectedBeforeMs;
  if (adapter.link == Link::kConnected) total += nowMs_ - adapter.connectedSinceMs;
  return total;
}

}  // namespace raduru
