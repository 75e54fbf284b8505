// Why a connection failed, one row per outcome the virtual card can reach:
// the companion's message, its exit code and the --json outcome.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "tests/support/certificate_store_fixture.h"
#include "tests/support/cli_runner.h"

namespace {

// Networks that fail whatever the profile holds: an 802.1X server whose
// certificate the "Lab Root CA" issued ({labRoot} stands for its
// thumbprint), a network without a DHCP server, and access points that never
// answer at association or at the key exchange; the card has no 5 GHz band,
// so the network on channel 36 is outside it.
constexpr const char* kFaultyNetworks = R"({
  "adapters": [{"kind": 6, "adapterName": "{5A1C3E70-2B94-4D6F-8E21-7C0B9D4A6F13}",
                "displayName": "Virtual 802.11a/b/g Wireless LAN Card", "wpa2": true,
                "driverKey": "SYSTEM\\Class\\0007", "mac": "02:4A:56:00:10:01",
                "networkTypes": [1, 3]}],
  "networks": [
    {"bssid": "00:1A:2B:00:00:06", "ssid": "Corp-8021X", "channel": 6,
     "rsn": {"group": "ccmp", "pairwise": ["ccmp"], "keyManagement": ["802.1x"]},
     "eapAccounts": [{"user": "alice", "password": "wonderland"}], "serverCa": "{labRoot}"},
    {"bssid": "00:1A:2B:00:00:01", "ssid": "Cafe", "channel": 1, "dhcp": false},
    {"bssid": "00:1A:2B:00:00:02", "ssid": "Mute", "channel": 11, "silentAt": "association"},
    {"bssid": "00:1A:2B:00:00:03", "ssid": "Mute-WPA2", "channel": 3, "silentAt": "key-exchange",
     "rsn": {"group": "ccmp", "pairwise": ["ccmp"], "keyManagement": ["psk"]},
     "psk": "staple-battery-2005"},
    {"bssid": "00:1A:2B:00:00:05", "ssid": "Five-GHz", "channel": 36}
  ]
})";

// Every occurrence is replaced, and the search resumes after the inserted text, so a replacement
// that contains the mark is not expanded again; Replaced("{a}-{a}", "{a}", "x") gives "x-x".
std::string Replaced(std::string text, const std::string& mark, const std::string& by) {
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
    text.replace(at, mark.size(), by);
  return text;
}

// One row of the table: how profile P is added, the secret written to a file for it, an optional
// command run before connecting, and what the connect must report.
struct OutcomeCase {
  const char* name;
  // "{secret}" stands for the secret file, "{labRoot}" and "{secondRoot}"
  // for the roots' thumbprints.
  std::vector<std::string> addOptions;
  std::string secret;
  std::vector<std::string> before;  // a command run first, empty for none
  int exitCode;
  std::string step;
  std::string reason;
  // A json value so that a row can expect either a number or null; nullptr in a row means the
  // outcome's code must be null.
  nlohmann::json code;
  std::string says;  // part of the message a user reads
};

// gtest calls this to print a row, so a failing row shows its name instead of a dump of its bytes.
void PrintTo(const OutcomeCase& row, std::ostream* os) { *os << row.name; }

class ConnectOutcome : public CliTest, public testing::WithParamInterface<OutcomeCase> {
 protected:
  void ExpectPrinted(const OutcomeCase& row);
  // Over the built-in scenario, or the faulty networks once this is set.
  std::vector<std::string> World(std::vector<std::string> args) const {
    // The scenario option goes before the command: {"connect", "P"} becomes {"--scenario", path,
    // "connect", "P"}.
    if (!scenario_.empty()) args.insert(args.begin(), {"--scenario", scenario_});
    return args;
  }
  // The secret file's path is always put in; the root thumbprints only once roots_ exists, so in
  // default-scenario rows "{labRoot}" and "{secondRoot}" would stay as literal text.
  std::string Placed(const std::string& text) const {
    const std::string placed = Replaced(text, "{secret}", secret_);
    if (!roots_) return placed;
    return Replaced(Replaced(placed, "{labRoot}", roots_->labRoot), "{secondRoot}",
                    roots_->secondRoot);
  }

