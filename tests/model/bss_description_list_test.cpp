/*
 * Tests how CBSSDescriptionList turns scan answers into entries. TestList overrides the
 * network-type and channel filters to record each value asked and reject chosen ones. Merge copies
 * the records into a heap buffer of exactly their size before calling the plain or extended
 * update, so a read past the answer is caught. The cases cover record filters, the plain record's
 * size limit, the security summary taken from elements, PhyKind and channel, aging by creation and
 * update ticks across a counter wrap, the folding of ad hoc sightings, GetAt's fallback, lookups,
 * and malformed or oversized records. The FakeClock starts at 100000 ms.
 */
#include "model/bss_description_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "nic/ndis.h"
#include "platform/clock.h"
#include "tests/model/bss_record_builder.h"

namespace {

using bss_test::BssRecordBuilder;
using bss_test::Bytes;
using bss_test::Concat;
using bss_test::Element;
using bss_test::RsnElement;
using bss_test::WpaElement;

// The list with the adapter's two filters replaced by chosen rejections.
class TestList : public CBSSDescriptionList {
 public:
  using CBSSDescriptionList::CBSSDescriptionList;
  // Records every type asked, in order, and rejects those in rejectedTypes. The base list's own
  // filters keep nothing, as the first test shows.
  bool IsValidNetworkType(uint32_t type) override {
    typesAsked.push_back(type);
    return rejectedTypes.count(type) == 0;
  }
  // Records every channel asked and rejects those in rejectedChannels.
  bool IsValidChannel(uint8_t channel) override {
    channelsAsked.push_back(channel);
    return rejectedChannels.count(channel) == 0;
  }
  std::set<uint32_t> rejectedTypes;
  std::set<uint8_t> rejectedChannels;
  std::vector<uint32_t> typesAsked;
  std::vector<uint8_t> channelsAsked;
};

enum class Form { kPlain, kExtended };

Bytes Encode(const BssRecordBuilder& b, Form form) {
  return form == Form::kPlain ? b.Plain() : b.Extended();
}

// Hands the records over in a buffer of exactly their size, so that the
// sanitizer catches any read past the answer.
void Merge(CBSSDescriptionList& list, Form form, uint32_t count, const Bytes& records) {
  // A heap array of exactly records.size() bytes has no slack after it, so even a one-byte
  // over-read lands outside the allocation.
  const auto exact = std::make_unique<uint8_t[]>(records.size());
  std::copy(records.begin(), records.end(), exact.get());
  const ByteSpan bytes(exact.get(), records.size());
  if (form == Form::kPlain) {
    list.UpdateFromBssidList(count, bytes);
  } else {
    list.UpdateFromBssidListEx(count, bytes);
  }
}

// Concatenates the records in their encoded form and passes their count, so count and bytes always
// agree in tests that use it.
void MergeRecords(CBSSDescriptionList& list, Form form,
                  std::initializer_list<BssRecordBuilder> records) {
  Bytes bytes;
  for (const BssRecordBuilder& b : records) bss_test::Append(bytes, Encode(b, form));
  Merge(list, form, static_cast<uint32_t>(records.size()), bytes);
}

class BssListTest : public ::testing::Test {
 protected:
  FakeClock clock{100000};
  TestList list{clock};
};

TEST_F(BssListTest, TheBareListAcceptsNoNetwork) {
  // CBSSDescriptionList itself keeps nothing from either form.
  CBSSDescriptionList bare(clock);
  bare.UpdateFromBssidListEx(1, BssRecordBuilder().Extended());
  bare.UpdateFromBssidList(1, BssRecordBuilder().Plain());
  EXPECT_EQ(bare.GetCount(), 0);
}

TEST_F(BssListTest, RecordFiltersApplyToBothForms) {
  struct Case {
    std::string name;
    std::function<void(BssRecordBuilder&, TestList&)> setup;
    bool kept;
  };
  // Together these cases show that an SSID length must be 1 to 32 and the name must not be all
  // zero bytes. The BSSID must not be broadcast, zero or multicast (low bit of the first byte
  // set). Both filters must accept the record.
  const Case cases[] = {
      {"valid", [](BssRecordBuilder&, TestList&) {}, true},
      {"SSID of 32 bytes", [](BssRecordBuilder& b, TestList&) { b.ssid = std::string(32, 'x'); },
       true},
      {"SSID length 33",
       [](BssRecordBuilder& b, TestList&) {
         b.ssid = std::string(32, 'x');
         b.ssidLength = 33;
       },
       false},
      {"SSID length 0",
       [](BssRecordBuilder& b, TestList&) {
         b.ssid = "abc";
         b.ssidLength = 0;
       },
       false},
      {"SSID length huge", [](BssRecordBuilder& b, TestList&) { b.ssidLength = 0xFFFFFFFF; },
       false},
      // A name with a zero byte among others is no hidden network's.
      {"zero inside the SSID",
       [](BssRecordBuilder& b, TestList&) {
         b.ssid = "abc";
         // A length of 4 over "abc" takes a zero byte after the name, which still counts as a
         // name, not a hidden one.
         b.ssidLength = 4;
       },
       true},
      {"zero first, then a name",
       [](BssRecordBuilder& b, TestList&) { b.ssid = std::string("\0abc", 4); }, true},
      {"one zero byte", [](BssRecordBuilder& b, TestList&) { b.ssid = std::string(1, '\0'); },
       false},
      {"all-zero SSID", [](BssRecordBuilder& b, TestList&) { b.ssid = std::string(5, '\0'); },
       false},
      {"broadcast BSSID",
       [](BssRecordBuilder& b, TestList&) { b.mac = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}; }, false},
      {"zero BSSID", [](BssRecordBuilder& b, TestList&) { b.mac = {0, 0, 0, 0, 0, 0}; }, false},
      {"multicast BSSID",
       [](BssRecordBuilder& b, TestList&) { b.mac = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01}; }, false},
      {"network type rejected",
       [](BssRecordBuilder&, TestList& l) { l.rejectedTypes = {ndis::Ndis802_11DS}; }, false},
      {"channel rejected", [](BssRecordBuilder&, TestList& l) { l.rejectedChannels = {6}; }, false},
  };
  for (const Form form : {Form::kPlain, Form::kExtended}) {
    for (const Case& c : cases) {
      // A fresh list for every case keeps one case's rejections from reaching the next.
      TestList fresh(clock);
      BssRecordBuilder b;
      c.setup(b, fresh);
      MergeRecords(fresh, form, {b});
      EXPECT_EQ(fresh.GetCount(), c.kept ? 1 : 0)
          << c.name << (form == Form::kPlain ? " (plain)" : " (ex)");
    }
  }
}

