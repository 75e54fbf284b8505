// Fuzzes the reading of wpa_supplicant's event lines: each line of the input
// through every reader, and an attempt followed through all of them. A field
// read must lie inside its line.
#include "raduru/wpa_events.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "raduru/attempt_progress.h"
#include "raduru/supplicant_outcome.h"

namespace {

void ExpectInside(std::string_view line, std::string_view field) {
  if (field.empty()) return;
  if (field.data() < line.data() || field.data() + field.size() > line.data() + line.size())
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  raduru::ConnectionAttempt attempt;
  attempt.Begin("rk-net", 0);
  uint64_t now = 0;
  size_t start = 0;
  size_t lines = 0;
  while (start <= input.size()) {
    const size_t end = std::min(input.find('\n', start), input.size());
    const std::string_view line = input.substr(start, end - start);
    for (const char* name : {"id", "reason", "status_code", "ssid", "subject"})
      ExpectInside(line, raduru::WpaEventField(line, name));
    raduru::InterpretWpaEvent(line);
    raduru::VerdictOfWpaEvent(line, false);
    raduru::VerdictOfWpaEvent(line, true);
    // Every other line as a second kind of attempt.
    const raduru::AttemptKind kind{true, (++lines & 1) == 0};
    now += 10;
    raduru::FollowWpaEvent(attempt, kind, line, 1, now);
    now += 10;
    raduru::FollowNmSupplicantEvent(attempt, raduru::AttemptKind{true, true}, line, now);
    start = end + 1;
  }
  return 0;
}
