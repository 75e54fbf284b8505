// Remembers the radio switch in the selected adapter's driver parameters, so
// the driver comes up with the radio as the user left it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The selected adapter's driver key (a path under HKEY_LOCAL_MACHINE), as the
// adapter library reports it; nullopt when no adapter is selected.
class SelectedAdapterSource {
 public:
  virtual ~SelectedAdapterSource() = default;
  virtual std::optional<std::string> SelectedDriverKey() = 0;
};

inline constexpr const char* kRadioValueName = "Radio";
inline constexpr const char* kDriverParameterKeySuffix = "\\Ndi\\Params\\";

// Writes `value` (0 off, 1 on) as "Radio" in the driver key, or on the 9x
// family as the unnamed value of the driver's "Radio" parameter key when that
// key and value already exist. Numbers are decimal text except on NT 4.0.
// Registry failures leave the registry unchanged. False when the registry
// refused a write the setting needed (the driver key could not be opened or
// created, or the value not written); true when it was written or, as on the
// 9x family without the parameter, or without a selected adapter, there was
// nothing to write.
bool StoreRadioSetting(SelectedAdapterSource& adapter, int32_t value);
