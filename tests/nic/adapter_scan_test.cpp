// Reading the card's BSSID list into the scan list, and handing entries out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "nic/jv_adapter.h"
#include "nic/ndis.h"
#include "platform/clock.h"
#include "tests/model/bss_record_builder.h"
#include "tests/nic/adapter_test_bytes.h"
#include "tests/support/test_support.h"

namespace {

using adapter_test::AnswerStaticRead;
using adapter_test::BssidList;
using bss_test::BssRecordBuilder;
using ::testing::ElementsAre;

// Records what RefreshBSS hands to the scan list instead of merging it.
class RecordingAdapter : public CJVAdapter {
 public:
  using CJVAdapter::CJVAdapter;

  // One call to either update hook: whether the extended hook was used, the record count, and a
  // copy of the record bytes.
  struct Merge {
    bool extended = false;
    uint32_t count = 0;
    std::vector<uint8_t> records;
  };
  std::vector<Merge> merges;

  // Both overrides copy the bytes they are given, so tests can compare them after RefreshBSS has
  // returned.
  void UpdateFromBssidList(uint32_t count, ByteSpan records) override {
    merges.push_back({false, count, {records.begin(), records.end()}});
  }
  void UpdateFromBssidListEx(uint32_t count, ByteSpan records) override {
    merges.push_back({true, count, {records.begin(), records.end()}});
  }
};

// The length of each logged request, in send order; retries show up as a second, larger length.
std::vector<uint32_t> RequestLengths(const ScriptedNicLibrary& library) {
  std::vector<uint32_t> lengths;
  for (const OidRequest& request : library.requests) lengths.push_back(request.length);
  return lengths;
}

class RefreshBssTest : public ::testing::Test {
 protected:
  FakeClock clock{100000};
  ScriptedNicLibrary library;
  RecordingAdapter adapter{library, clock};
};

// The first call queries at once with a 65536-byte buffer. 4999 ticks later the call returns false
// and sends nothing, and at 5000 ticks it reads again.
TEST_F(RefreshBssTest, ReadsAtOnceThenAtMostEveryFiveSeconds) {
  library.Answer(ndis::OID_802_11_BSSID_LIST, BssidList({}));
  EXPECT_TRUE(adapter.RefreshBSS());
  ASSERT_THAT(RequestLengths(library), ElementsAre(65536u));
  EXPECT_TRUE(library.requests[0].query);

  clock.Advance(4999);
  EXPECT_FALSE(adapter.RefreshBSS());
  EXPECT_EQ(library.requests.size(), 1u) << "no request inside the five seconds";

  clock.Advance(1);
  EXPECT_TRUE(adapter.RefreshBSS());
  EXPECT_EQ(library.requests.size(), 2u);
}

// With the clock at 0, the first read still goes out, so the wait is not measured from tick zero.
TEST_F(RefreshBssTest, FirstReadIsImmediateEvenRightAfterTheTickCounterStarts) {
  FakeClock early(0);
  RecordingAdapter fresh(library, early);
  library.Answer(ndis::OID_802_11_BSSID_LIST, BssidList({}));
  EXPECT_TRUE(fresh.RefreshBSS());
}

// Of the 65536-byte buffer, only the one record the card wrote reaches the merge, with its count
// of 1.
TEST_F(RefreshBssTest, ParsesOnlyTheBytesTheCardWrote) {
  const auto record = BssRecordBuilder().Extended();
  library.Answer(ndis::OID_802_11_BSSID_LIST, BssidList({record}));

  ASSERT_TRUE(adapter.RefreshBSS());
  ASSERT_EQ(adapter.merges.size(), 1u);
  EXPECT_EQ(adapter.merges[0].count, 1u);
  EXPECT_EQ(adapter.merges[0].records, record) << "not the rest of the 64 KiB buffer";
}

// Before the static read, records go to the plain hook; after it, they go to the extended one. The
// clock moves 5000 ticks so the second refresh falls outside the wait.
TEST_F(RefreshBssTest, UsesExtendedRecordsOnceCapabilitiesAreRead) {
  library.Answer(ndis::OID_802_11_BSSID_LIST, BssidList({}));
  adapter.RefreshBSS();
  AnswerStaticRead(library);
  StaticProperty capabilities;
  adapter.GetStaticProperty(capabilities);
  clock.Advance(5000);
  adapter.RefreshBSS();

  ASSERT_EQ(adapter.merges.size(), 2u);
  EXPECT_FALSE(adapter.merges[0].extended);
  EXPECT_TRUE(adapter.merges[1].extended);
}

// A 70000-byte answer does not fit 65536 bytes, so the adapter retries with the needed length plus
// 1024. The merge then gets the 70000 bytes less the 4-byte count.
TEST_F(RefreshBssTest, TooShortBufferIsRetriedWithTheNeededLengthAndSpareRoom) {
  std::vector<uint8_t> list = BssidList({BssRecordBuilder().Extended()});
  list.resize(70000);
  library.Answer(ndis::OID_802_11_BSSID_LIST, list);

  EXPECT_TRUE(adapter.RefreshBSS());
  EXPECT_THAT(RequestLengths(library), ElementsAre(65536u, 70000u + 1024u));
  ASSERT_EQ(adapter.merges.size(), 1u);
  EXPECT_EQ(adapter.merges[0].records.size(), 70000u - 4u);

  // The retry path does not restart the five-second wait.
  EXPECT_TRUE(adapter.RefreshBSS());
  // Two requests for each refresh, because the same oversized answer forces a retry both times.
  EXPECT_EQ(library.requests.size(), 4u);
}

// A failure other than a too-short buffer sends a single request and returns false.
TEST_F(RefreshBssTest, FailuresReadNothing) {
  library.FailQuery(ndis::OID_802_11_BSSID_LIST, WLAN_NDIS_STATUS_ADAPTER_NOT_READY);
  EXPECT_FALSE(adapter.RefreshBSS());
  EXPECT_EQ(library.requests.size(), 1u) << "only a too-short buffer is retried";

  int calls = 0;
  // The first reply is too long for the buffer and so triggers a retry; the retry fails, leaving
  // two calls and no merge.
  library.responder = [&calls](const OidRequest&) -> std::optional<OidReply> {
    if (++calls == 1) return OidReply{true, 0, std::vector<uint8_t>(70000)};  // too short
    return OidReply{false, WLAN_NDIS_STATUS_FAILURE, {}};
  };
  EXPECT_FALSE(adapter.RefreshBSS());
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(adapter.merges.empty());
}

// A library whose too-short answer claims an absurd length.
class BogusLengthLibrary : public ScriptedNicLibrary {
 public:
  // Every call reports BUFFER_TOO_SHORT and asks for 0xFFFFFFFF bytes.
  int MacOIDRequest(uint32_t, void*, uint32_t, uint32_t* bytes, int, uint32_t* status) override {
    ++calls;
    *bytes = 0xFFFFFFFF;
    *status = WLAN_NDIS_STATUS_BUFFER_TOO_SHORT;
    return 0;
  }
  int calls = 0;
};

// RefreshBSS gives up after the first call rather than retrying with a buffer of that size.
TEST_F(RefreshBssTest, AbsurdNeededLengthIsNotAllocated) {
  BogusLengthLibrary bogus;
  RecordingAdapter chip(bogus, clock);
  EXPECT_FALSE(chip.RefreshBSS());
  EXPECT_EQ(bogus.calls, 1);
}

// StartScan sends one 4-byte set of BSSID_LIST_SCAN and no query.
TEST(AdapterScanTest, StartScanSetsTheScanOidOnce) {
  FakeClock clock;
  ScriptedNicLibrary library;
  CJVAdapter adapter(library, clock);
  adapter.StartScan();
  ASSERT_EQ(library.requests.size(), 1u);
  EXPECT_EQ(library.requests[0].oid, ndis::OID_802_11_BSSID_LIST_SCAN);
  EXPECT_FALSE(library.requests[0].query);
  EXPECT_EQ(library.requests[0].length, 4u);
}

// The static read runs first, so the list takes extended records. The entry copies the record's
// own fields; channel 6 follows from its 2437000 DS config, and phyKind, wpaVersion, keyMgmt and
// pairwiseCipher are the values the scan list derived.
TEST(AdapterScanTest, EntriesCarryTheRecordAndWhatTheListDerived) {
  FakeClock clock(20000);
  ScriptedNicLibrary library;
  CJVAdapter adapter(library, clock);
  AnswerStaticRead(library);
  StaticProperty capabilities;
  adapter.GetStaticProperty(capabilities);

  BssRecordBuilder builder;
  builder.Mac({0x00, 0x0c, 0x41, 0x82, 0xb2, 0x55})
      .Ssid("Office")
      .Type(ndis::Ndis802_11OFDM24)
      .Rates({0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24, 0x30, 0x48})
      .Elements(bss_test::RsnElement(4, {4}, {2}));  // group CCMP, pairwise CCMP, AKM PSK
  builder.privacy = 1;
  builder.rssi = -48;
  const auto record = builder.Extended();
  library.Answer(ndis::OID_802_11_BSSID_LIST, BssidList({record}));
  ASSERT_TRUE(adapter.RefreshBSS());
  ASSERT_EQ(adapter.GetCount(), 1);

  BssEntry entry;
  ASSERT_TRUE(adapter.GetBSSEntry(0, entry));
  EXPECT_EQ(entry.length, record.size());
  EXPECT_THAT(entry.bssid, ElementsAre(0x00, 0x0c, 0x41, 0x82, 0xb2, 0x55));
  EXPECT_EQ(entry.ssidLength, 6u);
  EXPECT_EQ(std::string(entry.ssid.begin(), entry.ssid.begin() + 6), "Office");
  EXPECT_EQ(entry.privacy, 1u);
  EXPECT_EQ(entry.rssi, -48);
  EXPECT_EQ(entry.networkTypeInUse, ndis::Ndis802_11OFDM24);
  EXPECT_EQ(entry.configuration.beaconPeriod, 100u);
  EXPECT_EQ(entry.configuration.dsConfig, 2437000u);
  EXPECT_EQ(entry.infrastructureMode, ndis::Ndis802_11Infrastructure);
  EXPECT_EQ(entry.supportedRates[4], 0x0C);
  EXPECT_EQ(entry.channel, 6);
  EXPECT_EQ(entry.phyKind, 4u);
  EXPECT_EQ(entry.wpaVersion, 2u);
  EXPECT_EQ(entry.keyMgmt, 8u);
  EXPECT_EQ(entry.pairwiseCipher, 4u);

  // Indexes -1 and 1 fall outside the one-entry list, so both are refused and the count stays at
  // 1.
  for (int index : {-1, 1}) EXPECT_FALSE(adapter.GetBSSEntry(index, entry)) << index;
  EXPECT_EQ(adapter.GetCount(), 1) << "a refused index adds no entry";
}

// Exposes the dynamic cache so the band filter can be chosen.
class FilterAdapter : public CAdapter {
 public:
  using CAdapter::CAdapter;
  // StoreDynamicCache replaces the whole cache, so every other cached field goes back to its
  // default.
  void SetBandFilter(uint32_t filter) {
    DynamicProperty record;
    record.bandFilter = filter;
    StoreDynamicCache(record);
  }
};

// Filter 1 refuses OFDM5, filter 2 refuses DS, and filters 0 and 9 accept the types tried. With
// filter 0, channel 6 is refused because the channel list is empty; with filter 1, it is accepted.
TEST(AdapterScanTest, BandFilterDecidesNetworkTypesAndChannels) {
  FakeClock clock;
  ScriptedNicLibrary library;
  FilterAdapter adapter(library, clock);
  struct Case {
    uint32_t filter;
    uint32_t type;
    bool valid;
  };
  for (const Case c : {Case{0, ndis::Ndis802_11OFDM5, true}, Case{0, ndis::Ndis802_11DS, true},
                       Case{1, ndis::Ndis802_11OFDM5, false}, Case{1, ndis::Ndis802_11OFDM24, true},
                       Case{2, ndis::Ndis802_11OFDM5, true}, Case{2, ndis::Ndis802_11DS, false},
                       Case{9, ndis::Ndis802_11OFDM5, true}}) {
    adapter.SetBandFilter(c.filter);
    EXPECT_EQ(adapter.IsValidNetworkType(c.type), c.valid) << c.filter << "/" << c.type;
  }

  adapter.SetBandFilter(0);
  EXPECT_FALSE(adapter.IsValidChannel(6)) << "the channel list is still empty";
  adapter.SetBandFilter(1);
  EXPECT_TRUE(adapter.IsValidChannel(6));
}

}  // namespace
