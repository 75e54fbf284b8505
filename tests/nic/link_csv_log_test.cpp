// The link history appended as CSV: one header per file, owner-only, rotated
// at its limit keeping one previous file, and failed writes counted.
#include "nic/link_csv_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "nic/link_history_csv.h"
#include "tests/support/test_support.h"

namespace {

LinkSample Sample(int64_t time) {
  LinkSample sample;
  sample.time = time;
  sample.connected = true;
  sample.ssid = "Lobby";
  sample.bssid = "00:1A:2B:00:00:01";
  sample.signalDbm = -55;
  return sample;
}

std::string Read(const std::string& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

unsigned Mode(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

}  // namespace

TEST(LinkCsvLog, AppendsRowsUnderOneHeaderToAnOwnerOnlyFile) {
  TempBaseFolder home;
  const std::string path = home.path() + "/link.csv";
  std::ofstream(path) << "";  // made earlier
  ::chmod(path.c_str(), 0600);
  {
    LinkCsvLog log(path, 1 << 20);
    log.Append(Sample(1797156000));
    log.Append(Sample(1797156001));
  }
  {
    LinkCsvLog log(path, 1 << 20);  // a later run goes on in the same file
    log.Append(Sample(1797156002));
    log.Flush();
    EXPECT_EQ(log.failedRows(), 0u);
  }
  const std::string text = Read(path);
  EXPECT_EQ(text.rfind(std::string(kLinkCsvHeader) + "\n2026-12-13T10:00:00Z,1,Lobby,", 0), 0u);
  EXPECT_EQ(Count(text, "time,connected"), 1u);
  EXPECT_EQ(Count(text, "\n"), 4u);
  EXPECT_EQ(Mode(path), 0600u);
}

TEST(LinkCsvLog, RotatesAtItsLimitKeepingOnePreviousFile) {
  TempBaseFolder home;
  const std::string path = home.path() + "/link.csv";
  LinkCsvLog log(path, LinkCsvLog::kMinBytes);
  const size_t rowBytes = LinkCsvRow(Sample(0)).size() + 1;
  const size_t rowsPerFile =
      (LinkCsvLog::kMinBytes - std::string(kLinkCsvHeader).size()) / rowBytes;
  for (size_t i = 0; i < rowsPerFile * 2 + 1; ++i) {
    log.Append(Sample(1797156000 + static_cast<int64_t>(i)));
    log.Flush();  // one write each, as the ticks come
  }
  EXPECT_EQ(log.failedRows(), 0u);
  EXPECT_FALSE(std::filesystem::exists(path + ".2"));
  for (const std::string& file : {path, path + ".1"}) {
    SCOPED_TRACE(file);
    EXPECT_LE(std::filesystem::file_size(file), LinkCsvLog::kMinBytes);
    EXPECT_EQ(Read(file).rfind(kLinkCsvHeader, 0), 0u);
    EXPECT_EQ(Mode(file), 0600u);
  }
  // The newest row is in the current file, the oldest kept in the previous.
  EXPECT_NE(Read(path).find(UtcTimeText(1797156000 + static_cast<int64_t>(rowsPerFile * 2))),
            std::string::npos);
  EXPECT_EQ(Read(path + ".1").find(UtcTimeText(1797156000)), std::string::npos);
}

// A file filled to its limit exactly stays as it is; the byte after it
// starts the next file.
TEST(LinkCsvLog, AFileFilledToItsLimitExactlyIsNotRotated) {
  TempBaseFolder home;
  const std::string path = home.path() + "/link.csv";
  const size_t headerBytes = std::string(kLinkCsvHeader).size() + 1;
  const size_t rowBytes = LinkCsvRow(Sample(1797156000)).size() + 1;
  const size_t rows = (LinkCsvLog::kMinBytes - headerBytes) / rowBytes + 1;
  const uint64_t limit = headerBytes + rows * rowBytes;
  LinkCsvLog log(path, limit);
  for (size_t i = 0; i < rows; ++i) {
    log.Append(Sample(1797156000 + static_cast<int64_t>(i)));
    log.Flush();
  }
  EXPECT_EQ(std::filesystem::file_size(path), limit);
  EXPECT_FALSE(std::filesystem::exists(path + ".1"));
  log.Append(Sample(1797156000 + static_cast<int64_t>(rows)));
  log.Flush();
  EXPECT_EQ(std::filesystem::file_size(path + ".1"), limit);
  EXPECT_EQ(std::filesystem::file_size(path), headerBytes + rowBytes);
}

TEST(LinkCsvLog, RowsThatCouldNotBeWrittenAreCounted) {
  LinkCsvLog log("/nonexistent-folder/link.csv", 1 << 20);
  log.Append(Sample(1797156000));
  log.Append(Sample(1797156001));
  log.Flush();
  EXPECT_EQ(log.failedRows(), 2u);
}

// What stands in the log's place that it did not make as its own: written
// to through no link, never narrowed, never waited on; each row counted as
// failed, and the thing left exactly as it was.
TEST(LinkCsvLog, RefusesWhatWasPlantedInItsPlace) {
  TempBaseFolder home;
  const std::string path = home.path() + "/link.csv";
  const std::string target = home.path() + "/target";
  struct Case {
    const char* what;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"a link to another file", [&] { ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0); }},
      {"a dangling link",
       [&] { ASSERT_EQ(::symlink((home.path() + "/none").c_str(), path.c_str()), 0); }},
      {"a file others may read",
       [&] {
         std::ofstream(path) << "theirs\n";
         ::chmod(path.c_str(), 0644);
       }},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
      {"a folder", [&] { ASSERT_EQ(::mkdir(path.c_str(), 0700), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(path);
    std::ofstream(target) << "theirs\n";
    ::chmod(target.c_str(), 0644);
    c.plant();
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    {
      LinkCsvLog log(path, 1 << 20);
      log.Append(Sample(1797156000));
      log.Flush();
      EXPECT_EQ(log.failedRows(), 1u);
    }
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Read(target), "theirs\n");
    EXPECT_EQ(Mode(target), 0644u);
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/none"));
  }
}
