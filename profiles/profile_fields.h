// The profile field table: one row per blob field, the single description that
// packing, unpacking, the table handed to the library and log redaction share.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "nic/interface_records.h"
#include "profiles/profile.h"

struct ProfileField {
  std::string_view name;
  uint32_t offset = 0;
  uint32_t size = 0;
  uint32_t type = 0;  // WLAN_FIELD_TYPE_TEXT or WLAN_FIELD_TYPE_NUMBER
  // Text rows: the profile's text.
  std::string& (*text)(Profile&) = nullptr;
  // Number rows: the value stored, and how a stored value is read back
  // (null for a row that is derived on packing and never read back).
  uint32_t (*pack)(const Profile&) = nullptr;
  void (*unpack)(Profile&, uint32_t) = nullptr;
  // Null, or a condition under which the row is packed (zeros otherwise) and
  // read back (left alone otherwise). Checked against the profile as far as
  // it has been unpacked, so it may only look at earlier rows.
  bool (*present)(const Profile&) = nullptr;
};

inline constexpr int kCommonFieldCount = 48;
inline constexpr int kChipFieldCount = 25;
inline constexpr uint32_t kCommonBlobSize = 672;
inline constexpr uint32_t kChipBlobSize = 488;
inline constexpr uint32_t kProfileBlobSize = kCommonBlobSize + kChipBlobSize;

// All rows in blob order: the common part, then the chip part.
std::span<const ProfileField> ProfileFields();

// Which rows hold keys, passphrases or passwords: IsSecretField of
// nic/interface_records.h, which the library reads too.

// The most bytes the text row `name` stores (a longer text would be cut); 0
// for a name that is not a text row.
size_t TextFieldBytes(std::string_view name);

// The first text of `profile` that its row cannot hold as it is: longer
// than the row, or holding a NUL byte (which would end it early). Said as
// "PSKKey is longer than 64 bytes"; nothing when every text fits.
std::optional<std::string> TextThatDoesNotFit(Profile& profile);
