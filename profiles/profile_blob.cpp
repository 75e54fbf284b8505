/*
 * Moves a Profile to and from its blob, and describes the blob to the library, by walking the
 * single row table from ProfileFields in order. Each row's offset, size and type drive both
 * directions, and a row's present test can leave it out of both.
 */
#include "profiles/profile_blob.h"

#include "profiles/profile_fields.h"

int GetProfileFieldCount() { return static_cast<int>(ProfileFields().size()); }

void GetProfileFieldTable(std::span<ProfileFieldDesc> rows) {
  const auto fields = ProfileFields();
  size_t i = 0;
  for (; i < fields.size() && i < rows.size(); ++i) {
    CopyToFixed(rows[i].Name, fields[i].name);
    rows[i].Size = fields[i].size;
    rows[i].Type = fields[i].type;
  }
  // The closing row is written only when every real row fit and one slot is still free, so a span
  // sized to exactly GetProfileFieldCount rows gets no closing row.
  if (i == fields.size() && i < rows.size()) {
    rows[i] = ProfileFieldDesc{};
    rows[i].Type = WLAN_FIELD_TYPE_NUMBER;
  }
}

int GetProfileSize() { return static_cast<int>(kProfileBlobSize); }

void PackProfile(Profile& profile, MutableByteSpan blob) {
  if (profile.SSID.empty()) profile.SSID = "ANY";
  for (const ProfileField& field : ProfileFields()) {
    const bool present = field.present == nullptr || field.present(profile);
    if (field.type == WLAN_FIELD_TYPE_TEXT) {
      WriteFixedText(blob, field.offset, field.size, present ? field.text(profile) : "");
    } else {
      WriteU32LE(blob, field.offset, present ? field.pack(profile) : 0);
    }
  }
}

void UnpackProfile(ByteSpan blob, Profile& profile) {
  for (const ProfileField& field : ProfileFields()) {
    if (!Fits(blob, field.offset, field.size)) continue;
    // The present test sees the profile as unpacked so far. IsUsePrivacy (offset 728) is read
    // before DefaultKeys (offset 740), so the blob's own privacy flag decides whether the default
    // key is taken.
    if (field.present != nullptr && !field.present(profile)) continue;
    if (field.type == WLAN_FIELD_TYPE_TEXT) {
      field.text(profile) = ReadFixedText(blob, field.offset, field.size);
    } else if (field.unpack != nullptr) {
      field.unpack(profile, ReadU32LE(blob, field.offset));
    }
  }
}
