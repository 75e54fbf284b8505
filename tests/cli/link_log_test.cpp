// link-log: the window's CSV log of the link history, off until switched on.
#include <gtest/gtest.h>

#include "pages/model/link_recorder.h"
#include "tests/support/cli_runner.h"

namespace {

class LinkLog : public CliTest {};

}  // namespace

// The log is off before any change, its file is link-history.csv in the test's home folder, and
// the limit is 10240 KiB; the settings are then read back from the "wlanutility" store rather than
// trusted from the output.
TEST_F(LinkLog, IsOffUntilSwitchedOnAndKeepsItsLimit) {
  const CliRun shown = RunCli({"link-log"});
  EXPECT_EQ(shown.exitCode, 0) << shown.err;
  EXPECT_EQ(shown.out, "Link history CSV log: off, " + home_.path() +
                           "/link-history.csv, rotated at 10240 KiB (the window reads this when "
                           "it starts).\n");

  EXPECT_EQ(RunCli({"link-log", "on", "--max-kib", "64"}).exitCode, 0);
  LinkCsvLogSetting setting = ReadLinkCsvLogSetting(SettingsStore("wlanutility"));
  EXPECT_TRUE(setting.enabled);
  // --max-kib takes KiB and the setting holds bytes: 64 is stored as 64 * 1024 = 65536.
  EXPECT_EQ(setting.maxBytes, 64u * 1024);

  const CliRun json = RunCli({"--json", "link-log", "off"});
  EXPECT_EQ(json.exitCode, 0);
  EXPECT_NE(json.out.find(R"("linkLog": "off")"), std::string::npos) << json.out;
  setting = ReadLinkCsvLogSetting(SettingsStore("wlanutility"));
  EXPECT_FALSE(setting.enabled);
  // Switching off keeps the limit set by the earlier run instead of restoring 10240 KiB.
  EXPECT_EQ(setting.maxBytes, 64u * 1024);

  // Each is refused with exit code 1: an unknown state, a limit of 3 KiB, a limit one past 1048576
  // KiB, and an option link-log does not take.
  for (const std::vector<std::string>& wrong : {std::vector<std::string>{"link-log", "maybe"},
                                                {"link-log", "on", "--max-kib", "3"},
                                                {"link-log", "on", "--max-kib", "1048577"},
                                                {"link-log", "on", "--interval", "1"}}) {
    EXPECT_EQ(RunCli(wrong).exitCode, 1) << wrong.back();
  }
}
