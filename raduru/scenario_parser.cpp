// Scenario JSON to the scenario model: the scenario's schema over the
// checked JSON reader. Every value is checked here, with the JSON path of the
// first fault in the message, so that a typo in a scenario is reported where
// it is instead of surfacing as an odd card.
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "nic/ndis.h"
#include "nic/wlan_api.h"
#include "platform/bytes.h"
#include "platform/checked_json.h"
#include "platform/sha256.h"
#include "raduru/psk.h"
#include "raduru/radio_channels.h"
#include "raduru/scenario.h"

namespace raduru {
namespace {

using Json = nlohmann::json;

// LoadScenarioFile enforces this cap while reading, before any parsing.
constexpr size_t kMaxScenarioBytes = 4 * 1024 * 1024;
// The deepest a scenario goes is five levels (networks[].wpa.pairwise[]).
constexpr size_t kMaxScenarioDepth = 8;
// These caps are passed to the array readers in ReadScenario, so that a huge file cannot grow the
// scenario without bound.
constexpr size_t kMaxAdapters = 8;
constexpr size_t kMaxNetworks = 256;
constexpr size_t kMaxTimelineEvents = 1024;
constexpr size_t kMaxRates = 16;           // NDIS_802_11_RATES_EX
constexpr size_t kMaxSupportedRates = 32;  // what the utility reads
constexpr size_t kMaxChannelReport = 92;   // answer bytes of the channel report
constexpr size_t kMaxPairs = 64;
// Each pairwise and keyManagement list holds between one and this many entries.
constexpr size_t kMaxSuites = 4;
// This limits the number of bytes in a network's "elements" hex, not the number of elements.
constexpr size_t kMaxExtraElements = 1024;
constexpr size_t kSupplicantTextField =
    32;  // user name and password areas of the supplicant record

// These default rate tables are picked by ReadNetwork from the network type when "rates" is
// absent. kRatesG is also the adapter's default supportedRates.
const std::vector<uint8_t> kRatesB = {0x82, 0x84, 0x8B, 0x96};
const std::vector<uint8_t> kRatesG = {0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12,
                                      0x18, 0x24, 0x30, 0x48, 0x60, 0x6C};
const std::vector<uint8_t> kRatesA = {0x8C, 0x12, 0x98, 0x24, 0xB0, 0x48, 0x60, 0x6C};
const std::vector<uint8_t> kRatesFh = {0x82, 0x84};
// The default channelReport. It holds the single 255 separator that ReadChannelReport allows.
const std::vector<uint8_t> kDefaultChannelReport = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 255, 36, 40, 44, 48, 52, 56, 60, 64, 149, 153, 157, 161};

// Accepts exactly 17 characters, such as "00-11-22-33-44-55". The separator found at text[2] must
// be repeated at every gap, so mixed ':' and '-' fail. mac may be partly written before a failure.
bool ParseMac(std::string_view text, MacAddress& mac) {
  if (text.size() != 17) return false;
  const char separator = text[2];
  if (separator != ':' && separator != '-') return false;
  for (size_t i = 0; i < 6; ++i) {
    const int high = HexDigitValue(text[3 * i]);
    const int low = HexDigitValue(text[3 * i + 1]);
    if (high < 0 || low < 0) return false;
    // The last pair has no separator after it. Testing text[17] there would read past the end.
    if (i < 5 && text[3 * i + 2] != separator) return false;
    mac[i] = static_cast<uint8_t>(high * 16 + low);
  }
  return true;
}

// An absent key succeeds and leaves out untouched. Callers that need the key call Require first.
bool ReadMac(const JsonObjectReader& o, std::string_view key, MacAddress& out) {
  if (!o.Has(key)) return true;
  const Json& v = o.At(key);
  if (!v.is_string() || !ParseMac(v.get_ref<const std::string&>(), out))
    return o.Fail(key, "must be a MAC address such as 00:11:22:33:44:55");
  return true;
}

constexpr int64_t kU32Max = std::numeric_limits<uint32_t>::max();

// A rate of 0 with only the basic-rate bit set means nothing.
bool RatesValid(const JsonObjectReader& o, std::string_view key,
                const std::vector<uint8_t>& rates) {
  // Only the low seven bits are tested. For example, 0x80 fails and 0x82 passes. The fault names
  // the item, such as supportedRates[2].
  for (size_t i = 0; i < rates.size(); ++i)
    if ((rates[i] & 0x7F) == 0) return o.FailAt(JsonItem(o.PathOf(key), i), "is not a rate");
  return true;
}

// There are eight pre-WPA2 pairs, and wpa2 adds the four WPA2 and WPA2-PSK pairs, giving twelve.
std::vector<AuthEncryptionPair> DefaultPairs(bool wpa2) {
  std::vector<AuthEncryptionPair> pairs = {
      {ndis::Ndis802_11AuthModeOpen, ndis::Ndis802_11WEPDisabled},
      {ndis::Ndis802_11AuthModeOpen, ndis::Ndis802_11WEPEnabled},
      {ndis::Ndis802_11AuthModeShared, ndis::Ndis802_11WEPEnabled},
      {ndis::Ndis802_11AuthModeWPA, ndis::Ndis802_11Encryption2Enabled},
      {ndis::Ndis802_11AuthModeWPA, ndis::Ndis802_11Encryption3Enabled},
      {ndis::Ndis802_11AuthModeWPAPSK, ndis::Ndis802_11Encryption2Enabled},
      {ndis::Ndis802_11AuthModeWPAPSK, ndis::Ndis802_11Encryption3Enabled},
      {ndis::Ndis802_11AuthModeWPANone, ndis::Ndis802_11Encryption2Enabled},
  };
  if (wpa2) {
    pairs.push_back({ndis::Ndis802_11AuthModeWPA2, ndis::Ndis802_11Encryption2Enabled});
    pairs.push_back({ndis::Ndis802_11AuthModeWPA2, ndis::Ndis802_11Encryption3Enabled});
    pairs.push_back({ndis::Ndis802_11AuthModeWPA2PSK, ndis::Ndis802_11Encryption2Enabled});
    pairs.push_back({ndis::Ndis802_11AuthModeWPA2PSK, ndis::Ndis802_11Encryption3Enabled});
  }
  return pairs;
}

bool ReadPairs(const JsonObjectReader& o, ScenarioAdapter& adapter) {
  bool wpa2 = true;
  // wpa2 is read first, defaulting to true, so a wrongly typed wpa2 fails even when pairs are
  // given.
  if (!o.Bool("wpa2", wpa2)) return false;
  if (!o.Has("authEncryptionPairs")) {
    adapter.authEncryptionPairs = DefaultPairs(wpa2);
    return true;
  }
  // An explicit pair list would make wpa2 meaningless, so giving both is a fault rather than
  // silently ignoring wpa2.
  if (o.Has("wpa2")) return o.Fail("wpa2", "cannot be combined with authEncryptionPairs");
  const Json* items = o.Array("authEncryptionPairs", 1, kMaxPairs);
  if (items == nullptr) return false;
  for (size_t i = 0; i < items->size(); ++i) {
    const std::string place = JsonItem(o.PathOf("authEncryptionPairs"), i);
    const Json& pair = (*items)[i];
    if (!pair.is_array() || pair.size() != 2)
      return o.FailAt(place, "must be a pair [authentication mode, encryption status]");
    int64_t authentication = 0;
    int64_t encryption = 0;
    // Each half must be a whole number from 0 up to the named ndis constant. The fault path points
    // at item 0 or 1 of the pair.
    if (!o.ReadInteger(pair[0], JsonItem(place, 0), 0, ndis::Ndis802_11AuthModeWPA2PSK,
                       authentication) ||
        !o.ReadInteger(pair[1], JsonItem(place, 1), 0, ndis::Ndis802_11Encryption3KeyAbsent,
                       encryption))
      return false;
    adapter.authEncryptionPairs.push_back(
        {static_cast<uint32_t>(authentication), static_cast<uint32_t>(encryption)});
  }
  return true;
}

bool ReadChannelReport(const JsonObjectReader& o, ScenarioAdapter& adapter) {
  adapter.channelReport = kDefaultChannelReport;
  if (!o.NumberList("channelReport", 1, kMaxChannelReport, 1, 255, adapter.channelReport))
    return false;
  // Values are limited to 1..255, so 255 can only be the separator. Zero separators are accepted,
  // but two or more are not.
  if (std::count(adapter.channelReport.begin(), adapter.channelReport.end(), 0xFF) > 1)
    return o.Fail("channelReport", "holds more than one 255 separator");
  return true;
}

// Defaults are stored before reading, so every key present overrides them. index only feeds the
// default driverKey. Because the checks run as one chain, the first failing key is the one
// reported.
bool ReadAdapter(const Json& value, const std::string& path, size_t index, JsonFaults& faults,
                 ScenarioAdapter& adapter) {
  const JsonObjectReader o(value, path, faults);
  if (!o.IsObject() ||
      !o.OnlyKnown({"kind", "displayName", "adapterName", "driverKey", "driverVersion",
                    "driverDate", "mac", "region", "channelReport", "allChannels", "supportedRates",
                    "wpa2", "authEncryptionPairs", "networkTypes", "networkTypeInUse",
                    "extendedScanEntries", "sensitivityDbm", "present"}))
    return false;
  adapter.displayName = "Virtual 802.11a/b/g Wireless LAN Card";
  // With index at most 7 (kMaxAdapters is 8), this ends in four digits such as "0003", which
  // passes the driverKey check below.
  adapter.driverKey =
      "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\000" +
      std::to_string(index);
  adapter.driverVersion = "1.0.0.0";
  adapter.driverDate = "1-1-2005";
  adapter.supportedRates = kRatesG;
  adapter.networkTypes = {ndis::Ndis802_11DS, ndis::Ndis802_11OFDM24, ndis::Ndis802_11OFDM5};
  // Each text limit is the NicInfo field size minus one, leaving room for the terminating zero.
  if (!o.Require("adapterName") || !o.Require("mac") ||
      !o.Number("kind", 0, kU32Max, adapter.kind) ||
      !o.Text("displayName", sizeof(NicInfo::DisplayName) - 1, adapter.displayName) ||
      !o.Text("adapterName", sizeof(NicInfo::AdapterName) - 1, adapter.adapterName) ||
      !o.Text("driverKey", sizeof(NicInfo::DriverKey) - 1, adapter.driverKey) ||
      !o.Text("driverVersion", sizeof(NicInfo::DriverVersion) - 1, adapter.driverVersion) ||
      !o.Text("driverDate", sizeof(NicInfo::DriverDate) - 1, adapter.driverDate) ||
      !ReadMac(o, "mac", adapter.mac) || !o.Number("region", 0, kU32Max, adapter.region) ||
      !ReadChannelReport(o, adapter) || !o.Number("allChannels", 0, kU32Max, adapter.allChannels) ||
      !o.NumberList("supportedRates", 1, kMaxSupportedRates, 1, 255, adapter.supportedRates) ||
      !RatesValid(o, "supportedRates", adapter.supportedRates) || !ReadPairs(o, adapter) ||
      !o.NumberList("networkTypes", 1, 16, ndis::Ndis802_11FH, ndis::Ndis802_11OFDM24,
                    adapter.networkTypes) ||
      !o.Bool("extendedScanEntries", adapter.extendedScanEntries) ||
      !o.Number("sensitivityDbm", -127, 0, adapter.sensitivityDbm) ||
      !o.Bool("present", adapter.presentAtStart))
    return false;
  if (adapter.adapterName.empty()) return o.Fail("adapterName", "must not be empty");
  const std::string& key = adapter.driverKey;
  // The size test comes first, so that end() - 4 stays inside the string.
  if (key.size() < 4 ||
      !std::all_of(key.end() - 4, key.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return o.Fail("driverKey", "must end in four decimal digits");
  // Bit 0 of the first byte marks a group address, so 01:00:5E:00:00:01 is refused. The all-zero
  // address is refused as well.
  if ((adapter.mac[0] & 1) != 0 ||
      std::all_of(adapter.mac.begin(), adapter.mac.end(), [](uint8_t b) { return b == 0; }))
    return o.Fail("mac", "must be a unicast address");
  // This default is computed only after networkTypes is read. It is OFDM24 when listed, else the
  // first listed type. front() always has an element, since the list holds at least one.
  adapter.networkTypeInUse = SupportsNetworkType(adapter, ndis::Ndis802_11OFDM24)
                                 ? ndis::Ndis802_11OFDM24
                                 : adapter.networkTypes.front();
  if (!o.Number("networkTypeInUse", ndis::Ndis802_11FH, ndis::Ndis802_11OFDM24,
                adapter.networkTypeInUse))
    return false;
  // An explicit networkTypeInUse must also be one of the listed types.
  if (!SupportsNetworkType(adapter, adapter.networkTypeInUse))
    return o.Fail("networkTypeInUse", "is not one of networkTypes");
  return true;
}

// These arrays run in parallel: the index that Choice returns for a name selects the type at the
// same index. Both arrays must stay in the same order.
constexpr std::array<std::string_view, 4> kCipherNames = {"wep40", "tkip", "ccmp", "wep104"};
constexpr std::array<uint8_t, 4> kCipherTypes = {kCipherWep40, kCipherTkip, kCipherCcmp,
                                                 kCipherWep104};
constexpr std::array<std::string_view, 2> kAkmNames = {"802.1x", "psk"};
constexpr std::array<uint8_t, 2> kAkmTypes = {kAkmIeee8021x, kAkmPsk};

bool ReadSuites(const JsonObjectReader& parent, std::string_view key,
                std::optional<SecuritySuites>& out, JsonFaults& faults) {
  if (!parent.Has(key)) return true;
  const JsonObjectReader o(parent.At(key), parent.PathOf(key), faults);
  if (!o.IsObject() || !o.OnlyKnown({"group", "pairwise", "keyManagement"}) ||
      !o.Require("pairwise") || !o.Require("keyManagement"))
    return false;
  SecuritySuites suites;
  // Index 1 is "tkip", which matches SecuritySuites' default group cipher when "group" is absent.
  size_t group = 1;
  if (!o.Choice("group", kCipherNames, group)) return false;
  suites.groupCipher = kCipherTypes[group];
  // Turns each name in the list into its suite type. An unknown name fails at its item path, such
  // as wpa.pairwise[1].
  const auto readList = [&](std::string_view listKey, std::span<const std::string_view> names,
                            std::span<const uint8_t> types, std::vector<uint8_t>& list) {
    const Json* items = o.Array(listKey, 1, kMaxSuites);
    if (items == nullptr) return false;
    for (size_t i = 0; i < items->size(); ++i) {
      size_t choice = 0;
      if (!o.ChoiceValue((*items)[i], JsonItem(o.PathOf(listKey), i), names, choice)) return false;
      list.push_back(types[choice]);
    }
    return true;
  };
  if (!readList("pairwise", kCipherNames, kCipherTypes, suites.pairwise) ||
      !readList("keyManagement", kAkmNames, kAkmTypes, suites.keyManagement))
    return false;
  // out is set only after every part is valid, so a network never keeps half-read suites.
  out = std::move(suites);
  return true;
}

// Returns true when either the WPA element or the RSN element lists this key management.
bool OffersKeyManagement(const ScenarioNetwork& network, uint8_t akm) {
  for (const auto* suites : {&network.wpa, &network.rsn}) {
    if (!suites->has_value()) continue;
    const auto& list = (*suites)->keyManagement;
    if (std::find(list.begin(), list.end(), akm) != list.end()) return true;
  }
  return false;
}

bool ReadWep(const JsonObjectReader& parent, ScenarioNetwork& network, JsonFaults& faults) {
  if (!parent.Has("wep")) return true;
  const JsonObjectReader o(parent.At("wep"), parent.PathOf("wep"), faults);
  if (!o.IsObject() || !o.OnlyKnown({"key", "text", "authentication"})) return false;
  // Giving both key and text, or neither, fails, and the fault is reported at "key".
  if (o.Has("key") == o.Has("text")) return o.Fail("key", "give either key (hex) or text");
  std::string text;
  // Both readers run, but only the key that is present yields a value. text is limited to 16
  // characters, matching the longest key.
  if (!o.HexBytes("key", 16, network.wepKey) || !o.Text("text", 16, text)) return false;
  if (o.Has("text")) network.wepKey.assign(text.begin(), text.end());
  const size_t length = network.wepKey.size();
  // For example, a 10-character text gives 10 bytes and is refused.
  if (length != 5 && length != 13 && length != 16)
    return o.Fail(o.Has("key") ? "key" : "text", "must be a 5, 13 or 16 byte key");
  constexpr std::array<std::string_view, 2> kAuthentications = {"open", "shared"};
  size_t authentication = 0;
  if (!o.Choice("authentication", kAuthentications, authentication)) return false;
  // authentication defaults to index 0, which is "open".
  network.wepSharedAuthentication = authentication == 1;
  return true;
}

// A certificate's thumbprint: 40 hex digits, kept upper-case.
bool ReadThumbprint(const JsonObjectReader& o, std::string_view key, std::string& thumbprint) {
  // HexBytes allows up to 20 bytes, and exactly 20, meaning 40 hex digits, is then required. The
  // stored value is the original text in upper case.
  std::vector<uint8_t> bytes;
  if (!o.HexBytes(key, 20, bytes)) return false;
  if (bytes.size() != 20) return o.Fail(key, "must be 40 hex digits");
  thumbprint = o.At(key).get<std::string>();
  std::transform(thumbprint.begin(), thumbprint.end(), thumbprint.begin(), [](char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  });
  return true;
}

bool ReadEapAccounts(const JsonObjectReader& o, ScenarioNetwork& network, JsonFaults& faults) {
  if (!o.Has("eapAccounts")) return true;
  // This runs after wpa and rsn are read in ReadNetwork, so accounts are checked against the final
  // elements.
  if (!OffersKeyManagement(network, kAkmIeee8021x))
    return o.Fail("eapAccounts", "no wpa or rsn element offers 802.1x");
  // An empty array is accepted.
  const Json* items = o.Array("eapAccounts", 0, 64);
  if (items == nullptr) return false;
  for (size_t i = 0; i < items->size(); ++i) {
    const JsonObjectReader entry((*items)[i], JsonItem(o.PathOf("eapAccounts"), i), faults);
    EapAccount account;
    if (!entry.IsObject() || !entry.OnlyKnown({"user", "password", "certificate"})) return false;
    if (entry.Has("certificate")) {
      if (entry.Has("user") || entry.Has("password"))
        return entry.Fail("certificate", "give either a certificate or a user and password");
      if (!ReadThumbprint(entry, "certificate", account.certificateThumbprint)) return false;
    } else {
      // user and password are both required and limited to the 32-byte supplicant areas. An empty
      // password is allowed, but an empty user is not.
      if (!entry.Require("user") || !entry.Require("password") ||
          !entry.Text("user", kSupplicantTextField, account.userName) ||
          !entry.Text("password", kSupplicantTextField, account.password))
        return false;
      if (account.userName.empty()) return entry.Fail("user", "must not be empty");
    }
    network.eapAccounts.push_back(std::move(account));
  }
  return true;
}

bool ReadFrequency(const JsonObjectReader& o, ScenarioNetwork& network) {
  // Giving both channel and frequencyMHz, or neither, fails, and the fault is reported at
  // "channel".
  if (o.Has("channel") == o.Has("frequencyMHz"))
    return o.Fail("channel", "give either channel or frequencyMHz");
  if (o.Has("channel")) {
    uint8_t channel = 0;
    // ReadNetwork later checks whether the result is a real channel's frequency, once the network
    // type is known.
    if (!o.Number("channel", 1, 199, channel)) return false;
    network.frequencyKHz = FrequencyOfChannel(channel);
    return true;
  }
  uint32_t mhz = 0;
  if (!o.Number("frequencyMHz", 2400, 6000, mhz)) return false;
  // For example, 2437 gives 2437000 kHz. 6000 * 1000 fits easily in uint32_t.
  network.frequencyKHz = mhz * 1000;
  return true;
}

bool HasOfdmRate(const std::vector<uint8_t>& rates) {
  // Bit 7, the basic-rate mark, is masked off first, so 0x8C matches as 12 just as 0x0C does.
  return std::any_of(rates.begin(), rates.end(), [](uint8_t rate) {
    switch (rate & 0x7F) {
      case 12:
      case 18:
      case 24:
      case 36:
      case 48:
      case 72:
      case 96:
      case 108:
        return true;
      default:
        return false;
    }
  });
}

// "ssid" as text, or "ssidHex" for the bytes a text cannot carry (JSON
// text is UTF-8): exactly one of them.
bool ReadSsid(const JsonObjectReader& o, std::string& ssid) {
  // ssid is required unless ssidHex is given. Both forms are limited to kSsidMaxLength bytes.
  if (!o.Has("ssidHex")) return o.Require("ssid") && o.Text("ssid", ndis::kSsidMaxLength, ssid);
  if (o.Has("ssid")) return o.Fail("ssidHex", "give ssid or ssidHex, not both");
  std::vector<uint8_t> bytes;
  if (!o.HexBytes("ssidHex", ndis::kSsidMaxLength, bytes)) return false;
  // The bytes are kept as they are, including zero or non-UTF-8 bytes.
  ssid.assign(bytes.begin(), bytes.end());
  return true;
}

bool ReadNetwork(const Json& value, const std::string& path, JsonFaults& faults,
                 ScenarioNetwork& network) {
  const JsonObjectReader o(value, path, faults);
  // bssid is required here. hidden is read in this chain, before hiddenSsid is checked against it
  // below.
  if (!o.IsObject() ||
      !o.OnlyKnown({"bssid",     "ssid",         "ssidHex",     "hidden",     "hiddenSsid",
                    "channel",   "frequencyMHz", "networkType", "mode",       "rates",
                    "signalDbm", "beaconPeriod", "atimWindow",  "capability", "privacy",
                    "wep",       "wpa",          "rsn",         "psk",        "eapAccounts",
                    "elements",  "serverCa",     "dhcp",        "silentAt",   "present"}) ||
      !o.Require("bssid") || !ReadMac(o, "bssid", network.bssid) || !ReadSsid(o, network.ssid) ||
      !o.Bool("hidden", network.hidden) || !ReadFrequency(o, network) ||
      !o.NumberList("rates", 1, kMaxRates, 1, 255, network.rates) ||
      !RatesValid(o, "rates", network.rates) ||
      !o.Number("signalDbm", -127, 0, network.signalDbm) ||
      !o.Number("beaconPeriod", 1, 65535, network.beaconPeriod) ||
      !o.Number("atimWindow", 0, 65535, network.atimWindow) ||
      !o.HexBytes("elements", kMaxExtraElements, network.extraElements) ||
      !o.Bool("present", network.presentAtStart) || !o.Bool("dhcp", network.givesAddress))
    return false;
  constexpr std::array<std::string_view, 2> kSilentSteps = {"association", "key-exchange"};
  size_t silentStep = 0;
  if (!o.Choice("silentAt", kSilentSteps, silentStep)) return false;
  // silentAtStep changes only when silentAt is given, otherwise RADURU_STEP_NONE stays.
  if (o.Has("silentAt"))
    network.silentAtStep = silentStep == 0 ? RADURU_STEP_ASSOCIATION : RADURU_STEP_KEY_EXCHANGE;
  constexpr std::array<std::string_view, 2> kHiddenStyles = {"empty", "zeros"};
  size_t hiddenStyle = 0;
  if (!o.Choice("hiddenSsid", kHiddenStyles, hiddenStyle)) return false;
  if (o.Has("hiddenSsid") && !network.hidden) return o.Fail("hiddenSsid", "needs hidden: true");
  // The default style, index 0 or "empty", leaves hiddenAsZeros false.
  network.hiddenAsZeros = hiddenStyle == 1;
  // When "capability" is absent the field stays nullopt, and the capability is derived later.
  if (o.Has("capability")) {
    uint16_t capability = 0;
    if (!o.Number("capability", 0, 65535, capability)) return false;
    network.capability = capability;
  }
  constexpr std::array<std::string_view, 2> kModes = {"infrastructure", "adhoc"};
  size_t mode = 0;
  if (!o.Choice("mode", kModes, mode)) return false;
  network.adHoc = mode == 1;

  const bool fiveGigahertz = IsFiveGigahertz(network.frequencyKHz);
  // The default type comes from frequency and rates. For example, channel 6 with rates [0x82,
  // 0x84] has no OFDM rate and becomes DS, while any 5 GHz frequency becomes OFDM5. An explicit
  // networkType overrides the result.
  network.networkType = fiveGigahertz                                   ? ndis::Ndis802_11OFDM5
                        : o.Has("rates") && !HasOfdmRate(network.rates) ? ndis::Ndis802_11DS
                                                                        : ndis::Ndis802_11OFDM24;
  if (!o.Number("networkType", ndis::Ndis802_11FH, ndis::Ndis802_11OFDM24, network.networkType))
    return false;
  // Only FH networks may sit on a frequency that maps to no channel. Every other type needs
  // ChannelOfFrequency to give a nonzero channel.
  if (network.networkType != ndis::Ndis802_11FH && ChannelOfFrequency(network.frequencyKHz) == 0)
    return o.Fail(o.Has("channel") ? "channel" : "frequencyMHz", "is not a channel's frequency");
  // Default rates are chosen only after the final network type is known, so an explicit
  // networkType selects the table.
  if (!o.Has("rates")) {
    switch (network.networkType) {
      case ndis::Ndis802_11FH:
        network.rates = kRatesFh;
        break;
      case ndis::Ndis802_11DS:
        network.rates = kRatesB;
        break;
      case ndis::Ndis802_11OFDM5:
        network.rates = kRatesA;
        break;
      default:
        network.rates = kRatesG;
        break;
    }
  }

  if (!ReadWep(o, network, faults) || !ReadSuites(o, "wpa", network.wpa, faults) ||
      !ReadSuites(o, "rsn", network.rsn, faults))
    return false;
  // A WEP key cannot sit alongside WPA or RSN elements.
  if (!network.wepKey.empty() && (network.wpa || network.rsn))
    return o.Fail("wep", "cannot be combined with wpa or rsn");
  // privacy defaults to on whenever any security is set. An explicit "privacy" value overrides
  // that default.
  network.privacy = !network.wepKey.empty() || network.wpa || network.rsn;
  if (!o.Bool("privacy", network.privacy)) return false;

  // psk is required exactly when some element offers PSK. It is read up to 64 characters and then
  // checked as a passphrase or hex key.
  const bool offersPsk = OffersKeyManagement(network, kAkmPsk);
  if (offersPsk && !o.Has("psk")) return o.Fail("psk", "missing: an element offers psk");
  if (!offersPsk && o.Has("psk")) return o.Fail("psk", "no wpa or rsn element offers psk");
  if (!o.Text("psk", 64, network.psk)) return false;
  if (offersPsk && !IsValidPskText(network.psk))
    return o.Fail("psk", "must be a passphrase of 8 to 63 characters or 64 hex digits");
  // serverCa is accepted only on networks that offer 802.1x.
  if (o.Has("serverCa")) {
    if (!OffersKeyManagement(network, kAkmIeee8021x))
      return o.Fail("serverCa", "no wpa or rsn element offers 802.1x");
    if (!ReadThumbprint(o, "serverCa", network.serverCa)) return false;
  }
  return ReadEapAccounts(o, network, faults);
}

bool FindNetwork(const JsonObjectReader& o, const Scenario& scenario, size_t& index) {
  if (!o.Require("bssid")) return false;
  MacAddress bssid{};
  if (!ReadMac(o, "bssid", bssid)) return false;
  // Duplicate bssids are refused in ReadScenario, so the first match is the only match.
  for (index = 0; index < scenario.networks.size(); ++index)
    if (scenario.networks[index].bssid == bssid) return true;
  return o.Fail("bssid", "names no network of the scenario");
}

bool FindAdapter(const JsonObjectReader& o, const Scenario& scenario, size_t& index) {
  // With no "adapter" key the first adapter is used. One always exists, because "adapters" needs
  // at least one entry.
  index = 0;
  if (!o.Has("adapter")) return true;
  std::string name;
  if (!o.Text("adapter", 255, name)) return false;
  for (index = 0; index < scenario.adapters.size(); ++index)
    if (scenario.adapters[index].adapterName == name) return true;
  return o.Fail("adapter", "names no adapter of the scenario");
}

// In the order of TimelineEventKind.
constexpr std::array<std::string_view, 6> kEventNames = {
    "signal", "networkDown", "networkUp", "adapterOut", "adapterIn", "hardwareRadio"};

bool ReadEvent(const Json& value, const std::string& path, const Scenario& scenario,
               JsonFaults& faults, TimelineEvent& event) {
  const JsonObjectReader o(value, path, faults);
  size_t kind = 0;
  if (!o.IsObject() || !o.Require("atMs") || !o.Require("event") ||
      !o.Number("atMs", 0, kU32Max, event.atMs) || !o.Choice("event", kEventNames, kind))
    return false;
  // The cast is valid because Choice returns an index below six, and kEventNames follows the order
  // of the enum.
  event.kind = static_cast<TimelineEventKind>(kind);
  switch (event.kind) {
    case TimelineEventKind::kSignal:
      // The allowed keys depend on the event kind, so OnlyKnown is checked only after "event" has
      // been read.
      return o.OnlyKnown({"atMs", "event", "bssid", "signalDbm"}) && o.Require("signalDbm") &&
             FindNetwork(o, scenario, event.network) &&
             o.Number("signalDbm", -127, 0, event.signalDbm);
    case TimelineEventKind::kNetworkDown:
    case TimelineEventKind::kNetworkUp:
      return o.OnlyKnown({"atMs", "event", "bssid"}) && FindNetwork(o, scenario, event.network);
    case TimelineEventKind::kAdapterOut:
    case TimelineEventKind::kAdapterIn:
      return o.OnlyKnown({"atMs", "event", "adapter"}) && FindAdapter(o, scenario, event.adapter);
    case TimelineEventKind::kHardwareRadio:
      return o.OnlyKnown({"atMs", "event", "adapter", "on"}) && o.Require("on") &&
             FindAdapter(o, scenario, event.adapter) && o.Bool("on", event.radioOn);
  }
  // This line is reached only if kind falls outside the enum.
  return false;
}

bool ReadScenario(const Json& root, JsonFaults& faults, Scenario& scenario) {
  // The root path is empty, so faults are named from the top, such as adapters[0].mac.
  const JsonObjectReader o(root, "", faults);
  if (!o.IsObject() || !o.OnlyKnown({"description", "adapters", "networks", "timeline"}) ||
      !o.Require("adapters"))
    return false;
  // The description is only checked as text of up to 4096 characters, and then discarded.
  std::string description;
  if (!o.Text("description", 4096, description)) return false;

  const Json* adapters = o.Array("adapters", 1, kMaxAdapters);
  if (adapters == nullptr) return false;
  // The vector is sized first so each adapter is read in place. Each new name is compared with all
  // earlier ones, and the fault names the first repeated index.
  scenario.adapters.resize(adapters->size());
  for (size_t i = 0; i < adapters->size(); ++i) {
    const std::string path = JsonItem("adapters", i);
    if (!ReadAdapter((*adapters)[i], path, i, faults, scenario.adapters[i])) return false;
    for (size_t j = 0; j < i; ++j)
      if (scenario.adapters[j].adapterName == scenario.adapters[i].adapterName)
        return faults.Fail(JsonField(path, "adapterName"),
                           "repeats adapters[" + std::to_string(j) + "]");
  }

  // "networks" may be absent or empty. Duplicate bssids are refused the same way adapter names
  // are.
  if (o.Has("networks")) {
    const Json* networks = o.Array("networks", 0, kMaxNetworks);
    if (networks == nullptr) return false;
    scenario.networks.resize(networks->size());
    for (size_t i = 0; i < networks->size(); ++i) {
      const std::string path = JsonItem("networks", i);
      if (!ReadNetwork((*networks)[i], path, faults, scenario.networks[i])) return false;
      for (size_t j = 0; j < i; ++j)
        if (scenario.networks[j].bssid == scenario.networks[i].bssid)
          return faults.Fail(JsonField(path, "bssid"),
                             "repeats networks[" + std::to_string(j) + "]");
    }
  }

  // The timeline is read last because its events look up networks by bssid and adapters by name.
  if (o.Has("timeline")) {
    const Json* timeline = o.Array("timeline", 0, kMaxTimelineEvents);
    if (timeline == nullptr) return false;
    scenario.timeline.resize(timeline->size());
    for (size_t i = 0; i < timeline->size(); ++i)
      if (!ReadEvent((*timeline)[i], JsonItem("timeline", i), scenario, faults,
                     scenario.timeline[i]))
        return false;
  }
  return true;
}

}  // namespace

std::optional<Scenario> ParseScenario(const std::string& text, const std::string& source,
                                      std::string& error) {
  std::string fault;
  // The depth limit is checked while parsing. A syntax fault gets the source prefixed to its
  // message.
  const std::optional<Json> root = ParseCheckedJson(text, kMaxScenarioDepth, fault);
  if (!root) {
    error = source + ": " + fault;
    return std::nullopt;
  }
  JsonFaults faults(source);
  Scenario scenario;
  if (!ReadScenario(*root, faults, scenario)) {
    error = faults.message();
    return std::nullopt;
  }
  // The hash covers the exact input text, so any edit, even in whitespace, gives a new
  // fingerprint.
  const std::array<uint8_t, 32> digest = Sha256(text);
  // The 32-byte digest becomes 64 hex digits.
  scenario.fingerprint = UpperHex(ByteSpan(digest.data(), digest.size()));
  return scenario;
}

std::optional<Scenario> LoadScenarioFile(const std::string& path, std::string& error) {
  std::error_code ignored;
  // A folder gets its own message. If the status cannot be read, the error is ignored and the open
  // below reports it.
  if (std::filesystem::is_directory(path, ignored)) {
    error = path + ": whole file: is a folder, not a scenario file";
    return std::nullopt;
  }
  // Binary mode keeps the bytes unchanged, so the fingerprint matches the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": whole file: cannot be read (" + std::strerror(errno) + ")";
    return std::nullopt;
  }
  std::string text;
  char chunk[65536];
  // The last, partial chunk makes read return false while gcount stays above zero, so it is still
  // appended. The loop stops when gcount is 0. The size is checked after each chunk, so at most
  // one chunk past the cap is read.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxScenarioBytes) {
      error = path + ": whole file: larger than " + std::to_string(kMaxScenarioBytes) + " bytes";
      return std::nullopt;
    }
  }
  // bad() separates a real read error from the fail state that the final short read leaves.
  if (in.bad()) {
    error = path + ": whole file: cannot be read";
    return std::nullopt;
  }
  // The path is used as the source, so every fault message starts with the file's path.
  return ParseScenario(text, path, error);
}

}  // namespace raduru