TEST_F(BssListTest, FiltersRunInOrderAndTheChannelIsAskedEvenForFrequencyHopping) {
  list.rejectedTypes = {ndis::Ndis802_11OFDM5};
  MergeRecords(list, Form::kExtended,
               {BssRecordBuilder().Type(ndis::Ndis802_11OFDM5).Frequency(5180000),
                BssRecordBuilder().Type(ndis::Ndis802_11FH).Frequency(2437000)});
  // The type is asked before the channel, so the rejected OFDM5 record is never asked its channel.
  // The frequency-hopping record is asked for channel 6 but is stored with Channel 0 and PhyKind
  // 1.
  EXPECT_EQ(list.typesAsked, (std::vector<uint32_t>{ndis::Ndis802_11OFDM5, ndis::Ndis802_11FH}));
  EXPECT_EQ(list.channelsAsked, (std::vector<uint8_t>{6}));  // the rejected type never got this far
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetAt(0).Channel, 0);
  EXPECT_EQ(list.GetAt(0).PhyKind, 1u);
}

TEST_F(BssListTest, PlainRecordsKeepOnly104Bytes) {
  BssRecordBuilder b;
  b.rates = {0x82, 0x84, 0x8B, 0x96, 0x0C, 0x12, 0x18, 0x24};
  // Only the first 104 bytes of a plain record are copied, and the rest of BssRecord stays zero.
  // Length keeps the 200 the record claims, and there are no elements or WPA version.
  Bytes record = b.Plain();
  // A card that sends more than the plain record: the extra bytes are not taken.
  record.resize(200, 0xEE);
  WriteU32LE(record, ndis::kBssLength, 200);
  list.UpdateFromBssidList(1, record);
  ASSERT_EQ(list.GetCount(), 1);
  const CBSSDescription& entry = list.GetAt(0);
  EXPECT_TRUE(std::equal(record.begin(), record.begin() + 104, entry.BssRecord));
  EXPECT_TRUE(std::all_of(entry.BssRecord + 104, entry.BssRecord + kBssRecordSize,
                          [](uint8_t byte) { return byte == 0; }));
  EXPECT_EQ(entry.IeLength(), 0u);
  EXPECT_EQ(entry.Length(), 200u);
  EXPECT_TRUE(entry.VariableElements().empty());
  EXPECT_EQ(entry.WpaVersion, 0u);
}

