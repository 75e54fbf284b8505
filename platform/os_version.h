// Operating-system version classes. Several behaviours (tray tooltip, the
// suspend hand-over, card reset, driver parameters) depend on which Windows
// release the program believes it runs on; here that release is emulated and
// chosen by an environment variable, so every branch can be exercised.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

enum OsVersionClass : int32_t {
  OS_UNKNOWN = 0,
  OS_WIN98 = 1,
  OS_WINME = 2,
  OS_WIN2000 = 3,
  OS_WINXP = 4,
  OS_WINNT4 = 5,
};

// Names the emulated release: "MAJOR.MINOR" with an optional family suffix
// "-nt" (the default) or "-9x", e.g. "5.1", "4.10-9x", "4.0-nt". Major and
// minor are decimal, 0..255. Unset or empty means 5.1 NT; a malformed value
// also means 5.1 NT, with one note on stderr per process.
inline constexpr const char* kWindowsVersionVariable = "WLANUTIL_WINDOWS_VERSION";

// Version word as the platform reports it: major in bits 0-7, minor in bits
// 8-15, top bit set for the non-NT family.
inline constexpr uint32_t kNonNtFamilyBit = 0x80000000u;
constexpr uint32_t MakeVersionWord(uint8_t major, uint8_t minor, bool ntFamily) {
  return uint32_t{major} | (uint32_t{minor} << 8) | (ntFamily ? 0u : kNonNtFamilyBit);
}

// nullopt when the text does not follow the syntax above.
std::optional<uint32_t> ParseWindowsVersion(std::string_view text);

class VersionSource {
 public:
  virtual ~VersionSource() = default;
  virtual uint32_t VersionWord() = 0;
};

// Reads kWindowsVersionVariable on every call.
class EnvironmentVersionSource final : public VersionSource {
 public:
  uint32_t VersionWord() override;
};

// The class of one version word; OS_UNKNOWN for anything outside the table.
OsVersionClass ClassifyVersionWord(uint32_t word);

// Cached class of the running version. A word outside the table is never
// cached, so every call asks the source again until a known release shows up.
OsVersionClass GetOsVersionClass();

// Test seam: replaces the process-wide source (nullptr restores the
// environment source) and empties the cache.
void SetVersionSourceForTesting(std::shared_ptr<VersionSource> source);