  // Null in ConnectOutcome, where scenario_ also stays empty and World leaves the arguments as
  // they are.
  std::unique_ptr<CertificateStoreFixture> roots_;
  std::string secret_;
  std::string scenario_;
};

class FaultyNetworkOutcome : public ConnectOutcome {
 protected:
  // The order matters: the certificate store must exist before Placed can put the real thumbprints
  // into kFaultyNetworks, and the scenario file must be written before any command names it.
  void SetUp() override {
    roots_ = std::make_unique<CertificateStoreFixture>(home_.path());
    scenario_ = Path("faulty.json");
    std::ofstream(scenario_) << Placed(kFaultyNetworks);
  }
};

}  // namespace

void ConnectOutcome::ExpectPrinted(const OutcomeCase& row) {
  // secret_ is set before the add options pass through Placed, so "{secret}" becomes this row's
  // file.
  secret_ = Secret(row.secret);
  std::vector<std::string> add = {"profiles", "add", "P"};
  for (const std::string& option : row.addOptions) add.push_back(Placed(option));
  ASSERT_EQ(RunCli(World(add)).exitCode, 0);
  // Run after the profile is stored and before connecting, as in RadioOff, where the radio is
  // switched off first.
  if (!row.before.empty()) {
    ASSERT_EQ(RunCli(World(row.before)).exitCode, 0);
  }

  // Each connect waits at most one second, so the rows that time out end quickly.
  const CliRun text = RunCli(World({"connect", "P", "--timeout", "1"}));
  EXPECT_EQ(text.exitCode, row.exitCode) << text.err;
  // The message may go to stdout or stderr, so both are searched together.
  EXPECT_NE((text.out + text.err).find(row.says), std::string::npos) << text.out << text.err;

  // The same connect is run again with --json; profile P is still stored, so it should reach the
  // same outcome.
  const CliRun json = RunCli(World({"--json", "connect", "P", "--timeout", "1"}));
  EXPECT_EQ(json.exitCode, row.exitCode);
  const auto outcome = nlohmann::json::parse(json.out)["outcome"];
  EXPECT_EQ(outcome["step"], row.step);
  EXPECT_EQ(outcome["reason"], row.reason);
  // outcome is a non-const copy, so operator[] yields null for a missing "code", and a nullptr row
  // passes whether the key is null or absent.
  EXPECT_EQ(outcome["code"], row.code);
  // get<std::string> throws if detail is not a string, which fails the test.
  EXPECT_FALSE(outcome["detail"].get<std::string>().empty());
  EXPECT_TRUE(outcome["durations"].contains("scan"));
  // Never the key or password it was given.
  if (!row.secret.empty()) {
    EXPECT_EQ(json.out.find(row.secret), std::string::npos);
  }
}

// Both fixtures run the same body; this one over the built-in scenario, with no --scenario option.
TEST_P(ConnectOutcome, IsPrintedWithItsStepAndReason) { ExpectPrinted(GetParam()); }

// This one over kFaultyNetworks, with the thumbprints filled in by SetUp.
TEST_P(FaultyNetworkOutcome, IsPrintedWithItsStepAndReason) { ExpectPrinted(GetParam()); }

