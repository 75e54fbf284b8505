// Merging one full extended BSSID-list answer (150 networks in 64 KiB) into a
// list that already holds the previous answer, 5 s later, as the adapter
// does on every list refresh. Target: well under 100 us per merge.
#include <benchmark/benchmark.h>

#include <string>

#include "nic/ndis.h"
#include "platform/clock.h"
#include "tests/model/bss_record_builder.h"

namespace {

using bss_test::AcceptingList;
using bss_test::Bytes;
using bss_test::Concat;
using bss_test::Element;

constexpr uint32_t kNetworks = 150;
constexpr size_t kAnswerSize = 65536;
constexpr size_t kRecordSize = (kAnswerSize - ndis::kBssidListItems) / kNetworks;

// A network as a current access point beacons: SSID, rates, DS parameter,
// extended rates, RSN and WPA, padded with vendor elements to an even
// share of the answer (longer than an entry keeps, as real records are).
Bytes Network(uint32_t i) {
  static const uint32_t kChannels24[] = {2412000, 2437000, 2462000};
  static const uint32_t kChannels5[] = {5180000, 5240000, 5745000};
  const bool fiveGHz = i % 3 == 0;
  const bool adHoc = i % 37 == 0;
  const std::string ssid = "network-" + std::to_string(i % 120);
  bss_test::BssRecordBuilder b;
  b.Mac({0x00, 0x1A, 0x2B, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i), 0x01})
      .Ssid(ssid)
      .Type(fiveGHz ? ndis::Ndis802_11OFDM5 : ndis::Ndis802_11OFDM24)
      .Frequency(fiveGHz ? kChannels5[i % 3] : kChannels24[i % 3])
      .Mode(adHoc ? ndis::Ndis802_11IBSS : ndis::Ndis802_11Infrastructure)
      .Rates({0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24, 0x30, 0x48, 0x60, 0x6C});
  b.rssi = -40 - static_cast<int32_t>(i % 50);
  Bytes elements =
      Concat({Element(ndis::kElementSsid, Bytes(ssid.begin(), ssid.end())),
              Element(ndis::kElementRates, {0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24}),
              Element(ndis::kElementDsParameterSet, {static_cast<uint8_t>(1 + i % 11)}),
              Element(ndis::kElementExtendedRates, {0x30, 0x48, 0x60, 0x6C}),
              bss_test::RsnElement(4, {4, 2}, {2}), bss_test::WpaElement(2, {2, 4}, {2})});
  const size_t fixed = ndis::kBssIes + ndis::kFixedIesSize;
  while (fixed + elements.size() + 2 < kRecordSize) {
    const size_t room = kRecordSize - fixed - elements.size() - 2;
    bss_test::Append(elements,
                     Element(ndis::kElementVendor, Bytes(std::min<size_t>(room, 60), 0x5A)));
  }
  return b.Elements(elements).Extended();
}

// The bytes after NumberOfItems, as many as the card wrote.
Bytes Answer() {
  Bytes records;
  for (uint32_t i = 0; i < kNetworks; ++i) bss_test::Append(records, Network(i));
  return records;
}

void BM_MergeFullExtendedAnswer(benchmark::State& state) {
  const Bytes records = Answer();
  FakeClock clock(1000);
  AcceptingList list(clock);
  list.UpdateFromBssidListEx(kNetworks, records);
  for (auto _ : state) {
    clock.Advance(5000);
    list.UpdateFromBssidListEx(kNetworks, records);
    benchmark::DoNotOptimize(list.GetCount());
  }
  state.counters["entries"] = list.GetCount();
  state.counters["answer_bytes"] = static_cast<double>(records.size() + ndis::kBssidListItems);
}
BENCHMARK(BM_MergeFullExtendedAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace
