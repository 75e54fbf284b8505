// wlan-cli monitor: the three forms of its lines, the bounds of its options,
// and Ctrl+C ending it with whole lines.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "nic/link_history_csv.h"
#include "tests/support/cli_runner.h"

namespace {

// getline splits on '\n', so a final newline adds no empty entry and a last line without one is
// still kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

class Monitor : public CliTest {
 protected:
  // Every test starts connected to the open network Lobby, so each sample names it, on channel 1.
  void SetUp() override {
    ASSERT_EQ(RunCli({"profiles", "add", "Lobby", "--ssid", "Lobby"}).exitCode, 0);
    ASSERT_EQ(RunCli({"connect", "Lobby"}).exitCode, 0);
  }
};

}  // namespace

TEST_F(Monitor, StreamsTheCountAskedForInEachForm) {
  const CliRun csv = RunCli({"monitor", "--count", "2", "--csv"});
  ASSERT_EQ(csv.exitCode, 0) << csv.err;
  const auto csvLines = Lines(csv.out);
  // --count 2 gives the CSV header and then two rows, so three lines in all.
  ASSERT_EQ(csvLines.size(), 3u);
  EXPECT_EQ(csvLines[0], kLinkCsvHeader);
  EXPECT_NE(csvLines[1].find(",1,Lobby,00:1A:2B:00:00:01,1,"), std::string::npos) << csvLines[1];

  const CliRun json = RunCli({"--json", "monitor", "--count", "1"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  const auto sample = nlohmann::json::parse(json.out);
  EXPECT_EQ(sample["ssid"], "Lobby");
  EXPECT_EQ(sample["channel"], 1);
  EXPECT_EQ(sample["connected"], true);
  EXPECT_LT(sample["signalDbm"].get<int>(), 0);

  const CliRun table = RunCli({"monitor", "--count", "1"});
  ASSERT_EQ(table.exitCode, 0);
  const auto tableLines = Lines(table.out);
  // The table form prints one heading line and then one line per sample, with the SSID shown in
  // double quotes.
  ASSERT_EQ(tableLines.size(), 2u);
  // rfind with position 0 can only match at the start, so this checks that the heading begins with
  // "TIME (UTC)".
  EXPECT_EQ(tableLines[0].rfind("TIME (UTC)", 0), 0u);
  EXPECT_NE(tableLines[1].find("\"Lobby\""), std::string::npos);
}

TEST_F(Monitor, RefusesOptionsOutsideTheirBounds) {
  // Each is refused with exit code 1 and nothing on stdout: an interval of 0 or 3601, a count of 0
  // or one that is not a number, --json together with --csv, and a stray argument.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"monitor", "--interval", "0"},
                                             {"monitor", "--interval", "3601"},
                                             {"monitor", "--count", "0"},
                                             {"monitor", "--count", "x"},
                                             {"--json", "monitor", "--csv"},
                                             {"monitor", "extra"}}) {
    const CliRun run = RunCli(args);
    EXPECT_EQ(run.exitCode, 1) << args.back();
    EXPECT_TRUE(run.out.empty());
  }
  // 3600 is accepted, so the upper bound on the interval is inclusive.
  EXPECT_EQ(RunCli({"monitor", "--interval", "3600", "--count", "1"}).exitCode, 0);
}

TEST_F(Monitor, CtrlCEndsTheStreamCleanly) {
  const CliRun run = RunCliInterrupted({"monitor", "--csv"}, "", 1500);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const auto lines = Lines(run.out);
  // The header and at least one row must have arrived before the interrupt.
  ASSERT_GE(lines.size(), 2u);
  // Every row after the header must hold 11 commas, that is 12 fields, so a row cut short by
  // Ctrl+C fails here.
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 11) << lines[i];
}
