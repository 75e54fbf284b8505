/*
 * Tests for a version record embedded in program files: finding it by scanning the bytes,
 * validating and parsing its fields, reaching it through a 64-bit ELF section header table, and
 * turning it and the file's modification time into text. Helpers write byte images into the
 * TempBaseFolder each test creates. MakeElf builds a minimal ELF image, and the cases damage one
 * header field at a time. A damaged field must make ReadVersionRecord and FileVersionText use the
 * record a scan finds instead of the one the headers point to, and they must never read outside
 * the file.
 */
#include "platform/file_version.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "platform/elf_section.h"
#include "tests/support/test_support.h"

namespace {

// Returns the path it wrote so a call can sit directly inside FileVersionText or in an array of
// cases.
std::string WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::vector<uint8_t> Filler(size_t size) {
  std::vector<uint8_t> bytes(size);
  // Because 31 is odd, the byte value i*31+7 runs through all 256 values in every 256 bytes, so
  // the filler is not constant.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 7);
  return bytes;
}

// Takes any container with begin and end, so markers, record arrays and vectors can all be
// appended the same way.
void Append(std::vector<uint8_t>& to, const auto& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

TEST(VersionRecord, FoundBehindDecoysAndAcrossReadChunks) {
  TempBaseFolder base;
  VersionRecordBytes decoy = MakeVersionRecord(9, 9, 9, 9, "decoy");
  // Flipping one bit of the checksum keeps the decoy's marker and layout intact but makes it fail
  // validation, so the search must keep going after a rejected candidate.
  decoy[kVersionRecordChecksumOffset] ^= 1;
  // The valid record starts 20 bytes before the end of the first 64 KiB read.
  std::vector<uint8_t> file = Filler(65536 - 20 - kVersionRecordMarker.size() - decoy.size());
  Append(file, kVersionRecordMarker);  // a marker with nothing valid after it
  Append(file, decoy);
  // The date uses the two-space day padding of the compiler's date format; the test checks that it
  // comes back byte for byte.
  Append(file, MakeVersionRecord(1, 2, 3, 4, "Mar  7 2006"));
  // Trailing filler keeps the record away from the end of the file, so the match must not depend
  // on the file ending there.
  Append(file, Filler(100));
  const std::string path = WriteBytes(base.path() + "/program", file);

  const auto record = ReadVersionRecord(path);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->buildDate, "Mar  7 2006");
  EXPECT_EQ(FileVersionText(path), "1.2.3.4");
}

// Each of the four parts keeps its full 16-bit value: 65535 and 65534 must not wrap or turn
// negative, and 0 must still be printed.
TEST(VersionRecord, LargeNumbersKeepTheirSixteenBits) {
  TempBaseFolder base;
  const auto record = MakeVersionRecord(65535, 0, 10, 65534, "");
  // The whole file is just the record, with no bytes before or after it.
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
  // Each case flips bit 0x40 of one byte inside a different part of the record: marker, size,
  // layout, version number, date and checksum. Every one of these must reject the record on its
  // own.
  for (const Case c :
       {Case{"marker", 3}, Case{"size", kVersionRecordSizeOffset},
        Case{"layout", kVersionRecordLayoutOffset}, Case{"version", kVersionRecordMostOffset},
        Case{"date", kVersionRecordDateOffset + 5},
        Case{"checksum", kVersionRecordChecksumOffset + 3}}) {
    VersionRecordBytes damaged = good;
    damaged[c.offset] ^= 0x40;
    EXPECT_FALSE(ParseVersionRecord(damaged).has_value()) << c.what;
  }
  // A span one byte shorter than kVersionRecordSize is refused before any field is read.
  EXPECT_FALSE(ParseVersionRecord(ByteSpan(good).first(kVersionRecordSize - 1)).has_value());
}

TEST(VersionRecord, BuildDateTextIsCutToItsField) {
  // A 100-character date is cut to kVersionRecordDateSize - 1 characters when the record is built,
  // and parsing gives back exactly those characters.
  const auto record = ParseVersionRecord(MakeVersionRecord(1, 0, 0, 1, std::string(100, 'x')));
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->buildDate, std::string(kVersionRecordDateSize - 1, 'x'));
}

