// Reads one named section of a 64-bit little-endian ELF file through its
// section headers: a few small reads at known offsets rather than a walk
// through the file. Every offset and size in the file is checked against the
// file's length and the caps below before anything is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The first `maxBytes` bytes (or fewer, when the section is shorter) of the
// section called `name` in the file open as `fd`; nullopt when the file is
// not such an ELF file, has no such section, or does not hold what its
// headers claim.
std::optional<std::vector<uint8_t>> ReadElfSection(int fd, std::string_view name, size_t maxBytes);
