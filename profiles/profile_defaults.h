// Profile defaults: the chip's default-setting table and the reset every
// profile goes through before it is filled from a blob or edited.
#pragma once

#include <cstdint>
#include <span>

#include "profiles/profile.h"

// One 24-byte row of a default-setting table (six u32).
struct DefaultSettingRow {
  uint32_t setting = 0;
  uint32_t unusedA = 0;
  uint32_t unusedB = 0;
  uint32_t value = 0;
  uint32_t upper = 0;
  uint32_t lower = 0;
};
inline constexpr uint32_t kDefaultSettingsEnd = 38;

// The chip's table, end row included.
std::span<const DefaultSettingRow> ChipDefaultSettings();
// Applies rows up to the end row, or to the end of the span if it has none.
void ApplyDefaultSettings(std::span<const DefaultSettingRow> rows, Profile& profile);

// Resets every field that has a default (the chip's defaults); the fields
// that are never reset keep their values.
void LoadDefaultProfile(Profile& profile);
