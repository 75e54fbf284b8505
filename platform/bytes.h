// Little-endian field access on byte buffers. Reads past the end yield 0 and
// writes past the end are dropped, so a caller's bound check that is off by a
// few bytes can never turn into an out-of-bounds access.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using ByteSpan = std::span<const uint8_t>;
using MutableByteSpan = std::span<uint8_t>;

inline bool Fits(ByteSpan bytes, size_t offset, size_t size) {
  return offset <= bytes.size() && size <= bytes.size() - offset;
}

inline uint8_t ReadU8(ByteSpan bytes, size_t offset) {
  return offset < bytes.size() ? bytes[offset] : 0;
}

inline uint16_t ReadU16LE(ByteSpan bytes, size_t offset) {
  if (!Fits(bytes, offset, 2)) return 0;
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

inline uint32_t ReadU32LE(ByteSpan bytes, size_t offset) {
  if (!Fits(bytes, offset, 4)) return 0;
  return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

inline uint64_t ReadU64LE(ByteSpan bytes, size_t offset) {
  return static_cast<uint64_t>(ReadU32LE(bytes, offset)) |
         (static_cast<uint64_t>(ReadU32LE(bytes, offset + 4)) << 32);
}

inline int32_t ReadI32LE(ByteSpan bytes, size_t offset) {
  return static_cast<int32_t>(ReadU32LE(bytes, offset));
}

inline void WriteU16LE(MutableByteSpan bytes, size_t offset, uint16_t value) {
  if (!Fits(bytes, offset, 2)) return;
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline void WriteU32LE(MutableByteSpan bytes, size_t offset, uint32_t value) {
  if (!Fits(bytes, offset, 4)) return;
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void WriteU64LE(MutableByteSpan bytes, size_t offset, uint64_t value) {
  WriteU32LE(bytes, offset, static_cast<uint32_t>(value));
  WriteU32LE(bytes, offset + 4, static_cast<uint32_t>(value >> 32));
}

// Text field of a fixed-size record: the bytes up to the first zero, never
// beyond `size` (a text that fills its field has no terminator).
inline std::string ReadFixedText(ByteSpan bytes, size_t offset, size_t size) {
  if (offset >= bytes.size()) return {};
  size = std::min(size, bytes.size() - offset);
  const auto* start = reinterpret_cast<const char*>(bytes.data() + offset);
  return std::string(start, strnlen(start, size));
}

// Writes the text cut to `size` bytes and zero-fills the rest of the field.
inline void WriteFixedText(MutableByteSpan bytes, size_t offset, size_t size,
                           std::string_view text) {
  if (!Fits(bytes, offset, size)) return;
  const size_t n = std::min(size, text.size());
  if (n > 0) std::memcpy(bytes.data() + offset, text.data(), n);
  std::memset(bytes.data() + offset + n, 0, size - n);
}

// Bytes as hex text, high nibble first, digits 0-9 and upper-case A-F.
inline std::string UpperHex(ByteSpan bytes) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

// The value of one hex digit (either case); -1 for any other character.
inline int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hex text (pairs of digits, either case) to bytes; false, with `bytes`
// unspecified, for an odd length or a character that is not a hex digit.
inline bool ParseHex(std::string_view text, std::vector<uint8_t>& bytes) {
  if (text.size() % 2 != 0) return false;
  bytes.clear();
  bytes.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int high = HexDigitValue(text[i]);
    const int low = HexDigitValue(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  return true;
}

// A 6-byte hardware address as "XX:XX:XX:XX:XX:XX", upper-case; bytes past
// the end of `mac` read as 0.
inline std::string MacAddressText(ByteSpan mac) {
  std::string text;
  text.reserve(17);
  for (size_t i = 0; i < 6; ++i) {
    if (i != 0) text += ':';
    const uint8_t byte = ReadU8(mac, i);
    text += UpperHex(ByteSpan(&byte, 1));
  }
  return text;
}

// Copies a text into a fixed char array, always NUL-terminated within it.
template <size_t N>
void CopyToFixed(char (&target)[N], std::string_view text) {
  const size_t n = std::min(N - 1, text.size());
  if (n > 0) std::memcpy(target, text.data(), n);
  std::memset(target + n, 0, N - n);
}

// Reads a fixed char array up to its first NUL, never past its end.
template <size_t N>
std::string FromFixed(const char (&source)[N]) {
  return std::string(source, strnlen(source, N));
}
