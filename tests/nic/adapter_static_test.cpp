// Capabilities read once per adapter selection.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "nic/jv_adapter.h"
#include "nic/ndis.h"
#include "platform/clock.h"
#include "tests/nic/adapter_test_bytes.h"
#include "tests/support/test_support.h"

namespace {

using adapter_test::AnswerStaticRead;
using adapter_test::ChannelReport;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The channel list up to its first 0.
std::vector<uint8_t> Channels(const StaticProperty& record) {
  // If the array holds no 0, find returns end() and the whole array is kept; a 0 at index 0 gives
  // an empty list.
  auto end = std::find(record.channels.begin(), record.channels.end(), 0);
  return {record.channels.begin(), end};
}

// Builds an answer of 16 header bytes plus 8 per mode, so two modes give 32 bytes and fifteen give
// 136, the length the first test expects the adapter to request; each pair differs only in its
// mode word.
std::vector<uint8_t> CapabilityBytes(std::vector<uint32_t> authModes) {
  std::vector<uint8_t> bytes(16 + 8 * authModes.size());
  WriteU32LE(bytes, 0, static_cast<uint32_t>(bytes.size()));
  WriteU32LE(bytes, 4, 2);
  // The pair count is written apart from the pairs, so a test can later overwrite it with a count
  // the buffer cannot hold.
  WriteU32LE(bytes, ndis::kCapabilityPairCount, static_cast<uint32_t>(authModes.size()));
  for (size_t i = 0; i < authModes.size(); ++i) {
    WriteU32LE(bytes, ndis::kCapabilityPairs + 8 * i, authModes[i]);
    WriteU32LE(bytes, ndis::kCapabilityPairs + 8 * i + 4, ndis::Ndis802_11Encryption3Enabled);
  }
  return bytes;
}

// The count word and the list are independent, so a caller can claim more types than it writes, as
// the count-above-five test does with 40 and six entries.
std::vector<uint8_t> NetworkTypesBytes(uint32_t count, std::vector<uint32_t> types) {
  std::vector<uint8_t> bytes = U32Bytes(count);
  for (uint32_t type : types) {
    auto word = U32Bytes(type);
    bytes.insert(bytes.end(), word.begin(), word.end());
  }
  return bytes;
}

class StaticPropertyTest : public ::testing::Test {
 protected:
  // Each call starts from a default-constructed record, unlike the tests that reuse one record to
  // see which fields a later read leaves alone.
  StaticProperty Read() {
    StaticProperty record;
    adapter.GetStaticProperty(record);
    return record;
  }

  FakeClock clock{5000};
  ScriptedNicLibrary library;
  // Declared after clock and library so both are constructed before the adapter that is given
  // them.
  CJVAdapter adapter{library, clock};
};

TEST_F(StaticPropertyTest, RequestsInTheDriversOrderWithVendorHeaders) {
  AnswerStaticRead(library);
  Read();

  EXPECT_THAT(library.RequestedOids(),
              ElementsAre(ndis::OID_802_11_SUPPORTED_RATES, ndis::OID_802_3_CURRENT_ADDRESS,
                          ndis::OID_802_11_CAPABILITY, ndis::OID_802_11_NETWORK_TYPES_SUPPORTED,
                          ndis::OID_JV_CUSTOM, ndis::OID_802_11_NETWORK_TYPE_IN_USE,
                          ndis::OID_JV_CUSTOM, ndis::OID_JV_CUSTOM));
  struct Expected {
    size_t index;
    uint32_t subcode;
    uint32_t length;
  };
  for (const Expected e :
       {Expected{4, ndis::kSubcodeRegion, 12}, Expected{6, ndis::kSubcodeAllChannels, 12},
        Expected{7, ndis::kSubcodeChannelReport, 100}}) {
    const OidRequest& request = library.requests[e.index];
    EXPECT_TRUE(request.query);
    EXPECT_EQ(request.subcode, e.subcode);
    EXPECT_EQ(request.length, e.length);
    // The vendor buffer's first word must repeat the buffer's own length, 12 or 100.
    EXPECT_EQ(ReadU32LE(request.bytes, 0), e.length) << "length field of sub-code " << e.subcode;
  }
  // The network-type query between the vendor requests carries a single 4-byte word.
  EXPECT_EQ(library.requests[5].length, 4u);
  // Each standard request has its record's size.
  for (const Expected e :
       {Expected{0, 0, 32}, Expected{1, 0, 16}, Expected{2, 0, 136}, Expected{3, 0, 28}})
    EXPECT_EQ(library.requests[e.index].length, e.length) << e.index;
}

TEST_F(StaticPropertyTest, FillsCapabilitiesAndBecomesTheAdaptersCache) {
  AnswerStaticRead(library);
  library.Answer(ndis::OID_802_11_CAPABILITY,
                 CapabilityBytes({ndis::Ndis802_11AuthModeOpen, ndis::Ndis802_11AuthModeWPA2}));
  library.Answer(
      ndis::OID_802_11_NETWORK_TYPES_SUPPORTED,
      NetworkTypesBytes(3, {ndis::Ndis802_11DS, ndis::Ndis802_11OFDM24, ndis::Ndis802_11OFDM5}));
  adapter.SetDriverVersion("5.1.2600.1");

  const StaticProperty record = Read();

  EXPECT_STREQ(record.version, "5.1.2600.1");
  EXPECT_STREQ(record.macAddressText, "00:0A:BC:DE:F0:12");
  EXPECT_THAT(record.macAddress, ElementsAre(0x00, 0x0a, 0xbc, 0xde, 0xf0, 0x12));
  EXPECT_EQ(record.wpa2Supported, 1u);
  EXPECT_EQ(record.networkTypeCount, 3u);
  EXPECT_THAT(record.networkTypes, ElementsAre(1u, 3u, 2u, 0x08080808u, 0x08080808u, 0x08080808u));
  EXPECT_EQ(record.regionCode, 0x10) << "region value 0x20 is the United States domain";
  // The card takes in both bands: the report's 5 GHz channels follow those in use.
  EXPECT_THAT(Channels(record), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 36, 40, 44));
  EXPECT_EQ(record.extendedScanEntries, 1u);
  EXPECT_THAT(record.featureFlags, ElementsAre(1u, 1u, 1u, 1u, 1u));
  EXPECT_THAT(record.listA, ElementsAre(2u, 3u, 4u, 0u, 0u, 0u, 0u, 0u));
  EXPECT_THAT(record.listB, ElementsAre(64u, 128u, 256u, 0u, 0u));
  EXPECT_THAT(record.listC, ElementsAre(4u, 0u, 0u, 0u));
  EXPECT_THAT(record.listD, ElementsAre(1u, 2u, 3u, 4u, 0u));
  // The record handed back and the adapter's cache must match field for field after one read.
  EXPECT_EQ(adapter.StaticCache(), record);
}

