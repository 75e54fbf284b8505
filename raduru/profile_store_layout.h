// The profile blob's layout as the caller's field table describes it. The
// library learns the layout only from that table, so the table is checked
// before any blob is stored by it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "nic/wlan_api.h"
#include "platform/bytes.h"

namespace raduru {

struct BlobField {
  size_t offset = 0;
  size_t size = 0;
};

// How a log line shows a field: a number, a text, or for a secret only a
// mark in its place.
enum class LoggedAs { kNumber, kText, kSecret };

struct LoggedField {
  std::string name;
  BlobField place;
  LoggedAs as = LoggedAs::kNumber;
};

struct ProfileLayout {
  size_t blobSize = 0;
  BlobField name;                 // the ProfileName row, at most its first 64 bytes
  std::vector<LoggedField> rows;  // every row, in blob order
};

// Longest table walked: a table missing its closing row is refused after this
// many rows instead of being read without end.
inline constexpr size_t kMaxFieldRows = 256;
inline constexpr size_t kMaxBlobSize = 64 * 1024;
inline constexpr const char* kProfileNameRow = "ProfileName";

// Null with `fault` set when the table is not usable: no closing row within
// kMaxFieldRows, a name not terminated within its 32 bytes, a duplicate name,
// a type other than text or number, a number row not 4 bytes wide, an empty
// text row, a blob over kMaxBlobSize, or no text row named ProfileName.
std::optional<ProfileLayout> CheckFieldTable(const ProfileFieldDesc* table, std::string* fault);

// The profile name a blob holds (empty for a blob too short to hold one).
std::string ProfileNameOf(const ProfileLayout& layout, ByteSpan blob);

}  // namespace raduru
