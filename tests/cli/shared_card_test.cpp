// The card is one for every process: what one run of the companion did to
// it, the next run (or the window beside it) sees.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/cli_runner.h"
#include "tests/support/test_support.h"

using nlohmann::json;

namespace {

class SharedCard : public testing::Test {
 protected:
  json Status() {
    const CliRun run = RunCli({"--json", "status"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return json::parse(run.out);
  }
  TempBaseFolder home_;
};

TEST_F(SharedCard, WhatOneRunDidTheNextSees) {
  const std::string psk = WriteSecretFile(home_.path(), "psk", "staple-battery-2005\n");
  ASSERT_EQ(RunCli({"profiles", "add", "Home", "--ssid", "Home-WPA2", "--security", "wpa2-psk",
                    "--psk-file", psk})
                .exitCode,
            0);
  const CliRun connect = RunCli({"--json", "connect", "Home", "--timeout", "10"});
  ASSERT_EQ(connect.exitCode, 0) << connect.err;
  const json connected = Status();
  EXPECT_EQ(connected["connected"], true);
  EXPECT_EQ(connected["ssid"], "Home-WPA2");
  EXPECT_EQ(connected["bssid"], json::parse(connect.out)["bssid"]);

  ASSERT_EQ(RunCli({"radio", "off"}).exitCode, 0);
  EXPECT_EQ(RunCli({"radio"}).out, "Radio is off.\n");
  EXPECT_EQ(Status()["connected"], false);
  ASSERT_EQ(RunCli({"radio", "on"}).exitCode, 0);
  EXPECT_EQ(RunCli({"radio"}).out, "Radio is on.\n");
  // The supplicant left with the run that made it: joining again takes a
  // new one, as the window's automatic connection would make.
  ASSERT_EQ(RunCli({"connect", "Home", "--timeout", "10"}).exitCode, 0);
  EXPECT_EQ(Status()["connected"], true);

  const CliRun disconnect = RunCli({"disconnect"});
  EXPECT_EQ(disconnect.exitCode, 0) << disconnect.err;
  EXPECT_EQ(disconnect.out, "Disconnected.\n");
  const json dropped = Status();
  EXPECT_EQ(dropped["connected"], false);
  EXPECT_EQ(dropped["ssid"], "Scanning......");
  EXPECT_EQ(RunCli({"disconnect", "now"}).exitCode, 1);
}

}  // namespace
