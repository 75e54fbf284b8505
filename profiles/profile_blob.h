// The profile blob: the 1160-byte image the adapter library stores per profile
// name, and the field table that describes it to the library.
#pragma once

#include <cstdint>
#include <span>

#include "nic/wlan_api.h"
#include "platform/bytes.h"
#include "profiles/profile.h"
#include "profiles/profile_defaults.h"

// Rows of the table (73), without the closing row.
int GetProfileFieldCount();
// Writes every row and then the closing row (zero name, size 0, type 1) into
// `rows`, which the caller zero-fills; rows that do not fit are left out.
void GetProfileFieldTable(std::span<ProfileFieldDesc> rows);
// Bytes of one blob (1160).
int GetProfileSize();

// Packs into a zero-filled blob. An empty SSID becomes "ANY" in the profile
// itself first, since the library and the card treat "ANY" as "any network".
void PackProfile(Profile& profile, MutableByteSpan blob);
// Reads the rows that lie wholly inside `blob`. Callers reset the profile with
// LoadDefaultProfile first: fields without a row, and the default key when the
// blob has privacy off, keep what the profile held.
void UnpackProfile(ByteSpan blob, Profile& profile);