TEST_F(StaticPropertyTest, KeepsOnlyKnownRatesAtTheirPositions) {
  // A 0 stands where 0x0A was, so an unknown rate leaves its slot zero instead of moving the later
  // rates down.
  library.Answer(ndis::OID_802_11_SUPPORTED_RATES, {0x82, 0x84, 0x8B, 0x96, 0x0A, 0x6C, 0, 0x02});
  const StaticProperty record = Read();
  EXPECT_THAT(
      std::vector<uint8_t>(record.supportedRates.begin(), record.supportedRates.begin() + 8),
      ElementsAre(2, 4, 11, 22, 0, 108, 0, 0))
      << "the walk stops at the first zero byte";
}

TEST_F(StaticPropertyTest, Wpa2FlagFollowsTheCapabilityAnswer) {
  StaticProperty record;
  record.wpa2Supported = 1;
  library.Answer(ndis::OID_802_11_CAPABILITY, CapabilityBytes({ndis::Ndis802_11AuthModeWPAPSK}));
  adapter.GetStaticProperty(record);
  EXPECT_EQ(record.wpa2Supported, 1u) << "no WPA2 pair keeps the previous value";

  // A failed capability query, unlike an answer without WPA2, resets the flag to 0.
  library.FailQuery(ndis::OID_802_11_CAPABILITY);
  adapter.GetStaticProperty(record);
  EXPECT_EQ(record.wpa2Supported, 0u);
}

TEST_F(StaticPropertyTest, CapabilityPairCountIsBoundedByTheBuffer) {
  std::vector<uint32_t> modes(15, ndis::Ndis802_11AuthModeOpen);
  auto bytes = CapabilityBytes(modes);
  // Fifteen pairs give a 136-byte buffer, but the count claims 0xFFFFFFFF; the adapter has to stop
  // at the buffer's end, and with only open-mode pairs the flag stays 0.
  WriteU32LE(bytes, ndis::kCapabilityPairCount, 0xFFFFFFFF);
  library.Answer(ndis::OID_802_11_CAPABILITY, bytes);
  EXPECT_EQ(Read().wpa2Supported, 0u);
}

TEST_F(StaticPropertyTest, NetworkTypeCountAboveFiveBecomesSix) {
  library.Answer(ndis::OID_802_11_NETWORK_TYPES_SUPPORTED,
                 NetworkTypesBytes(40, {0, 1, 2, 3, 1, 2}));
  const StaticProperty record = Read();
  // The claimed count of 40 is cut to 6, and exactly the six words written are copied.
  EXPECT_EQ(record.networkTypeCount, 6u);
  EXPECT_THAT(record.networkTypes, ElementsAre(0u, 1u, 2u, 3u, 1u, 2u));
}

TEST_F(StaticPropertyTest, RegionCodeChangesOnlyOnAKnownRegionValue) {
  StaticProperty record;
  // Seeding 0x40 lets the test tell an untouched code from a written one.
  record.regionCode = 0x40;
  library.AnswerSubcodeU32(ndis::kSubcodeRegion, 0x7C);
  adapter.GetStaticProperty(record);
  // 0x7C is not a value the adapter maps, so the seeded code stays.
  EXPECT_EQ(record.regionCode, 0x40);

  library.AnswerSubcodeU32(ndis::kSubcodeRegion, 0x47);
  adapter.GetStaticProperty(record);
  // 0x47 maps to 0x32, which then survives the failed region request below.
  EXPECT_EQ(record.regionCode, 0x32);

  library.FailSubcode(ndis::kSubcodeRegion);
  adapter.GetStaticProperty(record);
  EXPECT_EQ(record.regionCode, 0x32);
}

TEST_F(StaticPropertyTest, ChannelListFollowsBandAndAllChannelsAnswer) {
  struct Case {
    const char* name;
    uint32_t networkType;
    std::optional<uint32_t> allChannels;  // nothing: the request fails
    bool reportFails;
    std::vector<uint8_t> expected;
  };
  // The full 14-channel plan, returned when the all-channels answer is nonzero or that request
  // fails.
  const std::vector<uint8_t> plan24 = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  const Case cases[] = {
      {"2.4 GHz report", ndis::Ndis802_11OFDM24, 0, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"5 GHz report", ndis::Ndis802_11OFDM5, 0, false, {36, 40, 44}},
      {"2.4 GHz full plan", ndis::Ndis802_11OFDM24, 1, false, plan24},
      {"failed all-channels request means the full plan", ndis::Ndis802_11OFDM24, std::nullopt,
       false, plan24},
      {"DSSS in use gives no channels", ndis::Ndis802_11DS, 1, false, {}},
      {"failed report is an empty report", ndis::Ndis802_11OFDM24, 0, true, {}},
  };
  for (const Case& c : cases) {
    // A fresh library and adapter per case keep one case's answers and adapter state out of the
    // next; only the fixture's clock is shared.
    ScriptedNicLibrary lib;
    CJVAdapter chip(lib, clock);
    lib.AnswerU32(ndis::OID_802_11_NETWORK_TYPE_IN_USE, c.networkType);
    lib.AnswerSubcode(ndis::kSubcodeChannelReport, ChannelReport());
    if (c.allChannels)
      lib.AnswerSubcodeU32(ndis::kSubcodeAllChannels, *c.allChannels);
    else
      lib.FailSubcode(ndis::kSubcodeAllChannels);
    if (c.reportFails) lib.FailSubcode(ndis::kSubcodeChannelReport);
    StaticProperty record;
    chip.GetStaticProperty(record);
    EXPECT_THAT(Channels(record), ElementsAreArray(c.expected)) << c.name;
  }
}

TEST_F(StaticPropertyTest, FailedNetworkTypeQueryUsesTheLastStatusRead) {
  library.AnswerU32(ndis::OID_802_11_NETWORK_TYPE_IN_USE, ndis::Ndis802_11OFDM5);
  DynamicProperty status;
  // This dynamic read records OFDM5 as the type in use; the static read falls back on it when its
  // own query fails, giving the report's 5 GHz channels.
  adapter.GetDynamicProperty(status);

  library.FailQuery(ndis::OID_802_11_NETWORK_TYPE_IN_USE);
  library.AnswerSubcodeU32(ndis::kSubcodeAllChannels, 0);
  library.AnswerSubcode(ndis::kSubcodeChannelReport, ChannelReport());
  EXPECT_THAT(Channels(Read()), ElementsAre(36, 40, 44));
}

TEST_F(StaticPropertyTest, RereadClearsListsTheCardNoLongerReports) {
  AnswerStaticRead(library);
  StaticProperty record = Read();
  // Stopping here if the first read found no channels ensures an empty list later can only come
  // from the reread.
  ASSERT_FALSE(Channels(record).empty());

  library.FailSubcode(ndis::kSubcodeChannelReport);
  library.FailQuery(ndis::OID_802_11_SUPPORTED_RATES);
  adapter.GetStaticProperty(record);
  EXPECT_TRUE(Channels(record).empty());
  // A failed rates query zeroes the whole array rather than keeping the first read's rates.
  EXPECT_THAT(record.supportedRates, ::testing::Each(0));
  // The reread rewrites the adapter's cache as well as the caller's record.
  EXPECT_TRUE(Channels(adapter.StaticCache()).empty());
}

}  // namespace