TEST(VersionRecord, FilesWithoutARecordGiveEmptyVersionText) {
  TempBaseFolder base;
  const auto good = MakeVersionRecord(1, 0, 0, 1, "");
  std::vector<uint8_t> truncated = Filler(1000);
  truncated.insert(truncated.end(), good.begin(), good.end() - 1);
  // None of these paths holds a whole record: an empty file, 200000 bytes of filler, a record
  // missing its last byte at the end of the file, a missing path and a folder. Each must give
  // empty text.
  const std::string cases[] = {
      WriteBytes(base.path() + "/empty", {}),
      WriteBytes(base.path() + "/plain", Filler(200000)),
      WriteBytes(base.path() + "/truncated", truncated),
      base.path() + "/missing",
      base.path(),  // a folder
  };
  for (const std::string& path : cases) EXPECT_EQ(FileVersionText(path), "") << path;
}

// A 64-bit ELF image: header, the version section's bytes, the section name
// table, then the section headers (null, names, version).
struct ElfImage {
  // The whole image; tests damage it in place through Entry before writing it out.
  std::vector<uint8_t> bytes;
  size_t headerTable = 0;  // where the section headers start
  // ELF64 section headers are 64 bytes each, so field f of header n is at headerTable + n*64 + f;
  // for example, Entry(2, 24) is the sh_offset of the version section.
  size_t Entry(size_t index, size_t field) const { return headerTable + index * 64 + field; }
};

