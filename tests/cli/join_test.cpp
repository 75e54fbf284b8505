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
  // The failed profile was applied last; retrying with the right key
  // replaces it, which is a change of that profile, not a duplicate.
  const CliRun retried = RunCli({"connect", "--ssid", "Home-WPA2", "--timeout", "10", "--replace",
                                 "--psk-file", Secret("staple-battery-2005\n")});
  EXPECT_EQ(retried.exitCode, 0) << retried.err;
}

// An option that needs another one is refused, naming what it needs, and
// nothing is saved: a key given without its method would otherwise be
// dropped while the profile is reported saved.
TEST_F(CliJoin, OptionsWithoutEffectAreRefused) {
  const std::string key = Secret("staple-battery-2005\n");
  ASSERT_EQ(RunCli({"profiles", "add", "Home", "--ssid", "Home-WPA2", "--security", "wpa2-psk",
                    "--psk-file", Secret("old-battery-2005\n")})
                .exitCode,
            0);
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"edit", "Home", "--psk-file", key},
       "--psk-file has no effect without --security wpa-psk or wpa2-psk."},
      {{"edit", "Home", "--security", "wep", "--psk-file", key},
       "--psk-file has no effect without --security wpa-psk or wpa2-psk."},
      {{"edit", "Home", "--key-index", "2"}, "--key-index has no effect without --security wep."},
      {{"add", "X", "--ssid", "x", "--key-file", key},
       "--key-file has no effect without --security wep."},
      {{"edit", "Home", "--security", "wpa2", "--eap", "tls", "--user", "u"},
       "--user has no effect without --security wpa or wpa2 and --eap peap or ttls."},
      {{"edit", "Home", "--security", "wpa2", "--eap", "peap", "--cert", "c"},
       "--cert has no effect without --security wpa or wpa2 and --eap tls."},
      {{"edit", "Home", "--security", "wpa2", "--eap", "peap", "--inner", "pap"},
       "--inner has no effect without --security wpa or wpa2 and --eap ttls."},
      {{"edit", "Home", "--security", "wpa2", "--eap", "tls", "--password-file", key},
       "--password-file has no effect without --security wpa or wpa2 and --eap peap or ttls."},
      {{"edit", "Home", "--domain", "d"}, "--domain has no effect without --security wpa or wpa2."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"profiles"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(testing::PrintToString(args));
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, std::string(c.message) + "\n");
    EXPECT_EQ(run.out, "");
  }
  // The old key is still the one stored: the right one does not connect.
  EXPECT_EQ(RunCli({"connect", "Home", "--timeout", "2"}).exitCode, 4);
  EXPECT_EQ(RunCli({"profiles", "show", "X"}).exitCode, 5);
  // With the method named, the same key is taken.
  ASSERT_EQ(
      RunCli({"profiles", "edit", "Home", "--security", "wpa2-psk", "--psk-file", key}).exitCode,
      0);
  EXPECT_EQ(RunCli({"connect", "Home", "--timeout", "10"}).exitCode, 0);
}

}  // namespace
