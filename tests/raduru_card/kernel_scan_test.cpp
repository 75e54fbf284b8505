// The kernel's scan dump as the card's extended BSSID list: replies built
// with libnl as the kernel sends them, each turned into the records the
// program merges.
#include <gtest/gtest.h>
#include <linux/netlink.h>
#include <linux/nl80211.h>

#include <cstring>
#include <functional>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "raduru/kernel_scan_list.h"
#include "raduru/nl80211_records.h"
#include "tests/raduru_card/card_harness.h"
#include "tests/raduru_card/nl80211_fixtures.h"

namespace {

using cardtest::BssRecord;
using nlfixture::Bss;
using nlfixture::Bytes;
using nlfixture::Concat;
using nlfixture::Element;
using nlfixture::SsidElement;

// kRatesB is the first four entries of kRatesG; the ElevenBOnly case expects kRatesB alone to give
// Ndis802_11DS.
const Bytes kRatesG = {0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24};
const Bytes kRatesB = {0x82, 0x84, 0x8B, 0x96};

// Three elements: the SSID, the rates as element 1 and element 3 holding 6. The other fields keep
// Bss's defaults, and the AccessPoint case shows what those become.
Bss Network(const std::string& ssid, const Bytes& rates = kRatesG) {
  Bss bss;
  bss.elements = Concat({SsidElement(ssid), Element(1, rates), Element(3, {6})});
  return bss;
}

// Parses the dump, builds the card's list from it and reads the list back with the harness's
// parser over its whole length. When list is given it also receives the raw bytes, for tests that
// check offsets.
std::vector<BssRecord> Convert(const Bytes& dump, std::vector<uint8_t>* list = nullptr) {
  std::vector<uint8_t> out;
  raduru::BuildKernelScanList(raduru::ParseScanDump(dump), out);
  if (list != nullptr) *list = out;
  return cardtest::ParseBssidList(out, out.size(), true);
}

// The offset of the first attribute of `type` inside the BSS nest of a
// built reply (the nest follows the netlink, generic and ifindex headers).
size_t BssAttributeOffset(const Bytes& message, uint16_t type) {
  // With NLMSG_HDRLEN at 16, the 4-byte generic header, the 8-byte ifindex attribute and the
  // 4-byte nest header, the first inner attribute starts at 32.
  size_t offset = NLMSG_HDRLEN + 4 + 8 + 4;  // ... ifindex attribute, BSS nest header
  while (offset + 4 <= message.size()) {
    uint16_t length = 0, found = 0;
    std::memcpy(&length, &message[offset], 2);
    std::memcpy(&found, &message[offset + 2], 2);
    if (found == type) return offset;
    // Attributes are padded to four bytes, so an attribute of length 6 is followed by the next one
    // 8 bytes on.
    offset += (length + 3u) & ~3u;
  }
  // Records a failure but carries on and returns 0, since a helper that returns a value cannot use
  // ASSERT.
  ADD_FAILURE() << "no attribute " << type;
  return 0;
}

void SetAttributeLength(Bytes& message, size_t offset, uint16_t length) {
  // Only the 16-bit length is overwritten; the attribute's bytes and everything after it stay as
  // built.
  std::memcpy(&message[offset], &length, 2);
}

struct Case {
  const char* name;
  std::function<Bytes()> dump;
  std::function<void(const std::vector<BssRecord>&)> check;
};

// Lets gtest print a Case by its name in test names and failure messages.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class KernelScanTest : public testing::TestWithParam<Case> {};

// Each case builds its dump and checks whatever Convert makes of it.
TEST_P(KernelScanTest, Converts) { GetParam().check(Convert(GetParam().dump())); }

INSTANTIATE_TEST_SUITE_P(
    Dumps, KernelScanTest,
    testing::Values(
        Case{"AccessPoint", [] { return nlfixture::ScanResult(Network("CafeNet")); },
             [](const std::vector<BssRecord>& records) {
               ASSERT_EQ(records.size(), 1u);
               const BssRecord& r = records[0];
               EXPECT_EQ(r.mac, (Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
               EXPECT_EQ(std::string(r.ssid.begin(), r.ssid.end()), "CafeNet");
               EXPECT_EQ(r.rssi, -55);
               EXPECT_EQ(r.networkType, ndis::Ndis802_11OFDM24);
               // The default frequency times 1000, as the 5180 MHz case below also shows
               // (5180000).
               EXPECT_EQ(r.dsConfig, 2437000u);
               EXPECT_EQ(r.infrastructureMode, ndis::Ndis802_11Infrastructure);
               EXPECT_EQ(r.privacy, 0u);
               EXPECT_EQ(r.rates, kRatesG);
               EXPECT_EQ(r.capability, 0x0401);
               // The kernel's elements, unchanged.
               EXPECT_EQ(r.elements, *Network("CafeNet").elements);
             }},
        Case{"BeaconElementsOnly",
             [] {
               // With only beacon elements, the SSID and rates are still read from them.
               Bss bss = Network("Beacon");
               bss.beaconElements = bss.elements;
               bss.elements.reset();
               return nlfixture::ScanResult(bss);
             },
             [](const std::vector<BssRecord>& records) {
               ASSERT_EQ(records.size(), 1u);
               EXPECT_EQ(std::string(records[0].ssid.begin(), records[0].ssid.end()), "Beacon");
               EXPECT_EQ(records[0].rates, kRatesG);
             }},
        Case{"SignalUnspecOnly",
             [] {
               Bss bss = Network("Quality");
               bss.signalMbm.reset();
               // Without a mBm signal, the unspecified value 60 is expected to give -70.
               bss.signalUnspec = 60;
               return nlfixture::ScanResult(bss);
             },
             [](const std::vector<BssRecord>& records) {
               ASSERT_EQ(records.size(), 1u);
               EXPECT_EQ(records[0].rssi, -70);
             }},
        Case{"ElevenBOnly", [] { return nlfixture::ScanResult(Network("Old", kRatesB)); },
             [](const std::vector<BssRecord>& records) {
               ASSERT_EQ(records.size(), 1u);
               EXPECT_EQ(records[0].networkType, ndis::Ndis802_11DS);
             }},
        Case{"FiveGigahertzAndSixSkipped",
             [] {
               // Five at 5180 MHz is kept; Six at 5955 MHz is dropped. Six has a bssid of its own,
               // so only its frequency sets it apart.
               Bss five = Network("Five");
               five.frequencyMHz = 5180;
               Bss six = Network("Six");
               six.frequencyMHz = 5955;
               six.bssid = {2, 0, 0, 0, 0, 6};
               return Concat({nlfixture::ScanResult(five), nlfixture::ScanResult(six)});
             },
             [](const std::vector<BssRecord>& records) {
               ASSERT_EQ(records.size(), 1u);
               EXPECT_EQ(records[0].networkType, ndis::Ndis802_11OFDM5);
               EXPECT_EQ(records[0].dsConfig, 5180000u);
             }},
        Case{"AdHocWithAtimWindow",
             [] {
               Bss bss = Network("Party");
               // An extra element 6 of length 2 follows the usual three. Mesh, with capability 0,
               // is neither infrastructure nor IBSS and is expected to be dropped.
               bss.capability = 0x0012;  // IBSS, privacy
               bss.elements->insert(bss.elements->end(), {6, 2, 0x0A, 0x00});
               Bss neither = Network("Mesh");
               neither.capability = 0x0000;
               return Concat({nlfixture::ScanResult(bss), nlfixture::ScanResult(neither)});
             },
             [](const std::vector<BssRecord>& records) {
               ASSERT_EQ(records.size(), 1u);
               EXPECT_EQ(records[0].infrastructureMode, ndis::Ndis802_11IBSS);
               EXPECT_EQ(records[0].privacy, 1u);
             }},
        Case{"MembershipSelectorsDropped",
             [] {
               // The rates element ends with 0xFF and a second element adds four more. The
               // expected list drops 0xFF, 0xFE and 0xFB and keeps the rest in their order.
               Bss bss = Network("Modern", {0x82, 0x84, 0x8B, 0x96, 0xFF});
               bss.elements->insert(bss.elements->end(), {50, 4, 0x0C, 0xFE, 0x6C, 0xFB});
               return nlfixture::ScanResult(bss);
             },
             [](const std::vector<BssRecord>& records) {
               ASSERT_EQ(records.size(), 1u);
               EXPECT_EQ(records[0].rates, (Bytes{0x82, 0x84, 0x8B, 0x96, 0x0C, 0x6C}));
             }},
        Case{"InnerAttributePastItsNest",
             [] {
               // The signal is the last attribute of the nest; claim more
               // bytes than the nest has. What came before still counts.
               Bytes message = nlfixture::ScanResult(Network("Cut"));
               // A length of 64 reaches past the nest. The SSID read before it survives, while the
               // signal is lost and rssi falls to -100.
               SetAttributeLength(message, BssAttributeOffset(message, NL80211_BSS_SIGNAL_MBM), 64);
               return message;
             },
             [](const std::vector<BssRecord>& records) {
               ASSERT_EQ(records.size(), 1u);
               EXPECT_EQ(std::string(records[0].ssid.begin(), records[0].ssid.end()), "Cut");
               EXPECT_EQ(records[0].rssi, -100);  // no signal read
             }},
        Case{"NestPastItsMessage",
             [] {
               Bytes message = nlfixture::ScanResult(Network("Gone"));
               // NLMSG_HDRLEN + 4 + 8 is the BSS nest header. 0xFFF0 claims far more than the
               // message holds, so this record is lost, yet the netlink length still leads to the
               // next message, which is read.
               SetAttributeLength(message, NLMSG_HDRLEN + 4 + 8, 0xFFF0);
               return Concat({message, nlfixture::ScanResult(Network("Next"))});
             },
             [](const std::vector<BssRecord>& records) {
               ASSERT_EQ(records.size(), 1u);
               EXPECT_EQ(std::string(records[0].ssid.begin(), records[0].ssid.end()), "Next");
             }},
        Case{"MessagePastTheDump",
             [] {
               Bytes message = nlfixture::ScanResult(Network("Whole"));
               Bytes cut = nlfixture::ScanResult(Network("Cut"));
               // Half a message: its header claims more bytes than the dump has left, so only the
               // whole message before it becomes a record.
               cut.resize(cut.size() / 2);
               return Concat({message, cut});
             },
             [](const std::vector<BssRecord>& records) {
               ASSERT_EQ(records.size(), 1u);
               EXPECT_EQ(std::string(records[0].ssid.begin(), records[0].ssid.end()), "Whole");
             }}));

TEST(KernelScanList, RecordLengthIsRoundedToFourBytes) {
  // Element 221 with 0 to 3 bytes of 0xAB adds 2 to 5 bytes, which puts the record length through
  // every remainder mod 4.
  for (size_t extra = 0; extra < 4; ++extra) {
    Bss bss = Network("Pad");
    bss.elements->insert(bss.elements->end(), {221, static_cast<uint8_t>(extra)});
    bss.elements->insert(bss.elements->end(), extra, 0xAB);
    std::vector<uint8_t> list;
    const auto records = Convert(nlfixture::ScanResult(bss), &list);
    ASSERT_EQ(records.size(), 1u);
    // The record length is rounded up to a multiple of four, to at most three bytes past the
    // unpadded size: an unpadded 101 would give 104. The IE length field stays unpadded.
    const uint32_t length = ReadU32LE(list, 4);
    const size_t unpadded = ndis::kBssIes + ndis::kFixedIesSize + bss.elements->size();
    EXPECT_EQ(length % 4, 0u);
    EXPECT_GE(length, unpadded);
    EXPECT_LT(length, unpadded + 4);
    EXPECT_EQ(ReadU32LE(list, 4 + ndis::kBssIeLength), ndis::kFixedIesSize + bss.elements->size());
  }
}

TEST(KernelScanList, KeepsTheKernelsOrderAndTimestamp) {
  Bss first = Network("First");
  Bss second = Network("Second");
  // A second bssid keeps the two entries apart.
  second.bssid = {2, 0, 0, 0, 0, 2};
  std::vector<uint8_t> list;
  const auto records =
      Convert(Concat({nlfixture::ScanResult(first), nlfixture::ScanResult(second)}), &list);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(std::string(records[1].ssid.begin(), records[1].ssid.end()), "Second");
  // The first record's fixed fields start kBssIes into it: the kernel's TSF, then 8 bytes later
  // the beacon interval.
  EXPECT_EQ(ReadU64LE(list, 4 + ndis::kBssIes), first.tsf);
  EXPECT_EQ(ReadU16LE(list, 4 + ndis::kBssIes + 8), first.beaconInterval);
}

// "ANY": the strongest open network that shows its name and fits the mode.
TEST(KernelScanList, AnyPicksTheStrongestOpenNamedNetwork) {
  // Turns dBm into the kernel's mBm: -40 gives -4000. Every entry is heard 1000 ms ago unless
  // changed.
  const auto named = [](const std::string& ssid, int32_t dbm, uint16_t capability = 0x0401) {
    Bss bss = Network(ssid);
    bss.signalMbm = dbm * 100;
    bss.capability = capability;
    bss.seenMsAgo = 1000;
    return bss;
  };
  // An empty SSID and six zero bytes both count as unnamed. Though they are the strongest at -20,
  // neither is ever picked.
  Bss hidden = named("", -20);
  Bss zeroed = named(std::string(6, '\0'), -20);
  Bss stale = named("Stale", -20);
  // One millisecond older than the 10000 ms window, so Stale drops out at 10000 and, at -20, wins
  // at 10001.
  stale.seenMsAgo = 10001;
  const Bytes dump =
      Concat({nlfixture::ScanResult(named("Weak", -70)),
              nlfixture::ScanResult(named("Locked", -20, 0x0411)), nlfixture::ScanResult(hidden),
              nlfixture::ScanResult(zeroed), nlfixture::ScanResult(stale),
              nlfixture::ScanResult(named("Strong", -40)),
              nlfixture::ScanResult(named("Peer", -30, 0x0002))});
  const std::vector<raduru::ScannedBss> entries = raduru::ParseScanDump(dump);
  struct Case {
    uint32_t mode;
    uint64_t withinMs;
    std::optional<std::string> picked;
  };
  // Locked at -20 is passed over for not being open. Peer at -30 beats Strong at -40 whenever IBSS
  // is allowed, so AutoUnknown picks it too. At 999 ms every entry, heard 1000 ms ago, is too old.
  for (const Case& c :
       {Case{ndis::Ndis802_11Infrastructure, 10000, "Strong"},
        Case{ndis::Ndis802_11IBSS, 10000, "Peer"}, Case{ndis::Ndis802_11AutoUnknown, 10000, "Peer"},
        Case{ndis::Ndis802_11Infrastructure, 10001, "Stale"},
        Case{ndis::Ndis802_11Infrastructure, 999, std::nullopt}})
    EXPECT_EQ(raduru::PickAnyNetwork(entries, c.mode, c.withinMs), c.picked)
        << c.mode << " " << c.withinMs;
  // An empty list picks nothing.
  EXPECT_EQ(raduru::PickAnyNetwork({}, ndis::Ndis802_11Infrastructure, 10000), std::nullopt);

  // Equally strong: the one heard last (an access point that took another
  // name leaves its old one in the list for a while).
  Bss gone = named("Renamed", -40);
  // Both are at -40 dBm; 200 ms ago beats 4000 ms ago.
  gone.seenMsAgo = 4000;
  Bss fresh = named("Current", -40);
  fresh.seenMsAgo = 200;
  EXPECT_EQ(raduru::PickAnyNetwork(raduru::ParseScanDump(Concat({nlfixture::ScanResult(gone),
                                                                 nlfixture::ScanResult(fresh)})),
                                   ndis::Ndis802_11Infrastructure, 10000),
            "Current");
}

// The age is the last frame's, not the kernel's last touch of the entry: a
// scan that began while an access point still used another name refreshed
// that old entry's age seconds after its last frame, and "ANY" picked it.
TEST(KernelScanList, AgesEntriesByTheirLastFrame) {
  // 46 s on the boot clock, in nanoseconds.
  constexpr uint64_t kNow = 46000ULL * 1000000;  // ns on the boot clock
  const auto entry = [](const std::string& ssid, std::optional<uint64_t> frameAgoNs) {
    Bss bss = Network(ssid);
    bss.signalMbm = -3000;
    bss.seenMsAgo = 200;
    if (frameAgoNs) bss.lastFrameBootNs = kNow - *frameAgoNs;
    return bss;
  };
  // The entries point into the dump: it must outlive them.
  const std::vector<uint8_t> dump = Concat({nlfixture::ScanResult(entry("Renamed", 3600000000ULL)),
                                            nlfixture::ScanResult(entry("Current", 160999999ULL)),
                                            nlfixture::ScanResult(entry("NoStamp", std::nullopt)),
                                            nlfixture::ScanResult(entry("Ahead", 0))});
  std::vector<raduru::ScannedBss> entries = raduru::ParseScanDump(dump);
  entries[3].lastFrameBootNs = kNow + 5;  // stamped after the clock was read
  raduru::AgeByLastFrame(entries, kNow);
  // Renamed's frame 3.6 s before kNow gives 3600 ms. Current's 160.999999 ms truncates to 160.
  // NoStamp keeps its 200. Ahead, stamped 5 ns after kNow, gives 0 rather than wrapping.
  const std::vector<uint32_t> ages = {3600, 160, 200, 0};
  for (size_t i = 0; i < ages.size(); ++i) EXPECT_EQ(entries[i].seenMsAgo, ages[i]) << i;
  // Heard since the attempt began 1 s ago: the current name only, of the two
  // equally strong (the unstamped and the future one left out).
  const std::vector<raduru::ScannedBss> renamedPair(entries.begin(), entries.begin() + 2);
  // At 1000 ms Renamed (3600) is out. 160 still admits Current, so the window is inclusive; 159
  // admits neither. At 3600 both are in, both at -30 dBm, and the younger Current wins.
  for (const auto& [withinMs, picked] :
       std::vector<std::pair<uint64_t, std::optional<std::string>>>{
           {1000, "Current"}, {160, "Current"}, {159, std::nullopt}, {3600, "Current"}})
    EXPECT_EQ(raduru::PickAnyNetwork(renamedPair, ndis::Ndis802_11Infrastructure, withinMs), picked)
        << withinMs;
  // Too old to tell apart from the oldest stamp: the age stops at its limit.
  const std::vector<uint8_t> oldDump = nlfixture::ScanResult(entry("Old", std::nullopt));
  std::vector<raduru::ScannedBss> ancient = raduru::ParseScanDump(oldDump);
  // UINT64_MAX ns is about 1.8e13 ms, far past UINT32_MAX's about 4.3e9, so the age is clamped.
  ancient[0].lastFrameBootNs = 0;
  raduru::AgeByLastFrame(ancient, UINT64_MAX);
  EXPECT_EQ(ancient[0].seenMsAgo, UINT32_MAX);
}

}  // namespace