TEST_F(BssListTest, ExtendedRecordsKeepTheirBytesAndSecuritySummary) {
  BssRecordBuilder b;
  b.Mac({0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E}).Ssid("office").Frequency(2462000);
  b.rssi = -67;
  b.privacy = 1;
  b.Elements(Concat({Element(ndis::kElementSsid, {'o', 'f', 'f', 'i', 'c', 'e'}),
                     Element(ndis::kElementDsParameterSet, {11}), RsnElement(4, {4}, {2})}));
  // An extended record is copied whole, and 2462000 kHz becomes channel 11. The RSN element yields
  // WpaVersion 2, KeyMgmt 8 and PairwiseCipher 4, and both ticks take the clock's 100000.
  const Bytes record = b.Extended();
  list.UpdateFromBssidListEx(1, record);
  ASSERT_EQ(list.GetCount(), 1);
  const CBSSDescription& entry = list.GetAt(0);
  EXPECT_TRUE(std::equal(record.begin(), record.end(), entry.BssRecord));
  EXPECT_EQ(entry.MacAddress(), (std::array<uint8_t, 6>{0x00, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E}));
  EXPECT_EQ(entry.Ssid(), "office");
  EXPECT_EQ(entry.Rssi(), -67);
  EXPECT_EQ(entry.Privacy(), 1u);
  EXPECT_EQ(entry.DsConfig(), 2462000u);
  EXPECT_EQ(entry.Channel, 11);
  EXPECT_EQ(entry.WpaVersion, 2u);
  EXPECT_EQ(entry.KeyMgmt, 8u);
  EXPECT_EQ(entry.PairwiseCipher, 4u);
  EXPECT_EQ(entry.CreateTick, 100000u);
  EXPECT_EQ(entry.UpdateTick, 100000u);
}

TEST_F(BssListTest, PhyKindFollowsTypeFrequencyAndRates) {
  struct Case {
    std::string name;
    uint32_t type;
    uint32_t kHz;
    Bytes rates;
    Form form;
    uint32_t phy;
    uint8_t channel;
  };
  const Bytes b11 = {0x82, 0x84, 0x8B, 0x96};
  const Bytes withBasic6 = {0x82, 0x84, 0x8B, 0x96, 0x8C};
  // PhyKind is 1 for frequency hopping and 2 for DS without a 6 Mb/s rate. It is 4 when 6 Mb/s is
  // among the first eight rates, with or without the basic bit. Any 5 GHz or 4.9 GHz frequency
  // gives 8 whatever the type, so 4920000 kHz gives channel 240. An unknown type gives 0, while
  // the channel is still derived. A 6 Mb/s rate in ninth place is not seen, leaving 2.
  const Case cases[] = {
      {"frequency hopping", ndis::Ndis802_11FH, 2437000, b11, Form::kPlain, 1, 0},
      {"DS without 6 Mbit/s", ndis::Ndis802_11DS, 2437000, b11, Form::kPlain, 2, 6},
      {"DS with basic 6 Mbit/s", ndis::Ndis802_11DS, 2437000, withBasic6, Form::kPlain, 4, 6},
      {"OFDM24 with 6 Mbit/s", ndis::Ndis802_11OFDM24, 2412000, {0x0C}, Form::kExtended, 4, 1},
      {"OFDM24 on a 5 GHz frequency", ndis::Ndis802_11OFDM24, 5180000, b11, Form::kExtended, 8, 36},
      {"DS on a 4.9 GHz frequency", ndis::Ndis802_11DS, 4920000, b11, Form::kExtended, 8, 240},
      {"OFDM5", ndis::Ndis802_11OFDM5, 5745000, {0x8C}, Form::kExtended, 8, 149},
      {"6 Mbit/s beyond the first 8 rates",
       ndis::Ndis802_11DS,
       2437000,
       {0x82, 0x84, 0x8B, 0x96, 0x24, 0x30, 0x48, 0x6C, 0x0C},
       Form::kExtended,
       2,
       6},
      {"unknown network type", 4, 2437000, withBasic6, Form::kExtended, 0, 6},
  };
  for (const Case& c : cases) {
    TestList fresh(clock);
    BssRecordBuilder b;
    b.Type(c.type).Frequency(c.kHz).Rates(c.rates);
    MergeRecords(fresh, c.form, {b});
    ASSERT_EQ(fresh.GetCount(), 1) << c.name;
    EXPECT_EQ(fresh.GetAt(0).PhyKind, c.phy) << c.name;
    EXPECT_EQ(fresh.GetAt(0).Channel, c.channel) << c.name;
  }
}

