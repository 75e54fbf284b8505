// The companion at the edges of what it reads: numeric options at their
// bounds, secret files written on another system, names the terminal or JSON
// cannot take as they are.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "tests/support/cli_runner.h"

using nlohmann::json;

namespace {

class CliEdges : public CliTest {};

}  // namespace

// Each bound is accepted and the next value refused, with the option's message.
TEST_F(CliEdges, NumericOptionsAcceptTheirUpperBoundAndRefuseOneMore) {
  // No adapter: status ends before its samples are taken.
  const std::string absent = Path("absent.json");
  std::ofstream(absent) << R"({"adapters": [{"adapterName": "wlan0", "mac": "02:00:00:00:00:01",
                                              "present": false}], "networks": []})";
  ASSERT_EQ(RunCli({"profiles", "add", "Lobby", "--ssid", "Lobby"}).exitCode, 0);
  const std::string key = Secret("12345\n12345\n12345\n12345\n");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  const Case cases[] = {
      {{"profiles", "add", "W", "--ssid", "x", "--security", "wep", "--key-index", "4",
        "--key-file", key},
       0,
       ""},
      {{"profiles", "add", "V", "--ssid", "x", "--security", "wep", "--key-index", "5",
        "--key-file", key},
       1,
       "--key-index is 1, 2, 3 or 4.\n"},
      {{"--scenario", absent, "status", "--samples", "3600"}, 2, ""},
      {{"status", "--samples", "3601"}, 1, "--samples is a number from 1 to 3600.\n"},
      {{"connect", "Lobby", "--timeout", "3600"}, 0, ""},
      {{"connect", "Lobby", "--timeout", "3601"},
       1,
       "--timeout is a number of seconds from 1 to 3600.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (!c.err.empty()) {
      EXPECT_EQ(run.err, c.err);
    }
  }
}

// A secret file saved with CRLF line ends still connects: the CR is not part
// of the key, passphrase or password.
TEST_F(CliEdges, CrlfSecretFilesConnect) {
  struct Case {
    std::string ssid;
    std::vector<std::string> options;
    std::string secret;
  };
  const Case cases[] = {
      {"Office-WEP64", {"--security", "wep", "--key-format", "hex", "--key-file"}, "1A2B3C4D5E"},
      {"Home-WPA", {"--security", "wpa-psk", "--psk-file"}, "correct horse battery"},
      {"Corp-8021X",
       {"--security", "wpa2", "--eap", "peap", "--user", "alice", "--password-file"},
       "wonderland"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ssid);
    std::vector<std::string> add = {"profiles", "add", c.ssid, "--ssid", c.ssid};
    add.insert(add.end(), c.options.begin(), c.options.end());
    add.push_back(Secret(c.secret + "\r\n"));
    const CliRun added = RunCli(add);
    ASSERT_EQ(added.exitCode, 0) << added.err;
    const CliRun connected = RunCli({"connect", c.ssid, "--timeout", "10"});
    EXPECT_EQ(connected.exitCode, 0) << connected.err;
    EXPECT_EQ(RunCli({"disconnect"}).exitCode, 0);
  }
}

