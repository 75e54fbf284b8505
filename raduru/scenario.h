// The virtual card's world: the adapters plugged in, the networks in the air
// and a timeline of changes. Loaded from JSON and validated before the card
// starts, so the card itself never meets a value it cannot handle.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "raduru/oid_answers.h"
#include "raduru/raduru_control.h"

namespace raduru {

using MacAddress = std::array<uint8_t, 6>;

// Suite types as the WPA and RSN elements carry them (fourth selector byte).
inline constexpr uint8_t kCipherWep40 = 1;
inline constexpr uint8_t kCipherTkip = 2;
inline constexpr uint8_t kCipherCcmp = 4;
inline constexpr uint8_t kCipherWep104 = 5;
inline constexpr uint8_t kAkmIeee8021x = 1;
inline constexpr uint8_t kAkmPsk = 2;

struct ScenarioAdapter {
  uint32_t kind = 6;
  std::string displayName;
  std::string adapterName;
  std::string driverKey;
  std::string driverVersion;
  std::string driverDate;
  MacAddress mac{};
  uint32_t region = 0;                 // vendor sub-code 50
  std::vector<uint8_t> channelReport;  // vendor sub-code 51: 2.4 GHz, 0xFF, 5 GHz
  uint32_t allChannels = 0;            // vendor sub-code 53
  std::vector<uint8_t> supportedRates;
  std::vector<AuthEncryptionPair> authEncryptionPairs;
  std::vector<uint32_t> networkTypes;
  uint32_t networkTypeInUse = 3;
  bool extendedScanEntries = true;
  int32_t sensitivityDbm = -90;  // weaker networks are not heard
  bool presentAtStart = true;
};

// The card can use networks of this NDIS network type.
inline bool SupportsNetworkType(const ScenarioAdapter& adapter, uint32_t type) {
  return std::find(adapter.networkTypes.begin(), adapter.networkTypes.end(), type) !=
         adapter.networkTypes.end();
}

// Contents of a WPA vendor element or an RSN element.
struct SecuritySuites {
  uint8_t groupCipher = kCipherTkip;
  std::vector<uint8_t> pairwise;
  std::vector<uint8_t> keyManagement;
};

struct EapAccount {
  std::string userName;
  std::string password;
  std::string certificateThumbprint;  // 40 upper-case hex digits, or empty
};

struct ScenarioNetwork {
  MacAddress bssid{};
  std::string ssid;  // the real name, also for a hidden network
  bool hidden = false;
  bool hiddenAsZeros = false;  // advertise zero bytes of the SSID's length, not an empty SSID
  uint32_t frequencyKHz = 0;
  uint32_t networkType = 3;  // NDIS network type
  bool adHoc = false;
  std::vector<uint8_t> rates;  // 500 kb/s units, bit 7 marks a basic rate
  int32_t signalDbm = -60;
  uint16_t beaconPeriod = 100;
  uint16_t atimWindow = 0;
  std::optional<uint16_t> capability;  // fixed-element capability field; derived when absent
  bool privacy = false;
  std::optional<SecuritySuites> wpa;
  std::optional<SecuritySuites> rsn;
  std::vector<uint8_t> extraElements;  // raw element bytes advertised after the generated ones
  // What the network accepts.
  std::vector<uint8_t> wepKey;  // 5, 13 or 16 bytes
  bool wepSharedAuthentication = false;
  std::string psk;  // passphrase of 8-63 characters, or 64 hex digits
  std::vector<EapAccount> eapAccounts;
  // Thumbprint (40 upper-case hex digits) of the root that issued the 802.1X
  // server's certificate; a profile trusting another root refuses the server.
  // Empty: every profile trusts it.
  std::string serverCa;
  // Failures the network plays whatever the credentials: no DHCP server
  // answers, or the access point never answers at one step (association or
  // key exchange), so the card gives up there.
  bool givesAddress = true;
  uint32_t silentAtStep = RADURU_STEP_NONE;
  bool presentAtStart = true;
};

enum class TimelineEventKind {
  kSignal,         // a network's signal changes
  kNetworkDown,    // a network goes off the air
  kNetworkUp,      // a network comes back
  kAdapterOut,     // an adapter is pulled out
  kAdapterIn,      // an adapter is put back
  kHardwareRadio,  // an adapter's radio switch is moved
};

struct TimelineEvent {
  uint32_t atMs = 0;  // after the card was created
  TimelineEventKind kind = TimelineEventKind::kSignal;
  size_t network = 0;  // index into Scenario::networks (network events)
  size_t adapter = 0;  // index into Scenario::adapters (adapter events)
  int32_t signalDbm = 0;
  bool radioOn = true;
};

struct Scenario {
  std::vector<ScenarioAdapter> adapters;
  std::vector<ScenarioNetwork> networks;
  std::vector<TimelineEvent> timeline;  // in file order
  // SHA-256 of the text it was read from, in hex: a card state kept for one
  // scenario is never applied to another, nor to an edited file.
  std::string fingerprint;
};

// The JSON form (the built-in scenario shows most of it):
//   adapters[]: adapterName and mac required; kind, displayName, driverKey
//     (ends in four digits), driverVersion, driverDate, region, channelReport,
//     allChannels, supportedRates, wpa2 or authEncryptionPairs [[mode, status]],
//     networkTypes, networkTypeInUse, extendedScanEntries, sensitivityDbm, present.
//   networks[]: bssid, ssid (or ssidHex, for bytes that are not UTF-8) and
//     channel or frequencyMHz required; hidden,
//     hiddenSsid ("empty"/"zeros"), networkType, mode ("infrastructure"/"adhoc"),
//     rates, signalDbm, beaconPeriod, atimWindow, capability, privacy,
//     wep {key (hex) or text, authentication "open"/"shared"},
//     wpa and rsn {group, pairwise[], keyManagement[] of "802.1x"/"psk"},
//     psk, eapAccounts [{user, password} or {certificate: thumbprint}],
//     serverCa (thumbprint), dhcp (false: no address), silentAt
//     ("association"/"key-exchange"), elements (raw hex), present.
//   timeline[]: atMs and event required; "signal" (bssid, signalDbm),
//     "networkDown"/"networkUp" (bssid), "adapterOut"/"adapterIn" (adapter),
//     "hardwareRadio" (adapter, on). adapter is an adapterName, the first by default.
// Unknown fields are faults, so a misspelt field is not silently ignored.

// Parses and validates a scenario. On a fault returns nothing and sets
// `error` to "<source>: <place>: <fault>", the place being a JSON path such
// as networks[3].bssid or a line and column for a syntax error.
std::optional<Scenario> ParseScenario(const std::string& text, const std::string& source,
                                      std::string& error);

// Reads the file and parses it; an unreadable file is a fault like any other.
std::optional<Scenario> LoadScenarioFile(const std::string& path, std::string& error);

// The scenario used when none is given: one adapter of kind 6 and a handful
// of networks covering every security method the utility can configure.
const std::string& DefaultScenarioText();
inline constexpr const char* kDefaultScenarioSource = "(built-in scenario)";

}  // namespace raduru
