// "connect --ssid": a profile from the surveyed network's security, stored
// and applied in one step, on the virtual card.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/cli_runner.h"
#include "tests/support/test_support.h"

using nlohmann::json;

namespace {

using CliJoin = CliTest;

TEST_F(CliJoin, OpenWepAndWpa2NetworksJoinInOneStep) {
  const struct {
    std::vector<std::string> args;
    const char* profile;
    const char* security;
  } cases[] = {
      {{"--ssid", "Lobby"}, "Lobby", "None"},
      {{"--ssid", "Office-WEP64", "--name", "Office", "--key-format", "hex", "--key-file",
        Secret("1A2B3C4D5E\n")},
       "Office",
       "WEP"},
      {{"--ssid", "Home-WPA2", "--psk-file", Secret("staple-battery-2005\n")},
       "Home-WPA2",
       "WPA2-PSK"},
      // On 5 GHz while the dual-band card is idle on 2.4 GHz.
      {{"--ssid", "Roof-5GHz", "--psk-file", Secret("five gigahertz sky\n")},
       "Roof-5GHz",
       "WPA2-PSK"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--json", "connect", "--timeout", "10"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun joined = RunCli(args);
    ASSERT_EQ(joined.exitCode, 0) << c.profile << ": " << joined.err;
    const json result = json::parse(joined.out);
    EXPECT_EQ(result["profile"], c.profile);
    EXPECT_EQ(result["connected"], true);
    const CliRun shown = RunCli({"--json", "profiles", "show", c.profile});
    EXPECT_EQ(json::parse(shown.out)["security"], c.security) << c.profile;
  }
}

TEST_F(CliJoin, RefusalsStoreNothing) {
  ASSERT_EQ(RunCli({"profiles", "add", "Lobby", "--ssid", "Lobby"}).exitCode, 0);
  const struct {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"--ssid", "Nowhere"}, 5, "No network named \"Nowhere\" is in the air"},
      {{"--ssid", "Lobby"}, 3, "give --replace"},
      // No terminal to ask on, and no file.
      {{"--ssid", "Home-WPA2"}, 1, "give it in a file"},
      {{"--ssid", "Home-WPA2", "--psk-file", Secret("short\n")}, 3, "Length of Passphrase"},
      {{"--ssid", "Lobby", "--name", "Other", "--adhoc"}, 1, "does not apply"},
      {{"Lobby", "--ssid", "Lobby"}, 1, "wlan-cli connect"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"connect"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_EQ(json::parse(RunCli({"--json", "profiles", "list"}).out).size(), 1u);
  // A wrong key is stored and applied, and the wait says it did not connect.
  EXPECT_EQ(RunCli({"connect", "--ssid", "Home-WPA2", "--timeout", "2", "--psk-file",
                    Secret("not the right key\n")})
                .exitCode,
            4);
}

}  // namespace