ElfImage MakeElf(const std::vector<uint8_t>& section) {
  ElfImage elf;
  std::vector<uint8_t>& b = elf.bytes;
  b.resize(64);
  // ELF magic, then class 2 (64-bit), data 1 (little-endian) and version 1. The "32-bit class"
  // case rewrites byte 4.
  const uint8_t ident[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
  std::copy(std::begin(ident), std::end(ident), b.begin());
  const size_t sectionAt = b.size();
  Append(b, section);
  // The name table starts with an empty name. ".shstrtab" sits at offset 1, and the version
  // section's name at offset 11, right after the first 11 bytes.
  const std::string names =
      std::string("\0.shstrtab\0", 11) + std::string(kVersionRecordSection) + '\0';
  const size_t namesAt = b.size();
  Append(b, names);
  elf.headerTable = b.size();
  // Three zeroed headers; index 0 stays all zeros as the ELF null section.
  b.resize(b.size() + 3 * 64);
  // e_shoff at 0x28 points to the headers; e_shentsize at 0x3A is 64, e_shnum at 0x3C is 3, and
  // e_shstrndx at 0x3E is 1, the name table.
  WriteU64LE(b, 0x28, elf.headerTable);
  WriteU16LE(b, 0x3A, 64);
  WriteU16LE(b, 0x3C, 3);
  WriteU16LE(b, 0x3E, 1);
  const auto describe = [&](size_t index, uint32_t name, size_t offset, size_t size) {
    WriteU32LE(b, elf.Entry(index, 0), name);
    // Type 1 is SHT_PROGBITS.
    WriteU32LE(b, elf.Entry(index, 4), 1);  // bytes in the file
    WriteU64LE(b, elf.Entry(index, 24), offset);
    WriteU64LE(b, elf.Entry(index, 32), size);
  };
  describe(1, 1, namesAt, names.size());
  // Header 2 names the version section through offset 11 in the name table. Its offset and size
  // here cover the whole section; the test loop narrows them to the second record.
  describe(2, 11, sectionAt, section.size());
  return elf;
}

// The section's record is read through the headers, even with another record
// earlier in the file; headers that do not hold up are passed over for the
// scan, never followed outside the file.
TEST(VersionRecord, FoundInItsSectionOrElseByTheScan) {
  TempBaseFolder base;
  const auto inSection = MakeVersionRecord(1, 2, 3, 4, "");
  const auto scanned = MakeVersionRecord(9, 9, 9, 9, "");
  struct Case {
    const char* what;
    void (*damage)(ElfImage&);
    const char* expected;
  };
  const Case cases[] = {
      {"whole", [](ElfImage&) {}, "1.2.3.4"},
      {"section past the end", [](ElfImage& e) { WriteU64LE(e.bytes, e.Entry(2, 24), 1u << 30); },
       "9.9.9.9"},
      // Only the record's 64 bytes are read, whatever size the header claims.
      {"section size huge", [](ElfImage& e) { WriteU64LE(e.bytes, e.Entry(2, 32), ~0ull); },
       "1.2.3.4"},
      {"section running past the end",
       [](ElfImage& e) { WriteU64LE(e.bytes, e.Entry(2, 24), e.bytes.size() - 10); }, "9.9.9.9"},
      {"name outside the table", [](ElfImage& e) { WriteU32LE(e.bytes, e.Entry(2, 0), 4000); },
       "9.9.9.9"},
      {"name table unterminated", [](ElfImage& e) { WriteU64LE(e.bytes, e.Entry(1, 32), 11 + 5); },
       "9.9.9.9"},
      {"headers past the end", [](ElfImage& e) { WriteU64LE(e.bytes, 0x28, ~0ull - 8); },
       "9.9.9.9"},
      {"too many sections", [](ElfImage& e) { WriteU16LE(e.bytes, 0x3C, 65535); }, "9.9.9.9"},
      {"name table index out of range", [](ElfImage& e) { WriteU16LE(e.bytes, 0x3E, 7); },
       "9.9.9.9"},
      {"32-bit class", [](ElfImage& e) { e.bytes[4] = 1; }, "9.9.9.9"},
  };
  for (const Case& c : cases) {
    // The scanned record comes first in the section, so a scan from the start of the file meets it
    // before the one the headers point to.
    std::vector<uint8_t> section(scanned.begin(), scanned.end());  // seen first by a scan
    Append(section, Filler(30));
    Append(section, inSection);
    ElfImage elf = MakeElf(section);
    // The section starts with the scanned record; the headers say it is the
    // one 94 bytes in.
    WriteU64LE(elf.bytes, elf.Entry(2, 24), 64 + scanned.size() + 30);
    // The header's size covers only the second record, 64 bytes.
    WriteU64LE(elf.bytes, elf.Entry(2, 32), inSection.size());
    // Damage is applied after the offset and size are set, so a case can overwrite them.
    c.damage(elf);
    EXPECT_EQ(FileVersionText(WriteBytes(base.path() + "/program", elf.bytes)), c.expected)
        << c.what;
  }
}

// Checks only binaries already present in the build folder, and skips when none are.
TEST(VersionRecord, OurBinariesCarryOne) {
  int checked = 0;
  for (const char* name : {"/libraduru.so", "/wlan-cli", "/wlanutility"}) {
    const std::string path = std::string(WLAN_BUILD_DIR) + name;
    if (!std::filesystem::exists(path)) continue;
    ++checked;
    // The version text must be four dot-separated decimal numbers.
    EXPECT_TRUE(std::regex_match(FileVersionText(path), std::regex(R"(\d+\.\d+\.\d+\.\d+)")))
        << path;
    const auto record = ReadVersionRecord(path);
    ASSERT_TRUE(record.has_value()) << path;
    EXPECT_EQ(record->buildDate.size(), 11u) << path;  // "Mmm dd yyyy"
    // In its section, where a few reads find it, and not only by a scan
    // through the whole file (tens of megabytes with debug information) at
    // every start: a linker that drops unreferenced sections must keep it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // open must succeed here, because the regex check above already read the same file.
    ASSERT_GE(fd, 0) << path;
    // Reads at most kVersionRecordSize bytes of the named section through the ELF headers, without
    // any scan.
    const auto section = ReadElfSection(fd, kVersionRecordSection, kVersionRecordSize);
    ::close(fd);
    ASSERT_TRUE(section.has_value()) << path;
    const auto inSection = ParseVersionRecord(*section);
    ASSERT_TRUE(inSection.has_value()) << path;
    // The record in the section must carry the same date that ReadVersionRecord found, so both
    // paths lead to the same record.
    EXPECT_EQ(inSection->buildDate, record->buildDate) << path;
  }
  if (checked == 0) GTEST_SKIP() << "no shipped binary has been built yet";
}

TEST(FileDate, ModificationTimeInLocalTimeWithEnglishMonth) {
  TempBaseFolder base;
  const std::string path = WriteBytes(base.path() + "/program", Filler(10));
  std::tm local{};
  local.tm_year = 2006 - 1900;
  // tm_mon counts from 0, so 2 is March.
  local.tm_mon = 2;
  local.tm_mday = 7;
  // Noon keeps the time well away from midnight.
  local.tm_hour = 12;
  // -1 lets mktime decide whether daylight saving applies on that date.
  local.tm_isdst = -1;
  // Sets both the access time and the modification time to the same instant, with zero
  // nanoseconds.
  const timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  // Unlike the build date, this text pads the day with a zero: "07", not " 7".
  EXPECT_EQ(FileDateText(path), "Mar 07 2006");
  // A missing file gives no value at all, rather than empty text.
  EXPECT_EQ(FileDateText(base.path() + "/missing"), std::nullopt);
}

}  // namespace