// "ANY" is not a network's name but the wish to join whichever network the
// card finds.
TEST_F(CliEdges, AProfileForAnyNetworkConnects) {
  ASSERT_EQ(RunCli({"profiles", "add", "Anywhere", "--ssid", "ANY"}).exitCode, 0);
  const CliRun run = RunCli({"--json", "connect", "Anywhere", "--timeout", "10"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(json::parse(run.out)["connected"], true) << run.out;
}

// DEL and the C1 controls move a terminal's cursor as C0 controls do; JSON
// output takes a name that is not UTF-8 with replacement characters.
TEST_F(CliEdges, DelAndC1ControlsAreEscapedAndBadUtf8ReachesJson) {
  const std::string name =
      "a\x7f"
      "b\xC2\x85"
      "c\xC2\x9B"
      "d\xC2\x80";
  ASSERT_EQ(RunCli({"profiles", "add", name, "--ssid", "x"}).exitCode, 0);
  const CliRun shown = RunCli({"profiles", "list"});
  EXPECT_NE(shown.out.find("a\\x7fb\\xc2\\x85c\\xc2\\x9bd\\xc2\\x80 "), std::string::npos)
      << shown.out;
  EXPECT_EQ(shown.out.find('\x7f'), std::string::npos);

  ASSERT_EQ(RunCli({"profiles", "add", "bad\xFFname", "--ssid", "y"}).exitCode, 0);
  const CliRun listed = RunCli({"--json", "profiles", "list"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  const json list = json::parse(listed.out);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]["name"], "bad\xEF\xBF\xBDname");
}

// The throughput is frames per second, as the window shows it, not the
// count since the association.
TEST_F(CliEdges, StatusPrintsTheFrameRate) {
  ASSERT_EQ(RunCli({"profiles", "add", "Lobby", "--ssid", "Lobby"}).exitCode, 0);
  ASSERT_EQ(RunCli({"connect", "Lobby", "--timeout", "10"}).exitCode, 0);
  // Long enough connected that the count since association is far above the rate.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const CliRun status = RunCli({"--json", "status"});
  ASSERT_EQ(status.exitCode, 0) << status.err;
  const json card = json::parse(status.out);
  // The virtual card sends 23 and receives 37 frames a second.
  const int tx = std::stoi(card["throughputTx"].get<std::string>());
  const int rx = std::stoi(card["throughputRx"].get<std::string>());
  EXPECT_GE(tx, 18);
  EXPECT_LE(tx, 35);
  EXPECT_GE(rx, 30);
  EXPECT_LE(rx, 55);
}

// An option that takes a value, given as the command line's last word, is a
// usage error that names it; nothing after the list is read.
TEST_F(CliEdges, AnOptionWithoutItsValueAtTheEndIsRefusedByName) {
  const struct {
    std::vector<std::string> args;
    std::string option;
  } cases[] = {
      {{"status", "--samples"}, "--samples"}, {{"connect", "Lobby", "--timeout"}, "--timeout"},
      {{"monitor", "--count"}, "--count"},    {{"scan", "--adapter"}, "--adapter"},
      {{"--scenario"}, "--scenario"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("Option " + c.option + " needs a value.\n", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // With the value, the same option is taken.
  EXPECT_EQ(RunCli({"status", "--samples", "1"}).exitCode, 0);
}

// Adapters count from 0: the last one is selected, the count itself is
// refused with the number there are; the option's own bound is 1000.
TEST_F(CliEdges, AnAdapterNumberEqualToTheCountIsRefused) {
  const std::string two = Path("two.json");
  std::ofstream(two) << R"({"adapters": [{"adapterName": "wlan0", "mac": "02:00:00:00:00:01"},
                                         {"adapterName": "wlan1", "mac": "02:00:00:00:00:02"}],
                            "networks": []})";
  const struct {
    std::string adapter;
    int exitCode;
    std::string err;
  } cases[] = {
      {"1", 0, ""},
      {"2", 2, "No adapter 2; there are 2 (see wlan-cli adapters).\n"},
      {"1000", 2, "No adapter 1000; there are 2 (see wlan-cli adapters).\n"},
      {"1001", 1, "--adapter is an adapter number from 0.\n"},
      {"-1", 1, "--adapter is an adapter number from 0.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.adapter);
    const CliRun run = RunCli({"--scenario", two, "--adapter", c.adapter, "scan"});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.err, c.err);
  }
}

// A backslash in a name is doubled wherever the text form prints it, so an
// escape the companion wrote cannot be told apart from the same characters
// in a name.
TEST_F(CliEdges, ABackslashInANameIsDoubledInTheTextForm) {
  const std::string name = "C:\\x41\\";
  ASSERT_EQ(RunCli({"profiles", "add", name, "--ssid", "back\\slash"}).exitCode, 0);
  const CliRun list = RunCli({"profiles", "list"});
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("\nC:\\\\x41\\\\     back\\\\slash  Infrastructure"), std::string::npos)
      << list.out;
  const CliRun show = RunCli({"profiles", "show", name});
  ASSERT_EQ(show.exitCode, 0) << show.err;
  EXPECT_NE(show.out.find("  C:\\\\x41\\\\\n"), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("  back\\\\slash\n"), std::string::npos) << show.out;
  // JSON escapes by its own rules: one backslash in the value.
  const CliRun json = RunCli({"--json", "profiles", "show", name});
  EXPECT_EQ(json::parse(json.out)["name"], name);
}