// The lambda names each test after its row, such as Connected, so a row's name must be a valid
// gtest name and unique within its table.
INSTANTIATE_TEST_SUITE_P(
    DefaultScenario, ConnectOutcome,
    testing::Values(
        OutcomeCase{"Connected",
                    {"--ssid", "Lobby"},
                    "",
                    {},
                    0,
                    "address",
                    "connected",
                    nullptr,
                    "Steps: scan"},
        OutcomeCase{"NotInRange",
                    {"--ssid", "Nowhere"},
                    "",
                    {},
                    4,
                    "scan",
                    "not-in-range",
                    nullptr,
                    "not in range"},
        OutcomeCase{"RadioOff",
                    {"--ssid", "Lobby"},
                    "",
                    {"radio", "off"},
                    4,
                    "scan",
                    "radio-off",
                    nullptr,
                    "radio is off"},
        OutcomeCase{"SharedKeyRefused",
                    {"--ssid", "Lab-WEP128", "--security", "wep", "--key-format", "hex",
                     "--key-bits", "128", "--key-file", "{secret}"},
                    "0102030405060708090A0B0C0E\n",
                    {},
                    4,
                    "authentication",
                    "authentication-refused",
                    15,
                    "WEP key does not match"},
        OutcomeCase{"SecurityMismatch",
                    {"--ssid", "Home-WPA", "--security", "wpa2-psk", "--psk-file", "{secret}"},
                    "correct horse battery\n",
                    {},
                    4,
                    "association",
                    "security-mismatch",
                    40,
                    "The network in the air uses WPA-PSK; the profile uses WPA2-PSK."},
        OutcomeCase{"SecurityMismatchWithAnOpenProfile",
                    {"--ssid", "Home-WPA2"},
                    "",
                    {},
                    4,
                    "association",
                    "security-mismatch",
                    40,
                    "The network in the air uses WPA2-PSK; the profile uses no security."},
        OutcomeCase{"WrongPsk",
                    {"--ssid", "Home-WPA2", "--security", "wpa2-psk", "--psk-file", "{secret}"},
                    "staple-battery-2006\n",
                    {},
                    4,
                    "key-exchange",
                    "wrong-psk",
                    nullptr,
                    "pre-shared key is wrong"},
        OutcomeCase{"EapWrongPassword",
                    {"--ssid", "Corp-8021X", "--security", "wpa2", "--eap", "peap", "--user",
                     "alice", "--password-file", "{secret}"},
                    "alice-in-wonderland\n",
                    {},
                    4,
                    "key-exchange",
                    "eap-wrong-password",
                    nullptr,
                    "password is wrong"},
        OutcomeCase{"EapUnknownUser",
                    {"--ssid", "Corp-8021X", "--security", "wpa2", "--eap", "peap", "--user", "bob",
                     "--password-file", "{secret}"},
                    "wonderland\n",
                    {},
                    4,
                    "key-exchange",
                    "eap-unknown-user",
                    nullptr,
                    "does not know the user name"}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// These rows need the faulty networks: ServerUntrusted gives --ca the second root while the
// server's certificate comes from the Lab Root CA, and Five-GHz lies on channel 36, outside the
// card's bands.
INSTANTIATE_TEST_SUITE_P(
    FaultyNetworks, FaultyNetworkOutcome,
    testing::Values(
        OutcomeCase{"ServerUntrusted",
                    {"--ssid", "Corp-8021X", "--security", "wpa2", "--eap", "peap", "--user",
                     "alice", "--password-file", "{secret}", "--ca", "{secondRoot}"},
                    "wonderland\n",
                    {},
                    4,
                    "key-exchange",
                    "eap-server-untrusted",
                    nullptr,
                    "certificate is not trusted"},
        OutcomeCase{"NoAddress",
                    {"--ssid", "Cafe"},
                    "",
                    {},
                    4,
                    "address",
                    "no-address",
                    nullptr,
                    "No IP address"},
        OutcomeCase{"OutsideTheCardsBands",
                    {"--ssid", "Five-GHz"},
                    "",
                    {},
                    4,
                    "scan",
                    "outside-bands",
                    nullptr,
                    "outside the card's bands"},
        OutcomeCase{"TimedOutAtAssociation",
                    {"--ssid", "Mute"},
                    "",
                    {},
                    4,
                    "association",
                    "timed-out",
                    nullptr,
                    "Timed out while associating"},
        OutcomeCase{"TimedOutAtKeyExchange",
                    {"--ssid", "Mute-WPA2", "--security", "wpa2-psk", "--psk-file", "{secret}"},
                    "staple-battery-2005\n",
                    {},
                    4,
                    "key-exchange",
                    "timed-out",
                    nullptr,
                    "Timed out while exchanging keys"}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });
