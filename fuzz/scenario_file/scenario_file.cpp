// Arbitrary bytes as a scenario file. A malformed scenario must be refused
// with a message; an accepted one must give a card that survives a workout:
// every adapter selected, scanned, joined, run through its timeline and
// asked every OID with buffers of exact size.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fuzz/card_workout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzzcard::ScratchFolder scratch;
  const std::string path = scratch.path() + "/scenario.json";
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  FakeClock clock(0xFFFFF000u);  // the tick counter wraps during the workout
  std::string error;
  auto card = raduru::CreateVirtualCard(path, clock, &error);
  if (!card) {
    if (error.rfind(path + ": ", 0) != 0) std::abort();  // refused without saying where
    return 0;
  }
  fuzzcard::Workout(*card, clock);
  return 0;
}