TEST_F(BssListTest, AnswersFromTheLastSecondsStayAndOlderOnesAgeOut) {
  const BssRecordBuilder ap;
  // Each answer adds its own entry for the same access point, so two answers 500 ms apart give two
  // entries.
  MergeRecords(list, Form::kExtended, {ap});
  clock.Advance(500);
  MergeRecords(list, Form::kExtended, {ap});
  EXPECT_EQ(list.GetCount(), 2);  // an access point is listed once per recent answer

  clock.Advance(4500);  // first copy created exactly 5000 ms ago
  // An answer with no records still ages the list. The copy created 5000 ms ago stays, and at 5001
  // ms it goes.
  list.UpdateFromBssidListEx(0, {});
  EXPECT_EQ(list.GetCount(), 2);
  clock.Advance(1);  // 5001 ms
  list.UpdateFromBssidListEx(0, {});
  ASSERT_EQ(list.GetCount(), 1);
  // The surviving copy, created at 100500, is only 4501 ms old, so its stale update alone does not
  // remove it.
  EXPECT_EQ(list.GetAt(0).CreateTick, 100500u);
}

// An entry is removed only when it was created more than 5000 ms ago and last updated more than
// 1000 ms ago. Both entries here are 10000 ms old, so only the one updated 1001 ms ago goes.
TEST_F(BssListTest, AgingNeedsBothAStaleUpdateAndAnOldCreation) {
  MergeRecords(list, Form::kExtended,
               {BssRecordBuilder(), BssRecordBuilder().Mac({0, 1, 1, 1, 1, 2})});
  clock.Advance(10000);
  list.GetAt(0).UpdateTick = clock.TickCount() - 1000;  // refreshed a second ago: stays
  list.GetAt(1).UpdateTick = clock.TickCount() - 1001;
  list.UpdateFromBssidListEx(0, {});
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetAt(0).MacAddress()[5], 0x55);
}

