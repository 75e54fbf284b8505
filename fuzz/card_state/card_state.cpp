// Arbitrary bytes as the card's device state that another process stored
// for the shared card (the "card" part of <base>/card/state, under a header
// that fits this boot and scenario). A state that does not load must leave a
// fresh card; one that loads must give a card that survives the workout.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "fuzz/card_workout.h"

namespace {

constexpr uint32_t kStartTick = 0xFFFFF000u;  // the tick counter wraps during the workout

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The header a card of the built-in scenario stores on this machine, taken
// from the state a first card writes, aged so that the times of states
// written by real runs fit under it.
std::string StoredHeader(const std::string& statePath) {
  FakeClock clock(kStartTick);
  std::string error;
  auto card = raduru::CreateVirtualCard("", clock, &error, raduru::CardSharing::kShared);
  if (card == nullptr || card->AdapterCount() < 1) std::abort();
  nlohmann::json header = nlohmann::json::parse(ReadAll(statePath)).at("header");
  header["cardMs"] = 1000000000;
  return header.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzzcard::ScratchFolder scratch;
  const std::string statePath = scratch.path() + "/card/state";
  static const std::string header = StoredHeader(statePath);
  std::ofstream(statePath, std::ios::binary | std::ios::trunc)
      << "{\"header\":" << header
      << ",\"card\":" << std::string(reinterpret_cast<const char*>(data), size) << "}";
  FakeClock clock(kStartTick);
  std::string error;
  auto card = raduru::CreateVirtualCard("", clock, &error, raduru::CardSharing::kShared);
  if (card == nullptr) std::abort();
  // What the stored state says is read back, run on through its due times,
  // and changed once each way (radio, reload), asking everything between.
  fuzzcard::AskEverything(*card);
  for (uint32_t step : {400u, 60000u, 100000000u}) {
    clock.Advance(step);
    fuzzcard::AskEverything(*card);
  }
  for (uint32_t on : {0u, 1u}) {
    std::vector<uint8_t> radio(12);
    WriteU32LE(radio, 0, 12);
    WriteU32LE(radio, 4, ndis::kSubcodeRadio);
    WriteU32LE(radio, 8, on);
    fuzzcard::Request(*card, ndis::OID_JV_CUSTOM, radio, false);
    clock.Advance(1000);
    fuzzcard::AskEverything(*card);
  }
  card->ReloadSelected();
  fuzzcard::AskEverything(*card);
  return 0;
}
