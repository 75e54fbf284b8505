// The Linux card over recorded kernel replies: one status round served from
// the link snapshot (target < 5 us), and a 150-network scan dump turned into
// the extended BSSID list (target < 200 us).
#include <benchmark/benchmark.h>
#include <linux/nl80211.h>

#include <memory>
#include <vector>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "raduru/kernel_scan_list.h"
#include "raduru/linux_card.h"
#include "raduru/nl80211_records.h"
#include "tests/raduru_card/nl80211_fixtures.h"
#include "tests/raduru_card/status_round.h"

namespace {

using nlfixture::Bytes;

// A beacon's worth of elements: SSID, rates, DS, RSN, HT capabilities,
// extended rates and a vendor element, some 200 bytes.
nlfixture::Bss Network(int index) {
  // The last two BSSID bytes hold the index; the frequency steps 5 MHz across 11 channels from
  // 2412 and agrees with the DS element: index 13 gives 2422 MHz and channel 3.
  nlfixture::Bss bss;
  bss.bssid = {
      0x02, 0x00, 0x00, 0x00, static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
  bss.frequencyMHz = 2412 + 5 * (index % 11);
  bss.capability = 0x0411;
  const Bytes rsn = {0x01, 0x00, 0x00, 0x0F, 0xAC, 0x04, 0x01, 0x00, 0x00, 0x0F,
                     0xAC, 0x04, 0x01, 0x00, 0x00, 0x0F, 0xAC, 0x02, 0x00, 0x00};
  bss.elements = nlfixture::Concat(
      {nlfixture::SsidElement("Network-" + std::to_string(index)),
       nlfixture::Element(1, {0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24}),
       nlfixture::Element(3, {static_cast<uint8_t>(1 + index % 11)}), nlfixture::Element(48, rsn),
       nlfixture::Element(45, Bytes(26, 0x1F)),
       nlfixture::Element(50, {0x30, 0x48, 0x60, 0x6C, 0xFF}),
       nlfixture::Element(61, Bytes(22, 0x00)), nlfixture::Element(221, Bytes(80, 0x50))});
  return bss;
}

// Concatenates one scan-result message per network, as a netlink dump delivers them; message i
// describes Network(i).
Bytes ScanDump(int networks) {
  Bytes dump;
  for (int i = 0; i < networks; ++i) {
    const Bytes message = nlfixture::ScanResult(Network(i));
    dump.insert(dump.end(), message.begin(), message.end());
  }
  return dump;
}

void BM_LinuxStatusRoundFromSnapshot(benchmark::State& state) {
  // The script is shared with the fake kernel; each command maps to the replies it is answered
  // with.
  auto kernel = std::make_shared<nlfixture::KernelScript>();
  nlfixture::Interface interface;
  interface.ssid = "Network-0";
  interface.frequencyMHz = 2412;
  nlfixture::Station station;
  station.mac = {0x02, 0x00, 0x00, 0x00, 0x00, 0x00};
  station.bitrate32 = 1300;
  kernel->answers[NL80211_CMD_GET_INTERFACE] = {nlfixture::InterfaceReply(interface)};
  kernel->answers[NL80211_CMD_GET_STATION] = {nlfixture::StationReply(station)};
  kernel->answers[NL80211_CMD_GET_WIPHY] = {nlfixture::WiphyReply(nlfixture::AbgWiphy())};
  kernel->answers[NL80211_CMD_GET_POWER_SAVE] = {nlfixture::PowerSaveReply(NL80211_PS_DISABLED)};
  // The scan dump for a status round holds 20 networks, the first of which matches the interface's
  // SSID and frequency.
  kernel->answers[NL80211_CMD_GET_SCAN] = {ScanDump(20)};
  FakeClock clock(1000);
  raduru::LinuxHost host;
  // A path that cannot exist, so nothing is read from the host's real sysfs.
  host.sysfs = "/nonexistent";
  auto card = raduru::CreateLinuxCard(clock, host, std::make_unique<nlfixture::FakeKernel>(kernel),
                                      nullptr);
  // The adapters are enumerated before wlan0 is selected by name.
  card->AdapterCount();
  card->SelectAdapter("wlan0");

  // Plain OIDs get a 36-byte buffer; the vendor query gets 16 bytes, its length at offset 0 and
  // sub-code at offset 4.
  std::vector<uint8_t> buffer(36);
  std::vector<uint8_t> custom(16);
  uint32_t bytes = 0, status = 0;
  // The first round takes the snapshot; the measured ones are served from it.
  card->IsSelectedActive();
  for (auto _ : state) {
    benchmark::DoNotOptimize(card->IsSelectedActive());
    // Every OID of a status round, each as a query.
    for (uint32_t oid : cardtest::kStatusRoundOids)
      benchmark::DoNotOptimize(card->OidRequest(oid, buffer, true, bytes, status));
    // The header is rewritten each round, since the previous reply may have written over the
    // buffer.
    WriteU32LE(custom, 0, 16);
    WriteU32LE(custom, 4, ndis::kSubcodeLinkQuality);
    benchmark::DoNotOptimize(card->OidRequest(ndis::OID_JV_CUSTOM, custom, true, bytes, status));
  }
}
BENCHMARK(BM_LinuxStatusRoundFromSnapshot);

void BM_KernelScanDumpToBssidList(benchmark::State& state) {
  // The network count comes from Arg, 150 here.
  const Bytes dump = ScanDump(static_cast<int>(state.range(0)));
  std::vector<uint8_t> list;
  for (auto _ : state) {
    // The dump is parsed afresh each iteration, so parsing is in the figure along with building
    // the list.
    raduru::BuildKernelScanList(raduru::ParseScanDump(dump), list);
    benchmark::DoNotOptimize(list.data());
  }
  // The size of the last list built, for 150 networks.
  state.counters["list_bytes"] = static_cast<double>(list.size());
}
BENCHMARK(BM_KernelScanDumpToBssidList)->Arg(150);

}  // namespace