TEST_F(BssListTest, AgingSurvivesTheTickCounterWrapping) {
  // Ages are taken as unsigned differences. 0xFFFFF000 plus 5000 wraps past zero, yet the entry
  // still counts as 5000 ms old and stays until the next millisecond.
  clock.Set(0xFFFFF000);
  MergeRecords(list, Form::kExtended, {BssRecordBuilder()});
  clock.Advance(5000);  // the counter wrapped past 0; the entry is 5000 ms old
  ASSERT_LT(clock.TickCount(), 0xFFFFF000u);
  list.UpdateFromBssidListEx(0, {});
  EXPECT_EQ(list.GetCount(), 1);
  clock.Advance(1);
  list.UpdateFromBssidListEx(0, {});
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(BssListTest, AdHocSightingsFoldIntoOneEntry) {
  const BssRecordBuilder ibss = BssRecordBuilder().Mode(ndis::Ndis802_11IBSS).Ssid("party");
  struct Case {
    std::string name;
    BssRecordBuilder second;
    int count;
  };
  // Two ad hoc sightings fold only when both are IBSS with the same SSID bytes over the same
  // length and on the same frequency; a different BSSID does not matter. The "other" entry in the
  // middle accounts for the extra count.
  const Case cases[] = {
      {"same SSID and frequency", BssRecordBuilder(ibss).Mac({0x02, 9, 9, 9, 9, 9}), 1},
      {"other frequency", BssRecordBuilder(ibss).Frequency(2412000), 2},
      {"infrastructure", BssRecordBuilder(ibss).Mode(ndis::Ndis802_11Infrastructure), 2},
      {"SSID differs in case", BssRecordBuilder(ibss).Ssid("Party"), 2},
      {"SSID is a prefix", BssRecordBuilder(ibss).Ssid("part"), 2},
  };
  for (const Case& c : cases) {
    TestList fresh(clock);
    MergeRecords(fresh, Form::kExtended, {ibss, BssRecordBuilder().Ssid("other"), c.second});
    EXPECT_EQ(fresh.GetCount(), c.count + 1) << c.name;
    EXPECT_EQ(fresh.GetAt(0).Ssid(), "party") << c.name;  // the first sighting keeps its place
  }
}

TEST_F(BssListTest, AFoldedAdHocEntryTakesTheNewerRecord) {
  BssRecordBuilder first = BssRecordBuilder().Mode(ndis::Ndis802_11IBSS).Ssid("party");
  first.rssi = -80;
  BssRecordBuilder later = first;
  later.rssi = -40;
  // The folded entry keeps its first place while its record and UpdateTick are replaced by later
  // answers: -80 becomes -40 at 100500. In the last answer the -30 record comes first, and the
  // entry ends at -30 with tick 101000, so the -40 record later in that same answer does not
  // overwrite it.
  MergeRecords(list, Form::kExtended, {first, BssRecordBuilder().Ssid("ap")});
  clock.Advance(500);
  MergeRecords(list, Form::kExtended, {later});
  clock.Advance(500);
  BssRecordBuilder newest = first;
  newest.rssi = -30;
  MergeRecords(list, Form::kExtended, {newest, later});
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(0).Rssi(), -30);
  EXPECT_EQ(list.GetAt(0).UpdateTick, 101000u);
  EXPECT_EQ(list.GetAt(1).Ssid(), "ap");
}

TEST_F(BssListTest, GetAtFallsBackToEntryZeroAndNeverFails) {
  // On an empty list GetAt creates an entry with the current tick and Length 0 instead of failing.
  CBSSDescription& created = list.GetAt(-1);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(created.CreateTick, 100000u);
  EXPECT_EQ(created.Length(), 0u);
  // An index past the end falls back to entry 0 without adding another.
  list.GetAt(5);
  EXPECT_EQ(list.GetCount(), 1);

  TestList other(clock);
  MergeRecords(other, Form::kExtended,
               {BssRecordBuilder().Ssid("a"), BssRecordBuilder().Ssid("b")});
  EXPECT_EQ(other.GetAt(1).Ssid(), "b");
  // With two entries, index 2 and index -1 both return entry 0, "a", and the count stays 2.
  EXPECT_EQ(other.GetAt(2).Ssid(), "a");
  EXPECT_EQ(other.GetAt(-1).Ssid(), "a");
  EXPECT_EQ(other.GetCount(), 2);
}

TEST_F(BssListTest, FindByBssidAndFindEntry) {
  MergeRecords(
      list, Form::kExtended,
      {BssRecordBuilder().Mac({0, 1, 2, 3, 4, 5}), BssRecordBuilder().Mac({0, 1, 2, 3, 4, 6})});
  const uint8_t second[6] = {0, 1, 2, 3, 4, 6};
  const uint8_t absent[6] = {0, 1, 2, 3, 4, 7};
  // FindByBssid returns the index of the matching MAC, or -1 when none matches.
  EXPECT_EQ(list.FindByBssid(second), 1);
  EXPECT_EQ(list.FindByBssid(absent), -1);
  EXPECT_EQ(list.FindEntry(0, 0, 0), -1);
  EXPECT_EQ(list.FindEntry(-1, 1, 2), -1);
}

// Malformed answers: the walk stops at the first record it cannot trust and
// never reads beyond the bytes it was handed.
TEST_F(BssListTest, MalformedRecordBoundsEndTheWalkSafely) {
  // A record is trusted only when it lies inside the buffer, its Length is non-zero and at least
  // the fixed part, and it does not reach past the buffer. The first failure ends the walk, and
  // the records before it are kept. The count also caps the walk, while a count larger than the
  // records simply stops at the buffer's end.
  struct Case {
    std::string name;
    uint32_t count;
    std::function<Bytes(Form)> records;
    std::vector<std::string> kept;
  };
  const auto rec = [](std::string ssid, Form form) {
    return Encode(BssRecordBuilder().Ssid(std::move(ssid)), form);
  };
  // Overwrites the record's Length field at ndis::kBssLength so the record claims the given size.
  const auto withLength = [](Bytes record, uint32_t length) {
    WriteU32LE(record, ndis::kBssLength, length);
    return record;
  };
  const Case cases[] = {
      {"count larger than the records",
       1000,
       [&](Form f) {
         return Concat({rec("a", f), rec("b", f)});
       },
       {"a", "b"}},
      {"count smaller than the records",
       1,
       [&](Form f) {
         return Concat({rec("a", f), rec("b", f)});
       },
       {"a"}},
      {"Length 0",
       5,
       [&](Form f) {
         return Concat({rec("a", f), withLength(rec("b", f), 0), rec("c", f)});
       },
       {"a"}},
      {"Length below the fixed part",
       3,
       [&](Form f) {
         return Concat({rec("a", f), withLength(rec("b", f), 100), rec("c", f)});
       },
       {"a"}},
      {"Length past the buffer",
       2,
       [&](Form f) {
         return Concat({rec("a", f), withLength(rec("b", f), 5000)});
       },
       {"a"}},
      {"buffer ends inside a fixed part",
       2,
       [&](Form f) {
         Bytes bytes = Concat({rec("a", f), rec("b", f)});
         // Cutting 10 bytes leaves the second record's fixed part incomplete, so it is dropped.
         bytes.resize(bytes.size() - 10);
         return bytes;
       },
       {"a"}},
      {"empty buffer", 3, [](Form) { return Bytes{}; }, {}},
  };
  for (const Form form : {Form::kPlain, Form::kExtended}) {
    for (const Case& c : cases) {
      TestList fresh(clock);
      Merge(fresh, form, c.count, c.records(form));
      std::vector<std::string> ssids;
      for (int i = 0; i < fresh.GetCount(); ++i) ssids.push_back(fresh.GetAt(i).Ssid());
      EXPECT_EQ(ssids, c.kept) << c.name << (form == Form::kPlain ? " (plain)" : " (ex)");
    }
  }
}

