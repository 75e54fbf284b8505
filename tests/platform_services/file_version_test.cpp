#include "platform/file_version.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/support/test_support.h"

namespace {

std::string WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::vector<uint8_t> Filler(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 7);
  return bytes;
}

void Append(std::vector<uint8_t>& to, const auto& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

TEST(VersionRecord, FoundBehindDecoysAndAcrossReadChunks) {
  TempBaseFolder base;
  VersionRecordBytes decoy = MakeVersionRecord(9, 9, 9, 9, "decoy");
  decoy[kVersionRecordChecksumOffset] ^= 1;
  // The valid record starts 20 bytes before the end of the first 64 KiB read.
  std::vector<uint8_t> file = Filler(65536 - 20 - kVersionRecordMarker.size() - decoy.size());
  Append(file, kVersionRecordMarker);  // a marker with nothing valid after it
  Append(file, decoy);
  Append(file, MakeVersionRecord(1, 2, 3, 4, "Mar  7 2006"));
  Append(file, Filler(100));
  const std::string path = WriteBytes(base.path() + "/program", file);

  const auto record = ReadVersionRecord(path);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->buildDate, "Mar  7 2006");
  EXPECT_EQ(FileVersionText(path), "1.2.3.4");
}

TEST(VersionRecord, LargeNumbersKeepTheirSixteenBits) {
  TempBaseFolder base;
  const auto record = MakeVersionRecord(65535, 0, 10, 65534, "");
  const std::string path = WriteBytes(base.path() + "/program", {record.begin(), record.end()});
  EXPECT_EQ(FileVersionText(path), "65535.0.10.65534");
}

TEST(VersionRecord, DamagedRecordsAreNotRecords) {
  const VersionRecordBytes good = MakeVersionRecord(1, 0, 0, 1, "Jan  1 2024");
  ASSERT_TRUE(ParseVersionRecord(good).has_value());
  struct Case {
    const char* what;
    size_t offset;
  };
  for (const Case c :
       {Case{"marker", 3}, Case{"size", kVersionRecordSizeOffset},
        Case{"layout", kVersionRecordLayoutOffset}, Case{"version", kVersionRecordMostOffset},
        Case{"date", kVersionRecordDateOffset + 5},
        Case{"checksum", kVersionRecordChecksumOffset + 3}}) {
    VersionRecordBytes damaged = good;
    damaged[c.offset] ^= 0x40;
    EXPECT_FALSE(ParseVersionRecord(damaged).has_value()) << c.what;
  }
  EXPECT_FALSE(ParseVersionRecord(ByteSpan(good).first(kVersionRecordSize - 1)).has_value());
}

TEST(VersionRecord, BuildDateTextIsCutToItsField) {
  const auto record = ParseVersionRecord(MakeVersionRecord(1, 0, 0, 1, std::string(100, 'x')));
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->buildDate, std::string(kVersionRecordDateSize - 1, 'x'));
}

TEST(VersionRecord, FilesWithoutARecordGiveEmptyVersionText) {
  TempBaseFolder base;
  const auto good = MakeVersionRecord(1, 0, 0, 1, "");
  std::vector<uint8_t> truncated = Filler(1000);
  truncated.insert(truncated.end(), good.begin(), good.end() - 1);
  const std::string cases[] = {
      WriteBytes(base.path() + "/empty", {}),
      WriteBytes(base.path() + "/plain", Filler(200000)),
      WriteBytes(base.path() + "/truncated", truncated),
      base.path() + "/missing",
      base.path(),  // a folder
  };
  for (const std::string& path : cases) EXPECT_EQ(FileVersionText(path), "") << path;
}

TEST(VersionRecord, OurBinariesCarryOne) {
  int checked = 0;
  for (const char* name : {"/libraduru.so", "/wlan-cli", "/wlanutility"}) {
    const std::string path = std::string(WLAN_BUILD_DIR) + name;
    if (!std::filesystem::exists(path)) continue;
    ++checked;
    EXPECT_TRUE(std::regex_match(FileVersionText(path), std::regex(R"(\d+\.\d+\.\d+\.\d+)")))
        << path;
    const auto record = ReadVersionRecord(path);
    ASSERT_TRUE(record.has_value()) << path;
    EXPECT_EQ(record->buildDate.size(), 11u) << path;  // "Mmm dd yyyy"
  }
  if (checked == 0) GTEST_SKIP() << "no shipped binary has been built yet";
}

TEST(FileDate, ModificationTimeInLocalTimeWithEnglishMonth) {
  TempBaseFolder base;
  const std::string path = WriteBytes(base.path() + "/program", Filler(10));
  std::tm local{};
  local.tm_year = 2006 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 7;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  const timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  EXPECT_EQ(FileDateText(path), "Mar 07 2006");
  EXPECT_EQ(FileDateText(base.path() + "/missing"), std::nullopt);
}

}  // namespace
