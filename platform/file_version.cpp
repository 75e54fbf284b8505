/*
 * Finds the 64-byte version record in a file and turns it, and the file's modification time, into
 * short texts. ReadVersionRecord first asks ReadElfSection for the record's own section. Only when
 * that yields no valid record does it stream the whole file in chunks, looking for the marker.
 * Both paths pass candidate bytes to ParseVersionRecord, which accepts a record only when marker,
 * size, layout and checksum all match.
 */
#include "platform/file_version.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <vector>

#include "platform/elf_section.h"

namespace {

constexpr size_t kReadChunk = 64 * 1024;

}  // namespace

std::optional<VersionRecord> ParseVersionRecord(ByteSpan bytes) {
  // Shorter input is refused before copying, so the fixed-size checks below never read past
  // `bytes`.
  if (!Fits(bytes, 0, kVersionRecordSize)) return std::nullopt;
  VersionRecordBytes record{};
  std::copy_n(bytes.begin(), kVersionRecordSize, record.begin());
  if (!std::equal(kVersionRecordMarker.begin(), kVersionRecordMarker.end(), record.begin()) ||
      ReadU32LE(record, kVersionRecordSizeOffset) != kVersionRecordSize ||
      ReadU32LE(record, kVersionRecordLayoutOffset) != kVersionRecordLayout ||
      ReadU32LE(record, kVersionRecordChecksumOffset) != VersionRecordChecksum(record))
    return std::nullopt;
  return VersionRecord{ReadU32LE(record, kVersionRecordMostOffset),
                       ReadU32LE(record, kVersionRecordLeastOffset),
                       ReadFixedText(record, kVersionRecordDateOffset, kVersionRecordDateSize)};
}

namespace {

std::optional<VersionRecord> RecordInSection(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  // Asks for at most one record's worth of the section, and closes the descriptor before parsing.
  const auto bytes = ReadElfSection(fd, kVersionRecordSection, kVersionRecordSize);
  ::close(fd);
  return bytes ? ParseVersionRecord(*bytes) : std::nullopt;
}

std::optional<VersionRecord> ScanForRecord(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::boyer_moore_horspool_searcher marker(kVersionRecordMarker.begin(),
                                                  kVersionRecordMarker.end());
  std::vector<uint8_t> window;
  std::vector<char> chunk(kReadChunk);
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<size_t>(in.gcount());
    if (got == 0) break;
    window.insert(window.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    // A file shorter than a record keeps collecting bytes until the stream ends, then falls
    // through to nullopt.
    if (window.size() < kVersionRecordSize) continue;
    // Every record that starts here fits in the window.
    const size_t candidates = window.size() - kVersionRecordSize + 1;
    // With a 65536-byte window there are 65473 candidates; scanEnd sits at 65472 + 16, so a marker
    // is matched only where a whole record follows it.
    const auto scanEnd =
        window.begin() + static_cast<std::ptrdiff_t>(candidates - 1 + kVersionRecordMarker.size());
    for (auto at = window.begin();;) {
      at = std::search(at, scanEnd, marker);
      if (at == scanEnd) break;
      const size_t offset = static_cast<size_t>(at - window.begin());
      if (auto record = ParseVersionRecord(ByteSpan(window).subspan(offset))) return record;
      // A marker whose record fails its checks is skipped one byte on, so a later or overlapping
      // marker is still tried.
      ++at;
    }
    // Keep the bytes where a record may begin that has not fully arrived.
    window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(candidates));
  }
  return std::nullopt;
}

}  // namespace

std::optional<VersionRecord> ReadVersionRecord(const std::string& path) {
  if (auto record = RecordInSection(path)) return record;
  return ScanForRecord(path);
}

std::string FileVersionText(const std::string& path) {
  const auto record = ReadVersionRecord(path);
  if (!record) return {};
  char text[48];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(record->fileVersionMost >> 16),
                static_cast<int>(record->fileVersionMost & 0xFFFF),
                static_cast<int>(record->fileVersionLeast >> 16),
                static_cast<int>(record->fileVersionLeast & 0xFFFF));
  return text;
}

std::optional<std::string> FileDateText(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  std::tm local{};
  if (localtime_r(&info.st_mtime, &local) == nullptr) return std::nullopt;
  // Fixed English names: the date must not follow the user's locale.
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[32];
  // `% 12` keeps the month index inside the table.
  std::snprintf(text, sizeof text, "%s %02d %d", kMonths[local.tm_mon % 12], local.tm_mday,
                local.tm_year + 1900);
  return text;
}
