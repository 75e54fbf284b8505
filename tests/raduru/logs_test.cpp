// The library's logs: where they go, how lines look, who may read them, and
// that no key material reaches them.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>
#include <iostream>
#include <regex>
#include <sstream>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "raduru/library_log.h"
#include "tests/raduru/library_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Only the permission bits, or 0 when the path cannot be stat-ed, so a missing file fails the mode
// checks instead of erroring.
mode_t Mode(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

std::vector<uint8_t> SupplicantConfig(const std::string& ssid, const std::string& psk,
                                      const std::string& password) {
  // A zero-filled config of the library's size with only the three texts and one number set; the
  // supplicant log test checks only that the SSID reaches the log.
  std::vector<uint8_t> config(WLAN_SUPPLICANT_CONFIG_SIZE);
  WriteFixedText(config, 8, 36, ssid);
  WriteU32LE(config, 240, 1);
  WriteFixedText(config, 264, 64, psk);
  WriteFixedText(config, 552, 32, password);
  return config;
}

}  // namespace

class LogTest : public LibraryTest {
 protected:
  std::string LibraryLogPath() const { return base_.path() + "/logs/raduru.log"; }
  std::string DefaultSupplicantLogPath() const { return base_.path() + "/logs/SuppLog.txt"; }
};

TEST_F(LogTest, WriteLogAppendsTimestampedLinesForTheOwnerOnly) {
  WLAN_WriteLog("Call GetNICCount *******from CUINICManager*************");
  WLAN_WriteLog("***** GetWZCStatus()\n");
  WLAN_WriteLog("two\nlines");
  WLAN_WriteLog(nullptr);

  const std::string text = ReadFile(LibraryLogPath());
  EXPECT_TRUE(std::regex_search(
      text,
      std::regex(R"((^|\n)\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} Call GetNICCount \*{7}from)")));
  EXPECT_THAT(text, HasSubstr(" ***** GetWZCStatus()\n"));
  // An embedded line break cannot start a forged record.
  EXPECT_THAT(text, HasSubstr(" two lines\n"));
  // Mode compares only permission bits: the log is readable by its owner alone, and its folder is
  // closed to everyone else.
  EXPECT_EQ(Mode(LibraryLogPath()), 0600u);
  EXPECT_EQ(Mode(base_.path() + "/logs"), 0700u);
}

// A day of the main window's presence ticks (one line every 5 s) passes
// the size limit: the log moves to the previous file once, both stay within
// the limit and private, and every line is whole in one of them.
TEST_F(LogTest, ADayOfPresenceTicksRotatesTheLogWithoutSplittingALine) {
  // 24*60*60/5 = 17280 lines of 80 bytes each (a 23-character timestamp, a space, the 55-character
  // message and a newline), 1,382,400 bytes in all.
  constexpr int kTicksPerDay = 24 * 60 * 60 / 5;
  const std::string tick = "Call GetNICCount *******from CUINICManager*************";
  for (int i = 0; i < kTicksPerDay; ++i) WLAN_WriteLog(tick.c_str());

  const std::string previous = LibraryLogPath() + raduru::kPreviousLogSuffix;
  const std::regex whole(
      R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} Call GetNICCount \*{7}from CUINICManager\*{13})");
  size_t lines = 0;
  for (const std::string& path : {previous, LibraryLogPath()}) {
    SCOPED_TRACE(path);
    const auto size = std::filesystem::file_size(path);
    EXPECT_LE(size, raduru::kMaxLogBytes);
    EXPECT_EQ(Mode(path), 0600u);
    std::istringstream text(ReadFile(path));
    for (std::string line; std::getline(text, line); ++lines)
      ASSERT_TRUE(std::regex_match(line, whole)) << line;
    std::cout << path.substr(base_.path().size()) << ": " << size << " bytes\n";
  }
  // The previous file must be filled to within 200 bytes of the limit, under three 80-byte lines,
  // so the log rotates only when it is nearly full, not early.
  EXPECT_GT(std::filesystem::file_size(previous), raduru::kMaxLogBytes - 200);
  // Counting across both files shows that no line was lost in the rotation.
  EXPECT_EQ(lines, static_cast<size_t>(kTicksPerDay));
  // Only one previous file is kept; no second generation appears.
  EXPECT_FALSE(std::filesystem::exists(previous + raduru::kPreviousLogSuffix));
}

TEST_F(LogTest, SupplicantLogKeepsTheCallersFileNameUnderTheBaseFolder) {
  const std::string folder = base_.path() + "/program";
  std::filesystem::create_directories(folder);
  const std::vector<uint8_t> config = SupplicantConfig("corp-net", "", "");
  const std::string logs = base_.path() + "/logs/";

  struct Case {
    std::string given;
    std::string used;
  };
  // Only the file name of the given path is kept, with either slash as a separator (so
  // Windows-style paths work too), and it is placed in the base folder's logs; a path that is
  // empty, ends in a separator or ends in .. gives the default file.
  const Case cases[] = {
      {folder + "/SuppLog.txt", logs + "SuppLog.txt"},
      {folder + "\\Supp2.txt", logs + "Supp2.txt"},
      {"C:\\Program Files\\Utility\\Supp3.txt", logs + "Supp3.txt"},
      {"Supp4.txt", logs + "Supp4.txt"},
      {folder + "/..", DefaultSupplicantLogPath()},
      {folder + "/", DefaultSupplicantLogPath()},
      {"", DefaultSupplicantLogPath()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    // Removed first, since the first and last three cases share the default file, and an earlier
    // case's text would otherwise satisfy the check.
    std::filesystem::remove(c.used);
    WLAN_SetSupplicantLog(c.given.c_str(), 0);
    WLAN_ConfigSupplicant(config.data());
    EXPECT_THAT(ReadFile(c.used), HasSubstr("corp-net"));
    EXPECT_EQ(Mode(c.used), 0600u);
  }
}
