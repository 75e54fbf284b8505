// The virtual card's device state: what a real card keeps in its own memory
// and every program on the machine sees alike. It holds no key material: keys
// are checked against the scenario's networks when they arrive and only the
// verdicts are kept, so the state can be handed to other processes.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "nic/wlan_api.h"
#include "raduru/backend.h"
#include "raduru/card_settings.h"
#include "raduru/connection_attempt.h"
#include "raduru/psk.h"
#include "raduru/radio_channels.h"
#include "raduru/scenario.h"

namespace raduru {

inline constexpr uint64_t kNeverDue = UINT64_MAX;

// What WLAN_GetWPASuppStatus answers.
enum class SupplicantState : int {
  kNone = 0,            // no supplicant was created
  kIdle = 1,            // created, not configured, or its authentication was ended
  kWaitingForLink = 2,  // configured; no WPA association to authenticate on yet
  kAuthenticating = 3,
  kRefused = 4,  // the network refused the credential
  kAuthenticated = 5,
};

enum class Link {
  kIdle,                    // no network wanted
  kSearching,               // a network is wanted but none fits (yet)
  kAssociating,             // joining; completes at linkDueMs
  kAwaitingAuthentication,  // associated with a WPA network; ports closed
  kConnected,               // media connected
};

// Per network: whether the keys the card was handed open it.
enum KeyVerdict : uint8_t {
  kWepKeyOpens = 1,        // the transmit WEP key is the network's key
  kPskOpens = 2,           // the supplicant's pre-shared key gives the network's key
  kAccountOpens = 4,       // one of the network's EAP accounts takes the supplicant's credential
  kEapUserKnown = 8,       // an account has the supplicant's user name (password methods)
  kEapByCertificate = 16,  // the credential is a certificate (EAP-TLS)
  kServerUntrusted = 32,   // the profile's trusted root did not issue the server's certificate
};

struct CardSupplicant {
  bool created = false;
  bool configured = false;
  SupplicantState status = SupplicantState::kNone;
  uint64_t dueMs = kNeverDue;     // authentication completes
  std::vector<uint8_t> verdicts;  // per network: kPskOpens, kAccountOpens
};

struct CardNetwork {
  // Fixed by the scenario.
  ScenarioNetwork config;
  std::vector<uint8_t> elements;         // advertised elements, built once
  std::optional<PairwiseMasterKey> key;  // derived from the psk on first use
  // Changed by the timeline.
  bool present = true;
  int32_t signalDbm = 0;
};

struct CardAdapter {
  CardAdapter(const ScenarioAdapter& scenarioAdapter, size_t networkCount);

  static constexpr int kNoTarget = -1;
  static constexpr int kOwnAdHoc = -2;  // an ad hoc network the card started itself

  // Fixed by the scenario.
  const ScenarioAdapter* config;
  TunableChannels channels;
  // Device state.
  bool present = true;
  bool hardwareRadio = true;
  bool softwareRadio = true;
  CardSettings settings;
  std::vector<uint8_t> wepVerdicts;       // per network: kWepKeyOpens
  std::optional<std::string> wantedSsid;  // empty: any open network
  Link link = Link::kIdle;
  int target = kNoTarget;     // network index while associating or associated
  CardSettings linkSettings;  // the settings the current association began with
  uint64_t linkDueMs = kNeverDue;
  uint8_t linkRate = 0;  // 500 kb/s units
  uint64_t connectedSinceMs = 0;
  uint64_t connectedBeforeMs = 0;  // connected time of earlier links
  CardSupplicant supplicant;
  std::vector<uint8_t> scanList;  // BSSID list answer of the last scan
  std::array<uint8_t, WLAN_IP_SETTINGS_SIZE> ipSettings{};
  ConnectionAttempt attempt;
};

// An adapter's arrival or departure, or its media going up or down, kept so
// that a process which did not cause it still reports it.
struct CardEvent {
  uint64_t number = 0;  // counts up from 1 over the card's life
  BackendEventKind kind = BackendEventKind::kAdapterArrived;
  size_t adapter = 0;
  std::string text;
};

struct CardState {
  std::vector<CardNetwork> networks;
  std::vector<CardAdapter> adapters;
  size_t timelineDone = 0;  // timeline entries run, in time order
  uint64_t lastEvent = 0;   // number of the newest event
  std::deque<CardEvent> recentEvents;
};

// How many events the state keeps for processes that have not seen them yet.
inline constexpr size_t kRecentEventCount = 32;

}  // namespace raduru
