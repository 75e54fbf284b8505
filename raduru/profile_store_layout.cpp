/*
 * Walks the caller's field table row by row, placing each field right after the previous one in
 * the blob, and builds the ProfileLayout that gives blob size, name position and how each field is
 * logged. Any row that breaks a rule refuses the whole table, with a fault naming the row.
 * ProfileNameOf reads the name through the offset and size this walk recorded.
 */
#include "raduru/profile_store_layout.h"

#include <algorithm>
#include <cstring>

#include "nic/interface_records.h"

namespace raduru {
namespace {

std::optional<ProfileLayout> Refuse(std::string* fault, std::string text) {
  if (fault != nullptr) *fault = std::move(text);
  return std::nullopt;
}

}  // namespace

std::optional<ProfileLayout> CheckFieldTable(const ProfileFieldDesc* table, std::string* fault) {
  if (table == nullptr) return Refuse(fault, "no field table");
  ProfileLayout layout;
  std::vector<std::string> names;
  bool named = false;
  // The table's length is known only from its closing row, a name starting with NUL, so the walk
  // is bounded by kMaxFieldRows.
  for (size_t row = 0; row < kMaxFieldRows; ++row) {
    const ProfileFieldDesc& field = table[row];
    if (field.Name[0] == '\0') {
      if (row == 0) return Refuse(fault, "field table has no rows");
      if (!named) return Refuse(fault, "field table has no text row ProfileName");
      return layout;
    }
    // A length equal to the array's size means no NUL inside it.
    const size_t length = strnlen(field.Name, sizeof field.Name);
    const std::string where = "field row " + std::to_string(row) + ": ";
    if (length == sizeof field.Name) return Refuse(fault, where + "name not terminated");
    std::string name(field.Name, length);
    if (std::find(names.begin(), names.end(), name) != names.end())
      return Refuse(fault, where + "duplicate name " + name);
    if (field.Type != WLAN_FIELD_TYPE_TEXT && field.Type != WLAN_FIELD_TYPE_NUMBER)
      return Refuse(fault, where + "unknown type " + std::to_string(field.Type));
    if (field.Type == WLAN_FIELD_TYPE_NUMBER ? field.Size != 4 : field.Size == 0)
      return Refuse(fault, where + "size " + std::to_string(field.Size) + " does not fit its type");
    // Compared against the room left rather than by adding, so the sum cannot wrap: with blobSize
    // 65500, a 100-byte row is refused since 100 > 36.
    if (field.Size > kMaxBlobSize - layout.blobSize)
      return Refuse(fault, where + "blob larger than " + std::to_string(kMaxBlobSize) + " bytes");
    // Offsets are the running total: rows of 4 and 32 bytes land at 0 and 4.
    const BlobField place{layout.blobSize, field.Size};
    LoggedAs as = LoggedAs::kNumber;
    if (field.Type == WLAN_FIELD_TYPE_TEXT) {
      if (name == kProfileNameRow) {
        // A wider ProfileName row still yields a name of at most WLAN_PROFILE_NAME_MAX bytes.
        layout.name = {place.offset, std::min<size_t>(place.size, WLAN_PROFILE_NAME_MAX)};
        named = true;
      }
      as = IsSecretField(name) ? LoggedAs::kSecret : LoggedAs::kText;
    }
    layout.rows.push_back({name, place, as});
    layout.blobSize += field.Size;
    names.push_back(std::move(name));
  }
  return Refuse(fault,
                "field table has no closing row within " + std::to_string(kMaxFieldRows) + " rows");
}

std::string ProfileNameOf(const ProfileLayout& layout, ByteSpan blob) {
  return ReadFixedText(blob, layout.name.offset, layout.name.size);
}

}  // namespace raduru
