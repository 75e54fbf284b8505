// The companion against the virtual card's built-in scenario: every network
// joined with the right settings, none with a wrong key.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/cli_runner.h"
#include "tests/support/test_support.h"

namespace {

// One parameter for both suites: the profile to add (name, options for profiles add, content of
// its secret file) and what a successful join must report (ssid, bssid, channel). The refusal
// suite leaves bssid empty and channel 0 because it never reads them.
struct Network {
  const char* name;
  std::vector<std::string> addOptions;  // "{secret}" stands for the secret file
  std::string secret;                   // file content, empty when none
  std::string ssid;
  std::string bssid;
  int channel;
};

// GoogleTest uses this overload to describe a parameter in its messages; printing only the name
// keeps the secret bytes out of test output.
void PrintTo(const Network& network, std::ostream* os) { *os << network.name; }

// The options come in by value, so each "{secret}" word is replaced in the copy. For example
// {"--key-file", "{secret}"} becomes {"--key-file", "<home>/Office.secret"}; a list with no
// placeholder comes back unchanged.
std::vector<std::string> WithSecret(std::vector<std::string> options, const std::string& file) {
  for (std::string& option : options)
    if (option == "{secret}") option = file;
  return options;
}

// Writes the secret file, then runs profiles add with the profile name followed by the network's
// options, placeholder replaced. A nonzero exit fails the test and prints the companion's standard
// error.
void AddProfile(const TempBaseFolder& home, const std::string& name,
                const std::vector<std::string>& options, const std::string& secret) {
  // The file is written even for open networks, whose secret is empty; their options contain no
  // placeholder, so the path is never passed.
  const std::string file = WriteSecretFile(home.path(), name + ".secret", secret);
  std::vector<std::string> args = {"profiles", "add", name};
  const auto rest = WithSecret(options, file);
  args.insert(args.end(), rest.begin(), rest.end());
  const CliRun added = RunCli(args);
  ASSERT_EQ(added.exitCode, 0) << added.err;
}

// Each parameter gets a fresh base folder, so profiles and secret files from one network never
// reach another.
class ConnectsTo : public testing::TestWithParam<Network> {
 protected:
  TempBaseFolder home_;
};

}  // namespace

