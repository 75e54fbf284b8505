// Reading files of profiles grows with the file, not with its square: a
// list of N objects through the JSON reader (the shape that once took
// quadratic time), and a document of the most profiles one may hold. The
// complexity line of the first should read O(N) (Google Benchmark's fit).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/checked_json.h"
#include "profiles/profile_defaults.h"
#include "security/psk.h"
#include "transfer/profile_document.h"

namespace {

void ListOfObjects(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  std::string text = "[";
  for (size_t i = 0; i < count; ++i) text += i == 0 ? "{}" : ",{}";
  text += "]";
  for (auto _ : state) {
    std::string fault;
    benchmark::DoNotOptimize(ParseCheckedJson(text, 4, fault));
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ListOfObjects)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();

void DocumentOfTheMostProfiles(benchmark::State& state) {
  std::vector<Profile> profiles(kMaxDocumentProfiles);
  for (size_t i = 0; i < profiles.size(); ++i) {
    LoadDefaultProfile(profiles[i]);
    profiles[i].ProfileName = profiles[i].SSID = "Network " + std::to_string(i);
    StorePreSharedKey(profiles[i], "staple-battery-2005", true);
  }
  const std::string text = ProfileDocumentText(profiles, true);
  for (auto _ : state) {
    std::string fault;
    benchmark::DoNotOptimize(ReadProfileDocument(text, fault));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(DocumentOfTheMostProfiles);

}  // namespace
