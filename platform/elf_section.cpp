#include "platform/elf_section.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "platform/bytes.h"

namespace {

constexpr size_t kHeaderSize = 64;
constexpr size_t kSectionHeaderSize = 64;
// A linked binary has a few dozen sections and a name table of a few hundred
// bytes; these caps only stop a hostile header from asking for gigabytes.
constexpr size_t kMaxSections = 4096;
constexpr size_t kMaxNameTable = 1 << 20;

// Header fields (ELF64).
constexpr size_t kClass = 4;      // 2: 64-bit
constexpr size_t kDataOrder = 5;  // 1: little-endian
constexpr size_t kSectionTable = 0x28;
constexpr size_t kSectionEntrySize = 0x3A;
constexpr size_t kSectionCount = 0x3C;
constexpr size_t kNameTableIndex = 0x3E;
// Section header fields.
constexpr size_t kNameOffset = 0;
constexpr size_t kType = 4;
constexpr size_t kFileOffset = 24;
constexpr size_t kSize = 32;
constexpr uint32_t kNoBits = 8;  // occupies no bytes in the file

// `size` bytes at `offset`, when all of them lie inside the file.
std::optional<std::vector<uint8_t>> ReadAt(int fd, uint64_t fileSize, uint64_t offset,
                                           uint64_t size) {
  if (offset > fileSize || size > fileSize - offset) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got =
        ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (got <= 0) return std::nullopt;
    done += static_cast<size_t>(got);
  }
  return bytes;
}

struct Section {
  uint32_t nameOffset;
  uint32_t type;
  uint64_t offset;
  uint64_t size;
};

Section SectionAt(ByteSpan table, size_t index) {
  const ByteSpan entry = table.subspan(index * kSectionHeaderSize, kSectionHeaderSize);
  return {ReadU32LE(entry, kNameOffset), ReadU32LE(entry, kType), ReadU64LE(entry, kFileOffset),
          ReadU64LE(entry, kSize)};
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadElfSection(int fd, std::string_view name, size_t maxBytes) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const auto fileSize = static_cast<uint64_t>(info.st_size);
  const auto header = ReadAt(fd, fileSize, 0, kHeaderSize);
  static constexpr std::array<uint8_t, 4> kMagic = {0x7F, 'E', 'L', 'F'};
  if (!header || !std::equal(kMagic.begin(), kMagic.end(), header->begin()) ||
      ReadU8(*header, kClass) != 2 || ReadU8(*header, kDataOrder) != 1 ||
      ReadU16LE(*header, kSectionEntrySize) != kSectionHeaderSize)
    return std::nullopt;
  const size_t count = ReadU16LE(*header, kSectionCount);
  const size_t nameTableIndex = ReadU16LE(*header, kNameTableIndex);
  if (count == 0 || count > kMaxSections || nameTableIndex >= count) return std::nullopt;
  const auto table =
      ReadAt(fd, fileSize, ReadU64LE(*header, kSectionTable), uint64_t{count} * kSectionHeaderSize);
  if (!table) return std::nullopt;

  const Section nameSection = SectionAt(*table, nameTableIndex);
  if (nameSection.size > kMaxNameTable) return std::nullopt;
  const auto names = ReadAt(fd, fileSize, nameSection.offset, nameSection.size);
  if (!names) return std::nullopt;
  for (size_t i = 0; i < count; ++i) {
    const Section section = SectionAt(*table, i);
    // The name ends at its zero byte, which must lie inside the table.
    if (section.nameOffset >= names->size() || section.type == kNoBits) continue;
    const auto start = names->begin() + section.nameOffset;
    const auto end = std::find(start, names->end(), uint8_t{0});
    if (end == names->end() || !std::equal(start, end, name.begin(), name.end())) continue;
    return ReadAt(fd, fileSize, section.offset, std::min<uint64_t>(section.size, maxBytes));
  }
  return std::nullopt;
}