TEST_P(ConnectsTo, ItsNetworkWithTheRightSettings) {
  const Network& network = GetParam();
  AddProfile(home_, network.name, network.addOptions, network.secret);

  const CliRun run = RunCli({"--json", "connect", network.name, "--timeout", "10"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto report = nlohmann::json::parse(run.out);
  EXPECT_EQ(report["connected"], true);
  EXPECT_EQ(report["ssid"], network.ssid);
  EXPECT_EQ(report["bssid"], network.bssid);
  // The top-level channel is a JSON number (36 for Roof), while the status block below reports it
  // as the string "36".
  EXPECT_EQ(report["channel"], network.channel);
  // The Card Status fields as the window shows them once connected.
  EXPECT_EQ(report["status"]["connected"], true);
  EXPECT_EQ(report["status"]["ssid"], network.ssid);
  EXPECT_EQ(report["status"]["bssid"], network.bssid);
  EXPECT_EQ(report["status"]["channel"], std::to_string(network.channel));
  // The secret reaches neither output.
  std::istringstream lines(network.secret);
  // The secret is checked line by line because a trailing newline, or a leading one as in Lab,
  // would keep the whole text from matching. Empty lines are skipped because find("") returns 0,
  // which would always count as found.
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    EXPECT_EQ(run.out.find(line), std::string::npos);
    EXPECT_EQ(run.err.find(line), std::string::npos);
  }
}

// The name generator uses each Network's name as the test suffix, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    DefaultScenario, ConnectsTo,
    testing::Values(
        Network{"Lobby", {"--ssid", "Lobby"}, "", "Lobby", "00-1A-2B-00-00-01", 1},
        Network{"Office",
                {"--ssid", "Office-WEP64", "--security", "wep", "--key-format", "hex", "--key-file",
                 "{secret}"},
                "1a2b3c4d5e\n",
                "Office-WEP64",
                "00-1A-2B-00-00-02",
                6},
        Network{"Lab",
                {"--ssid", "Lab-WEP128", "--security", "wep", "--key-format", "hex", "--key-bits",
                 "128", "--key-index", "2", "--key-file", "{secret}"},
                "\n0102030405060708090A0B0C0D\n",
                "Lab-WEP128",
                "00-1A-2B-00-00-03",
                11},
        Network{"HomeWPA",
                {"--ssid", "Home-WPA", "--security", "wpa-psk", "--psk-file", "{secret}"},
                "correct horse battery\n",
                "Home-WPA",
                "00-1A-2B-00-00-04",
                3},
        Network{"HomeWPA2",
                {"--ssid", "Home-WPA2", "--security", "wpa2-psk", "--psk-file", "{secret}"},
                "staple-battery-2005",
                "Home-WPA2",
                "00-1A-2B-00-00-05",
                9},
        Network{"Corp",
                {"--ssid", "Corp-8021X", "--security", "wpa2", "--eap", "peap", "--user", "alice",
                 "--password-file", "{secret}"},
                "wonderland\n",
                "Corp-8021X",
                "00-1A-2B-00-00-06",
                6},
        Network{"Picnic", {"--ssid", "Picnic", "--adhoc"}, "", "Picnic", "02-1A-2B-00-00-07", 10},
        Network{"Backroom", {"--ssid", "Backroom"}, "", "Backroom", "00-1A-2B-00-00-08", 4},
        Network{"Roof",
                {"--ssid", "Roof-5GHz", "--security", "wpa2-psk", "--psk-file", "{secret}"},
                "five gigahertz sky\n",
                "Roof-5GHz",
                "00-1A-2B-00-00-09",
                36}),
    [](const testing::TestParamInfo<Network>& info) { return std::string(info.param.name); });

// Same fixture shape as ConnectsTo, for networks whose secret is wrong. Each one differs from the
// accepted one by little: WEP key ending 5F instead of 5E, passphrase ending 2006 instead of 2005.
class RefusedWith : public testing::TestWithParam<Network> {
 protected:
  TempBaseFolder home_;
};

TEST_P(RefusedWith, AWrongKeyAndSaysSoAtOnce) {
  const Network& network = GetParam();
  AddProfile(home_, network.name, network.addOptions, network.secret);

  // A refused key ends the wait: waiting out the timeout would not change
  // it. A run still waiting is interrupted, which is not exit code 4.
  const CliRun run =
      RunCliInterrupted({"--json", "connect", network.name, "--timeout", "3600"}, "", 60000);
  EXPECT_EQ(run.exitCode, 4);
  // The word "within" must not appear in standard error, so the failure is not reported as a
  // timeout running out.
  EXPECT_EQ(run.err.find("within"), std::string::npos) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["connected"], false);
  // The message names the network's SSID in double quotes, not the profile name: "Psk" must report
  // "Home-WPA2".
  EXPECT_NE(run.err.find("Not connected: \"" + network.ssid + "\""), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    DefaultScenario, RefusedWith,
    testing::Values(Network{"Wep",
                            {"--ssid", "Office-WEP64", "--security", "wep", "--key-format", "hex",
                             "--key-file", "{secret}"},
                            "1A2B3C4D5F\n",
                            "Office-WEP64",
                            "",
                            0},
                    Network{
                        "Psk",
                        {"--ssid", "Home-WPA2", "--security", "wpa2-psk", "--psk-file", "{secret}"},
                        "staple-battery-2006\n",
                        "Home-WPA2",
                        "",
                        0},
                    Network{"Eap",
                            {"--ssid", "Corp-8021X", "--security", "wpa2", "--eap", "peap",
                             "--user", "alice", "--password-file", "{secret}"},
                            "alice-in-wonderland\n",
                            "Corp-8021X",
                            "",
                            0}),
    [](const testing::TestParamInfo<Network>& info) { return std::string(info.param.name); });
