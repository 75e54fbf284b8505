// A malformed scenario is refused with the file, the place and the fault.
#include <gtest/gtest.h>

#include <string>

#include "platform/clock.h"
#include "raduru/backend.h"
#include "tests/raduru_card/card_harness.h"
#include "tests/support/test_support.h"

namespace {

using cardtest::Harness;

// A complete, valid adapter object. WithNetworks and the minimal-load test reuse it so that their
// only faults are the ones each case adds.
const std::string kAdapter = R"({"adapterName": "A", "mac": "02:00:00:00:00:01"})";

// Puts extra fields into the single adapter object after its name and mac, so a faulty field is
// reported at adapters[0].<field>. The text carries a comma before adapterFields, so the caller
// must pass at least one field; an empty argument would leave a trailing comma.
std::string WithAdapter(const std::string& adapterFields) {
  return R"({"adapters": [{"adapterName": "A", "mac": "02:00:00:00:00:01", )" + adapterFields +
         "}]}";
}

// Builds one valid adapter plus the networks and timeline given. networks is pasted inside the
// array as it stands, so several objects are joined with commas by the caller. The timeline
// defaults to an empty array, so a network case reports only its own fault.
std::string WithNetworks(const std::string& networks, const std::string& timeline = "[]") {
  return R"({"adapters": [)" + kAdapter + R"(], "networks": [)" + networks + R"(], "timeline": )" +
         timeline + "}";
}

// A valid first network. An object appended after it lands at networks[1], and RepeatedBssid
// reuses its bssid to trigger the duplicate check.
const std::string kLobby = R"({"bssid": "00:1A:2B:00:00:01", "ssid": "Lobby", "channel": 1})";

// One refused scenario: name becomes the test name, json is the whole file text, place is the
// location the message must name, and fault is a phrase it must contain.
struct BadScenario {
  const char* name;
  std::string json;
  std::string place;
  std::string fault;
};

// Keeps test listings readable: the case's name, not a dump of its bytes.
void PrintTo(const BadScenario& bad, std::ostream* out) { *out << bad.name; }

class ScenarioErrorTest : public testing::TestWithParam<BadScenario> {};

// The harness is expected to report the scenario under the file name scenario.json, followed by
// the place and a colon. The fault is searched separately, so it may sit anywhere in the message.
// Each failure prints the full error text.
TEST_P(ScenarioErrorTest, NamesFilePlaceAndFault) {
  const BadScenario& bad = GetParam();
  // Returns the load error text; an empty string means the scenario loaded, as
  // MinimalScenarioLoads relies on.
  const std::string error = Harness::LoadError(bad.json);
  EXPECT_NE(error.find("scenario.json: " + bad.place + ": "), std::string::npos) << error;
  EXPECT_NE(error.find(bad.fault), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioErrorTest,
    testing::Values(
        BadScenario{"Truncated", "{\n  \"adapters\": [", "line 2, column 16",
                    "unexpected end of input"},
        BadScenario{"NotAnObject", "[1, 2]", "top level", "must be an object"},
        BadScenario{"NoAdapters", "{}", "adapters", "missing"},
        BadScenario{"EmptyAdapterList", R"({"adapters": []})", "adapters", "must hold 1 to 8"},
        BadScenario{"UnknownField", WithAdapter(R"("speed": 54)"), "adapters[0].speed",
                    "unknown field"},
        BadScenario{"ShortMac", R"({"adapters": [{"adapterName": "A", "mac": "02:00:00:00:00"}]})",
                    "adapters[0].mac", "must be a MAC address"},
        BadScenario{"MulticastMac",
                    R"({"adapters": [{"adapterName": "A", "mac": "01:00:5E:00:00:01"}]})",
                    "adapters[0].mac", "unicast"},
        BadScenario{"DriverKeyWithoutNumber", WithAdapter(R"("driverKey": "SYSTEM\\Class\\00x7")"),
                    "adapters[0].driverKey", "four decimal digits"},
        BadScenario{"LongAdapterName",
                    R"({"adapters": [{"adapterName": ")" + std::string(40, 'n') +
                        R"(", "mac": "02:00:00:00:00:01"}]})",
                    "adapters[0].adapterName", "longer than 39 bytes"},
        BadScenario{"FractionalRegion", WithAdapter(R"("region": 1.5)"), "adapters[0].region",
                    "whole number"},
        BadScenario{"HugeRegion", WithAdapter(R"("region": 18446744073709551615)"),
                    "adapters[0].region", "between 0 and 4294967295"},
        BadScenario{"RegionBeyond64Bits", WithAdapter(R"("region": 99999999999999999999999)"),
                    "adapters[0].region", "between 0 and 4294967295"},
        BadScenario{"RegionBeyondFloatingPoint", WithAdapter(R"("region": 1e400)"),
                    "adapters[0].region", "number out of range"},
        BadScenario{"SignalBeyondFloatingPointInAList",
                    WithNetworks(kLobby, R"([{"atMs": 0, "signalDbm": -50}, {"atMs": 1e999}])"),
                    "timeline[1].atMs", "number out of range"},
        BadScenario{
            "RepeatedField",
            R"({"adapters": [{"adapterName": "A", "mac": "02:00:00:00:00:01", "adapterName": "B"}]})",
            "adapters[0].adapterName", "repeats a field of its object"},
        BadScenario{
            "RepeatedFieldInANetwork",
            WithNetworks(
                kLobby +
                R"(, {"bssid": "00:1A:2B:00:00:02", "ssid": "B", "channel": 2, "ssid": "C"})"),
            "networks[1].ssid", "repeats a field of its object"},
        BadScenario{"TwoSeparators", WithAdapter(R"("channelReport": [1, 255, 36, 255, 40])"),
                    "adapters[0].channelReport", "more than one 255"},
        BadScenario{"TypeInUseUnsupported",
                    WithAdapter(R"("networkTypes": [1, 3], "networkTypeInUse": 2)"),
                    "adapters[0].networkTypeInUse", "not one of networkTypes"},
        BadScenario{"BasicBitAlone", WithAdapter(R"("supportedRates": [130, 128])"),
                    "adapters[0].supportedRates[1]", "not a rate"},
        BadScenario{"BadBssid",
                    WithNetworks(kLobby + R"(, {"bssid": "xx", "ssid": "B", "channel": 2})"),
                    "networks[1].bssid", "MAC address"},
        BadScenario{
            "RepeatedBssid",
            WithNetworks(kLobby + R"(, {"bssid": "00:1A:2B:00:00:01", "ssid": "B", "channel": 2})"),
            "networks[1].bssid", "repeats networks[0]"},
        BadScenario{"LongSsid",
                    WithNetworks(R"({"bssid": "00:1A:2B:00:00:01", "channel": 1, "ssid": ")" +
                                 std::string(33, 's') + "\"}"),
                    "networks[0].ssid", "longer than 32 bytes"},
        BadScenario{
            "ChannelAndFrequency",
            WithNetworks(
                R"({"bssid": "00:1A:2B:00:00:01", "ssid": "L", "channel": 1, "frequencyMHz": 2412})"),
            "networks[0].channel", "either channel or frequencyMHz"},
        BadScenario{
            "NoChannelAtFrequency",
            WithNetworks(R"({"bssid": "00:1A:2B:00:00:01", "ssid": "L", "frequencyMHz": 4500})"),
            "networks[0].frequencyMHz", "not a channel's frequency"},
        BadScenario{
            "SignalAsText",
            WithNetworks(
                R"({"bssid": "00:1A:2B:00:00:01", "ssid": "L", "channel": 1, "signalDbm": "strong"})"),
            "networks[0].signalDbm", "whole number"},
        BadScenario{
            "PositiveSignal",
            WithNetworks(
                R"({"bssid": "00:1A:2B:00:00:01", "ssid": "L", "channel": 1, "signalDbm": 5})"),
            "networks[0].signalDbm", "between -127 and 0"},
        BadScenario{
            "WepKeyOfSixBytes",
            WithNetworks(
                R"({"bssid": "00:1A:2B:00:00:01", "ssid": "L", "channel": 1, "wep": {"key": "010203040506"}})"),
            "networks[0].wep.key", "5, 13 or 16 byte key"},
        BadScenario{
            "WepWithRsn",
            WithNetworks(
                R"({"bssid": "00:1A:2B:00:00:01", "ssid": "L", "channel": 1, "wep": {"text": "abcde"},
                        "rsn": {"pairwise": ["ccmp"], "keyManagement": ["802.1x"]}})"),
            "networks[0].wep", "cannot be combined"},
        BadScenario{"UnknownCipher",
                    WithNetworks(R"({"bssid": "00:1A:2B:00:00:01", "ssid": "L", "channel": 1,
                        "rsn": {"pairwise": ["aes"], "keyManagement": ["psk"]}, "psk": "longenough"})"),
                    "networks[0].rsn.pairwise[0]", "must be one of \"wep40\""},
        BadScenario{"PskMissing",
                    WithNetworks(R"({"bssid": "00:1A:2B:00:00:01", "ssid": "L", "channel": 1,
                        "wpa": {"pairwise": ["tkip"], "keyManagement": ["psk"]}})"),
                    "networks[0].psk", "missing"},
        BadScenario{"PskTooShort",
                    WithNetworks(R"({"bssid": "00:1A:2B:00:00:01", "ssid": "L", "channel": 1,
                        "wpa": {"pairwise": ["tkip"], "keyManagement": ["psk"]}, "psk": "short"})"),
                    "networks[0].psk", "8 to 63 characters or 64 hex digits"},
        BadScenario{"AccountsWithoutEap",
                    WithNetworks(R"({"bssid": "00:1A:2B:00:00:01", "ssid": "L", "channel": 1,
                        "rsn": {"pairwise": ["ccmp"], "keyManagement": ["psk"]}, "psk": "longenough",
                        "eapAccounts": [{"user": "a", "password": "b"}]})"),
                    "networks[0].eapAccounts", "offers 802.1x"},
        BadScenario{"ShortThumbprint",
                    WithNetworks(R"({"bssid": "00:1A:2B:00:00:01", "ssid": "L", "channel": 1,
                        "rsn": {"pairwise": ["ccmp"], "keyManagement": ["802.1x"]},
                        "eapAccounts": [{"certificate": "ABCD"}]})"),
                    "networks[0].eapAccounts[0].certificate", "40 hex digits"},
        BadScenario{"ServerCaWithoutEap",
                    WithNetworks(R"({"bssid": "00:1A:2B:00:00:01", "ssid": "L", "channel": 1,
                        "serverCa": "3C1F0E8A9B7D6C5E4F3A2B1C0D9E8F7A6B5C4D3E"})"),
                    "networks[0].serverCa", "offers 802.1x"},
        BadScenario{"ShortServerCa",
                    WithNetworks(R"({"bssid": "00:1A:2B:00:00:01", "ssid": "L", "channel": 1,
                        "rsn": {"pairwise": ["ccmp"], "keyManagement": ["802.1x"]},
                        "serverCa": "3C1F"})"),
                    "networks[0].serverCa", "40 hex digits"},
        BadScenario{"UnknownSilentStep",
                    WithNetworks(R"({"bssid": "00:1A:2B:00:00:01", "ssid": "L", "channel": 1,
                        "silentAt": "scan"})"),
                    "networks[0].silentAt", "association"},
        BadScenario{
            "OddElementBytes",
            WithNetworks(
                R"({"bssid": "00:1A:2B:00:00:01", "ssid": "L", "channel": 1, "elements": "dd0"})"),
            "networks[0].elements", "even number of hex digits"},
        BadScenario{
            "EventForUnknownNetwork",
            WithNetworks(kLobby,
                         R"([{"atMs": 10, "event": "networkDown", "bssid": "00:1A:2B:00:00:09"}])"),
            "timeline[0].bssid", "names no network"},
        BadScenario{"UnknownEvent", WithNetworks(kLobby, R"([{"atMs": 10, "event": "explode"}])"),
                    "timeline[0].event", "must be one of"},
        BadScenario{"NegativeTime",
                    WithNetworks(kLobby, R"([{"atMs": -1, "event": "adapterOut"}])"),
                    "timeline[0].atMs", "between 0 and 4294967295"},
        BadScenario{
            "SignalEventWithoutLevel",
            WithNetworks(kLobby,
                         R"([{"atMs": 1, "event": "signal", "bssid": "00:1A:2B:00:00:01"}])"),
            "timeline[0].signalDbm", "missing"},
        BadScenario{"FieldOfAnotherEvent",
                    WithNetworks(kLobby, R"([{"atMs": 1, "event": "adapterOut", "on": true}])"),
                    "timeline[0].on", "unknown field"}),
    [](const testing::TestParamInfo<BadScenario>& info) { return info.param.name; });

// CreateVirtualCard reports failure by returning nullptr and writing the reason into error. Two
// failures are checked: a file that does not exist, and a path that is a folder.
TEST(ScenarioFileTest, UnreadableFileNamesItself) {
  TempBaseFolder folder;
  FakeClock clock;
  std::string error;
  // The name is inside a freshly made temporary folder and is never created, so the read is bound
  // to fail.
  const std::string missing = folder.path() + "/nowhere.json";
  EXPECT_EQ(raduru::CreateVirtualCard(missing, clock, &error), nullptr);
  // rfind with position 0 is a starts-with check: the message must begin with the full path and
  // the place "whole file".
  EXPECT_EQ(error.rfind(missing + ": whole file: cannot be read", 0), 0u) << error;

  // The error string is reused from the first call, and find only needs "is a folder" somewhere in
  // it.
  EXPECT_EQ(raduru::CreateVirtualCard(folder.path(), clock, &error), nullptr);
  EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
}

// Shows that networks and timeline may be left out entirely; only the adapters list is required.
TEST(ScenarioFileTest, MinimalScenarioLoads) {
  EXPECT_EQ(Harness::LoadError(R"({"adapters": [)" + kAdapter + "]}"), "");
}

}  // namespace