// A driver may answer with plain records while the extended flag is set. A
// record long enough for the plain fixed part but not for the extended one
// is an entry without elements, and the walk goes on; a Length below the
// plain fixed part still ends it.
TEST_F(BssListTest, ExtendedAnswersKeepPlainAndShortRecordsWithoutElements) {
  const auto extended = [](std::string ssid) {
    return BssRecordBuilder().Ssid(std::move(ssid)).Elements(RsnElement(4, {4}, {2})).Extended();
  };
  const auto plain = [](std::string ssid) {
    return BssRecordBuilder().Ssid(std::move(ssid)).Plain();
  };
  // An extended record cut to `length` bytes, its Length saying so.
  const auto cut = [&](std::string ssid, uint32_t length) {
    Bytes record = extended(std::move(ssid));
    record.resize(length);
    WriteU32LE(record, ndis::kBssLength, length);
    return record;
  };
  struct Case {
    std::string name;
    Bytes records;
    std::vector<std::string> kept;
  };
  // In the extended form a Length of 104 to 115 bytes is taken as a plain record with no elements,
  // 116 is an extended record whose elements are empty, and 103 ends the walk. In each kept case
  // the walk resumes at the offset the Length gives.
  const Case cases[] = {
      {"plain between extended",
       Concat({extended("e1"), plain("p"), extended("e2")}),
       {"e1", "p", "e2"}},
      {"only plain records", Concat({plain("p1"), plain("p2")}), {"p1", "p2"}},
      {"one byte over the plain part", Concat({cut("s", 105), extended("e")}), {"s", "e"}},
      {"one byte short of the extended part",
       Concat({extended("e1"), cut("s", 115), extended("e2")}),
       {"e1", "s", "e2"}},
      {"exactly the extended part", Concat({cut("s", 116), extended("e")}), {"s", "e"}},
      {"one byte short of the plain part",
       Concat({extended("e1"), cut("s", 103), extended("e2")}),
       {"e1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestList fresh(clock);
    Merge(fresh, Form::kExtended, 3, c.records);
    std::vector<std::string> ssids;
    for (int i = 0; i < fresh.GetCount(); ++i) {
      const CBSSDescription& entry = fresh.GetAt(i);
      ssids.push_back(entry.Ssid());
      // Entries whose SSID starts with 'e' are full extended records carrying the RSN element; the
      // others have no elements and no WPA version.
      const bool full = entry.Ssid()[0] == 'e';
      EXPECT_EQ(entry.WpaVersion, full ? 2u : 0u) << entry.Ssid();
      EXPECT_EQ(entry.VariableElements().empty(), !full) << entry.Ssid();
      // Every kept entry, plain or extended, gets channel 6 from the builder's frequency.
      EXPECT_EQ(entry.Channel, 6) << entry.Ssid();
    }
    EXPECT_EQ(ssids, c.kept);
  }
}

TEST_F(BssListTest, ElementWalkIsBoundedByTheRecordNotByIeLength) {
  // The first record claims 1000 element bytes but holds none; the RSN
  // element of the record after it must not be read as its own.
  BssRecordBuilder liar = BssRecordBuilder().Ssid("liar");
  // The claimed 1000 element bytes are kept as received, but the element walk stops at the
  // record's own Length.
  liar.ieLength = 1000;
  const BssRecordBuilder secure =
      BssRecordBuilder().Ssid("secure").Elements(RsnElement(4, {4}, {2}));
  Merge(list, Form::kExtended, 2, Concat({liar.Extended(), secure.Extended()}));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAt(0).IeLength(), 1000u);  // kept as received
  EXPECT_TRUE(list.GetAt(0).VariableElements().empty());
  EXPECT_EQ(list.GetAt(0).WpaVersion, 0u);
  EXPECT_EQ(list.GetAt(1).WpaVersion, 2u);
}

TEST_F(BssListTest, RecordsLongerThanTheEntryKeepWhatFitsAndTheWalkGoesOn) {
  // 392 bytes hold 276 element bytes: 12 fixed, then 264 here.
  const Bytes filler = Element(7, Bytes(250, 0x41));  // 252 bytes
  struct Case {
    std::string name;
    Bytes elements;
    uint32_t wpaVersion;
  };
  // An element is read only if it ends inside the area. The first RSN ends exactly at 264 and
  // gives version 2; one that crosses the end or lies past it is ignored, leaving version 0.
  const Case cases[] = {
      {"RSN ends exactly at the area's end",
       Concat({Element(7, Bytes(240, 0x41)), RsnElement(4, {4}, {2})}), 2},
      {"RSN straddles the area's end", Concat({filler, RsnElement(4, {4}, {2})}), 0},
      {"RSN past the area", Concat({filler, Element(7, Bytes(40, 0)), RsnElement(4, {4}, {2})}), 0},
  };
  for (const Case& c : cases) {
    TestList fresh(clock);
    const Bytes longRecord = BssRecordBuilder().Ssid("long").Elements(c.elements).Extended();
    const Bytes next = BssRecordBuilder().Ssid("next").Elements(WpaElement(2, {2}, {2})).Extended();
    Merge(fresh, Form::kExtended, 2, Concat({longRecord, next}));
    ASSERT_EQ(fresh.GetCount(), 2) << c.name;
    const CBSSDescription& entry = fresh.GetAt(0);
    // Length keeps the full size of the long record, BssRecord holds its first kBssRecordSize
    // bytes, and the next record is still found through that Length, its WPA element giving
    // version 1.
    EXPECT_EQ(entry.Length(), longRecord.size()) << c.name;
    EXPECT_TRUE(std::equal(entry.BssRecord, entry.BssRecord + kBssRecordSize, longRecord.begin()))
        << c.name;
    EXPECT_LE(entry.VariableElements().size(), kBssRecordSize - 128) << c.name;
    EXPECT_EQ(entry.WpaVersion, c.wpaVersion) << c.name;
    EXPECT_EQ(fresh.GetAt(1).Ssid(), "next") << c.name;
    EXPECT_EQ(fresh.GetAt(1).WpaVersion, 1u) << c.name;
  }
}

}  // namespace
