/*
 * Emulates the Windows release from an environment variable. The text is parsed into a version
 * word, the word is classified into an OsVersionClass, and the class is cached in process-wide
 * state behind a mutex. GetOsVersionClass asks the source only while the cache holds OS_UNKNOWN.
 * Tests can swap the source, and swapping empties the cache.
 */
#include "platform/os_version.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/ascii_case.h"

namespace {

// 5.1 NT is word 0x0105, which classifies as OS_WINXP.
constexpr uint32_t kDefaultVersionWord = MakeVersionWord(5, 1, true);

std::optional<uint8_t> ParseByte(std::string_view digits) {
  unsigned value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value);
  // Only all-digit text from 0 to 255 passes: from_chars rejects signs and spaces, the stop check
  // rejects trailing text, and "256" fails the range test.
  if (digits.empty() || error != std::errc() || stop != end || value > 255) return std::nullopt;
  return static_cast<uint8_t>(value);
}

struct VersionState {
  std::mutex mutex;
  std::shared_ptr<VersionSource> source = std::make_shared<EnvironmentVersionSource>();
  OsVersionClass cache = OS_UNKNOWN;
};

// The function-local static is built on first use, so its initialisation does not depend on the
// order of other translation units.
VersionState& State() {
  static VersionState state;
  return state;
}

}  // namespace

std::optional<uint32_t> ParseWindowsVersion(std::string_view text) {
  bool ntFamily = true;
  // Only text after the first dash is the family, so "5.1-nt-x" is rejected. For "4.10-9x" the
  // family is non-NT, the major is 4 and the minor is 10, which gives 0x80000A04 and classifies as
  // OS_WIN98.
  if (const size_t dash = text.find('-'); dash != std::string_view::npos) {
    const std::string_view family = text.substr(dash + 1);
    if (EqualsIgnoringAsciiCase(family, "9x"))
      ntFamily = false;
    else if (!EqualsIgnoringAsciiCase(family, "nt"))
      return std::nullopt;
    text = text.substr(0, dash);
  }
  const size_t dot = text.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const auto major = ParseByte(text.substr(0, dot));
  const auto minor = ParseByte(text.substr(dot + 1));
  if (!major || !minor) return std::nullopt;
  return MakeVersionWord(*major, *minor, ntFamily);
}

uint32_t EnvironmentVersionSource::VersionWord() {
  const char* text = std::getenv(kWindowsVersionVariable);
  if (text == nullptr || *text == '\0') return kDefaultVersionWord;
  if (const auto word = ParseWindowsVersion(text)) return *word;
  // A malformed value prints its note once per process, although the variable is still read and
  // parsed on every call.
  static std::once_flag noted;
  std::call_once(noted, [text] {
    std::fprintf(stderr, "%s=\"%s\" is not MAJOR.MINOR[-nt|-9x]; using 5.1\n",
                 kWindowsVersionVariable, text);
  });
  return kDefaultVersionWord;
}

OsVersionClass ClassifyVersionWord(uint32_t word) {
  const uint32_t major = word & 0xFF;
  const uint32_t minor = (word >> 8) & 0xFF;
  if ((word & kNonNtFamilyBit) == 0) {
    if (major == 4) return OS_WINNT4;
    if (major == 5 && minor == 0) return OS_WIN2000;
    if (major == 5 && (minor == 1 || minor == 2)) return OS_WINXP;
    return OS_UNKNOWN;
  }
  if (major == 4 && minor == 10) return OS_WIN98;
  if (major == 4 && minor == 90) return OS_WINME;
  return OS_UNKNOWN;
}

OsVersionClass GetOsVersionClass() {
  VersionState& state = State();
  std::lock_guard lock(state.mutex);
  // The lock is held while the source runs, so a source must not call back into these functions,
  // because std::mutex cannot be locked twice.
  if (state.cache == OS_UNKNOWN) state.cache = ClassifyVersionWord(state.source->VersionWord());
  return state.cache;
}

void SetVersionSourceForTesting(std::shared_ptr<VersionSource> source) {
  VersionState& state = State();
  std::lock_guard lock(state.mutex);
  state.source = source ? std::move(source) : std::make_shared<EnvironmentVersionSource>();
  state.cache = OS_UNKNOWN;
}
