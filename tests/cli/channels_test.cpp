// "scan --channels" over the built-in scenario: the same occupancy the
// Site Survey page's channel view draws, as text and as JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/cli_runner.h"
#include "tests/support/test_support.h"

namespace {

TEST(CliChannels, ShowsEachChannelsCrowdAndMarksTheLeastCrowdedOfOneSixEleven) {
  TempBaseFolder home;
  const CliRun json = RunCli({"--json", "scan", "--channels"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const auto document = nlohmann::json::parse(json.out);
  ASSERT_EQ(document["band24"].size(), 13u);
  // The two networks on 6 and those on 9 and 10 reach channel 8; none is on it.
  EXPECT_EQ(document["band24"][7]["networks"], 4);
  EXPECT_EQ(document["band24"][7]["centred"], 0);
  EXPECT_EQ(document["leastCrowded"], 6);
  bool lobbyFound = false;
  for (const auto& span : document["networks24"])
    if (span["ssid"] == "Lobby") {
      lobbyFound = true;
      EXPECT_EQ(span["firstChannel"], 1);
      EXPECT_EQ(span["lastChannel"], 3);
    }
  EXPECT_TRUE(lobbyFound);

  const CliRun text = RunCli({"scan", "--channels"});
  ASSERT_EQ(text.exitCode, 0);
  EXPECT_NE(text.out.find("6   2         2           131   ############## <- least crowded"),
            std::string::npos)
      << text.out;
  EXPECT_EQ(RunCli({"scan", "--channels", "--timeout", "3"}).exitCode, 1);
}

}  // namespace
