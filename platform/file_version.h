// Version records embedded in our own binaries, and the texts the About page
// makes of a file: its version (from the record) and its date (from the file's
// modification time).
//
// The record is 64 bytes, little-endian. The build puts it in a section of
// its own (kVersionRecordSection), found through the ELF section headers;
// other files are scanned for its marker, and a marker whose record does not
// check out is passed over:
//   0  marker "WLANUTIL-VERSION"     16 bytes
//   16 record size (64)              u32
//   20 layout (1)                    u32
//   24 file version, most significant  u32: major << 16 | minor
//   28 file version, least significant u32: patch << 16 | build
//   32 build date text, as the compiler spells it, NUL-padded  28 bytes
//   60 FNV-1a 32 of bytes 0..59      u32
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"

inline constexpr size_t kVersionRecordSize = 64;
inline constexpr std::string_view kVersionRecordMarker = "WLANUTIL-VERSION";
inline constexpr uint32_t kVersionRecordLayout = 1;
inline constexpr size_t kVersionRecordSizeOffset = 16;
inline constexpr size_t kVersionRecordLayoutOffset = 20;
inline constexpr size_t kVersionRecordMostOffset = 24;
inline constexpr size_t kVersionRecordLeastOffset = 28;
inline constexpr size_t kVersionRecordDateOffset = 32;
inline constexpr size_t kVersionRecordDateSize = 28;
inline constexpr size_t kVersionRecordChecksumOffset = 60;
inline constexpr std::string_view kVersionRecordSection = ".wlan_version";

using VersionRecordBytes = std::array<uint8_t, kVersionRecordSize>;

struct VersionRecord {
  uint32_t fileVersionMost = 0;
  uint32_t fileVersionLeast = 0;
  std::string buildDate;
};

constexpr uint32_t VersionRecordChecksum(const VersionRecordBytes& bytes) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < kVersionRecordChecksumOffset; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

// Usable in a constant initializer, so the record lands in the binary as data.
constexpr VersionRecordBytes MakeVersionRecord(uint16_t major, uint16_t minor, uint16_t patch,
                                               uint16_t build, std::string_view buildDate) {
  VersionRecordBytes bytes{};
  const auto put = [&bytes](size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  for (size_t i = 0; i < kVersionRecordMarker.size(); ++i)
    bytes[i] = static_cast<uint8_t>(kVersionRecordMarker[i]);
  put(kVersionRecordSizeOffset, kVersionRecordSize);
  put(kVersionRecordLayoutOffset, kVersionRecordLayout);
  put(kVersionRecordMostOffset, (uint32_t{major} << 16) | minor);
  put(kVersionRecordLeastOffset, (uint32_t{patch} << 16) | build);
  // One byte stays zero, so the text always ends inside its field.
  for (size_t i = 0; i < buildDate.size() && i + 1 < kVersionRecordDateSize; ++i)
    bytes[kVersionRecordDateOffset + i] = static_cast<uint8_t>(buildDate[i]);
  put(kVersionRecordChecksumOffset, VersionRecordChecksum(bytes));
  return bytes;
}

// The record at the start of `bytes`, when it is whole and checks out.
std::optional<VersionRecord> ParseVersionRecord(ByteSpan bytes);

// The record in the file's version section, else the first valid record in
// the file; nullopt when there is none or the file cannot be read. A scan
// streams the file, never holds it whole.
std::optional<VersionRecord> ReadVersionRecord(const std::string& path);

// "%d.%d.%d.%d" of the file's record; empty without one.
std::string FileVersionText(const std::string& path);

// The file's modification time in local time as "%b %d %Y" with English
// month names ("Mar 07 2006"); nullopt when the file's status cannot be read.
std::optional<std::string> FileDateText(const std::string& path);
