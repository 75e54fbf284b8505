// Connection state and frame counters read from the card.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "nic/jv_adapter.h"
#include "nic/ndis.h"
#include "platform/clock.h"
#include "tests/nic/adapter_test_bytes.h"
#include "tests/support/test_support.h"

namespace {

using adapter_test::AnswerStaticRead;
using adapter_test::ConfigurationBytes;
using adapter_test::SsidBytes;
using ::testing::ElementsAre;

// Fixture for GetDynamicProperty and GetTxRxCounts over a scripted library, with the clock
// starting at 100000.
class DynamicPropertyTest : public ::testing::Test {
 protected:
  // Scripts a successful answer for each OID the dynamic read queries, including the link-quality
  // subcode sent through OID_JV_CUSTOM.
  void AnswerConnected() {
    library.Answer(ndis::OID_802_11_CONFIGURATION, ConfigurationBytes(2437000));  // channel 6
    library.AnswerU32(ndis::OID_GEN_MEDIA_CONNECT_STATUS, ndis::NdisMediaStateConnected);
    // Link speed is answered in units of 100 b/s, so 540000 is 54 Mb/s.
    library.AnswerU32(ndis::OID_GEN_LINK_SPEED, 540000);
    library.AnswerU32(ndis::OID_802_11_INFRASTRUCTURE_MODE, ndis::Ndis802_11Infrastructure);
    library.Answer(ndis::OID_802_11_SSID, SsidBytes(6, "Office"));
    library.AnswerU32(ndis::OID_802_11_ENCRYPTION_STATUS, ndis::Ndis802_11Encryption3Enabled);
    library.AnswerU32(ndis::OID_802_11_AUTHENTICATION_MODE, ndis::Ndis802_11AuthModeWPA2PSK);
    library.AnswerU32(ndis::OID_802_11_POWER_MODE, ndis::Ndis802_11PowerModeFast_PSP);
    library.Answer(ndis::OID_802_11_BSSID, {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e});
    // The negative RSSI is answered as the bit pattern of a signed 32-bit value.
    library.AnswerU32(ndis::OID_802_11_RSSI, static_cast<uint32_t>(-105));
    library.AnswerU32(ndis::OID_802_11_NETWORK_TYPE_IN_USE, ndis::Ndis802_11OFDM24);
    library.AnswerU32(ndis::OID_802_11_FRAGMENTATION_THRESHOLD, 2346);
    library.AnswerU32(ndis::OID_802_11_RTS_THRESHOLD, 2347);
    library.AnswerSubcodeU32(ndis::kSubcodeLinkQuality, 80);
  }

  // Runs the static read, which gives the adapter its channel list and rates, then clears the log
  // so only later requests are checked.
  void ReadCapabilities() {
    AnswerStaticRead(library);
    StaticProperty capabilities;
    adapter.GetStaticProperty(capabilities);
    library.requests.clear();
  }

  FakeClock clock{100000};
  ScriptedNicLibrary library;
  CJVAdapter adapter{library, clock};
};

TEST_F(DynamicPropertyTest, ReadsEveryFieldInOrderAndCachesTheRecord) {
  ReadCapabilities();
  AnswerConnected();
  DynamicProperty record;
  // bandFilter and spare4 start at 7 to show that the read clears them.
  record.bandFilter = 7;
  record.spare4 = 7;

  EXPECT_TRUE(adapter.GetDynamicProperty(record));

  // Channel 6 comes from the 2437000 frequency, and it is kept only because the static read's
  // channel list holds 6.
  EXPECT_EQ(record.channel, 6);
  EXPECT_EQ(record.linkSpeed, 54);
  EXPECT_EQ(record.mediaState, ndis::NdisMediaStateConnected);
  EXPECT_EQ(record.infrastructureMode, ndis::Ndis802_11Infrastructure);
  EXPECT_STREQ(record.ssid, "Office");
  EXPECT_EQ(record.encryptionStatus, ndis::Ndis802_11Encryption3Enabled);
  EXPECT_EQ(record.authenticationMode, ndis::Ndis802_11AuthModeWPA2PSK);
  EXPECT_EQ(record.powerMode, ndis::Ndis802_11PowerModeFast_PSP);
  EXPECT_STREQ(record.bssid, "00:1A:2B:3C:4D:5E");
  EXPECT_EQ(record.rssi, -105);
  // RSSI -105 gives signal 50; the case table in the RSSI test below covers the whole mapping.
  EXPECT_EQ(record.signal, 50);
  EXPECT_EQ(record.networkTypeInUse, ndis::Ndis802_11OFDM24);
  EXPECT_EQ(record.fragmentationThreshold, 2346u);
  EXPECT_EQ(record.rtsThreshold, 2347u);
  EXPECT_EQ(record.linkQuality, 80);
  EXPECT_EQ(record.bandFilter, 0u);
  EXPECT_EQ(record.spare4, 0u);
  // The cache holds the whole record, including the cleared fields, not only the fields the card
  // answered.
  EXPECT_EQ(adapter.DynamicCache(), record);

  EXPECT_THAT(
      library.RequestedOids(),
      ElementsAre(ndis::OID_802_11_CONFIGURATION, ndis::OID_GEN_MEDIA_CONNECT_STATUS,
                  ndis::OID_GEN_LINK_SPEED, ndis::OID_802_11_INFRASTRUCTURE_MODE,
                  ndis::OID_802_11_SSID, ndis::OID_802_11_ENCRYPTION_STATUS,
                  ndis::OID_802_11_AUTHENTICATION_MODE, ndis::OID_802_11_POWER_MODE,
                  ndis::OID_802_11_BSSID, ndis::OID_802_11_RSSI,
                  ndis::OID_802_11_NETWORK_TYPE_IN_USE, ndis::OID_802_11_FRAGMENTATION_THRESHOLD,
                  ndis::OID_802_11_RTS_THRESHOLD, ndis::OID_JV_CUSTOM));
  // Every dynamic request is a query. The link-quality request is 16 bytes long and carries 16 in
  // its first field, next to the subcode.
  for (const OidRequest& request : library.requests) EXPECT_TRUE(request.query);
  const OidRequest& quality = library.requests.back();
  EXPECT_EQ(quality.length, 16u);
  EXPECT_EQ(ReadU32LE(quality.bytes, 0), 16u);
  EXPECT_EQ(quality.subcode, ndis::kSubcodeLinkQuality);
}

// A card that reports success without writing its answer leaves the
// buffers as the adapter preset them; and every request has its record's size.
TEST_F(DynamicPropertyTest, BuffersHaveTheirRecordSizeAndPresetsStandWhenNothingIsWritten) {
  ReadCapabilities();
  AnswerConnected();
  for (const uint32_t oid : {ndis::OID_GEN_MEDIA_CONNECT_STATUS, ndis::OID_GEN_LINK_SPEED,
                             ndis::OID_802_11_RSSI, ndis::OID_802_11_FRAGMENTATION_THRESHOLD,
                             ndis::OID_802_11_RTS_THRESHOLD, ndis::OID_802_11_SSID})
    library.Answer(oid, {});  // success, nothing written
  DynamicProperty record;
  record.mediaState = 0;
  record.linkSpeed = 9;
  record.rssi = 7;
  record.signal = 9;
  record.fragmentationThreshold = 9;
  record.rtsThreshold = 9;
  // Each preset overrides the caller's value: media state disconnected, link speed 0, RSSI -200
  // (which gives signal 0), both thresholds 0, and an empty SSID.
  EXPECT_TRUE(adapter.GetDynamicProperty(record));
  EXPECT_EQ(record.mediaState, ndis::NdisMediaStateDisconnected);
  EXPECT_EQ(record.linkSpeed, 0);
  EXPECT_EQ(record.rssi, -200);
  EXPECT_EQ(record.signal, 0);
  EXPECT_EQ(record.fragmentationThreshold, 0u);
  EXPECT_EQ(record.rtsThreshold, 0u);
  EXPECT_STREQ(record.ssid, "");

  struct Size {
    uint32_t oid;
    uint32_t length;
  };
  // Configuration is 32 bytes, SSID 36 (length plus 32 text bytes), BSSID 6, the custom request
  // 16, and every other field 4.
  const Size sizes[] = {{ndis::OID_802_11_CONFIGURATION, 32},
                        {ndis::OID_GEN_MEDIA_CONNECT_STATUS, 4},
                        {ndis::OID_GEN_LINK_SPEED, 4},
                        {ndis::OID_802_11_INFRASTRUCTURE_MODE, 4},
                        {ndis::OID_802_11_SSID, 36},
                        {ndis::OID_802_11_ENCRYPTION_STATUS, 4},
                        {ndis::OID_802_11_AUTHENTICATION_MODE, 4},
                        {ndis::OID_802_11_POWER_MODE, 4},
                        {ndis::OID_802_11_BSSID, 6},
                        {ndis::OID_802_11_RSSI, 4},
                        {ndis::OID_802_11_NETWORK_TYPE_IN_USE, 4},
                        {ndis::OID_802_11_FRAGMENTATION_THRESHOLD, 4},
                        {ndis::OID_802_11_RTS_THRESHOLD, 4},
                        {ndis::OID_JV_CUSTOM, 16}};
  // Fourteen requests, one per OID in the order listed. The indexes below follow it: 1 media
  // state, 2 link speed, 4 SSID, 9 RSSI, 11 and 12 the thresholds.
  ASSERT_EQ(library.requests.size(), std::size(sizes));
  for (size_t i = 0; i < std::size(sizes); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(library.requests[i].oid, sizes[i].oid);
    EXPECT_EQ(library.requests[i].length, sizes[i].length);
  }
  // The presets as the card received them.
  EXPECT_EQ(ReadU32LE(library.requests[1].bytes, 0), ndis::NdisMediaStateDisconnected);
  EXPECT_EQ(ReadU32LE(library.requests[2].bytes, 0), 0u);
  EXPECT_EQ(library.requests[4].bytes, std::vector<uint8_t>(36, 0));
  EXPECT_EQ(ReadI32LE(library.requests[9].bytes, 0), -200);
  EXPECT_EQ(ReadU32LE(library.requests[11].bytes, 0), 0u);
  EXPECT_EQ(ReadU32LE(library.requests[12].bytes, 0), 0u);
}

// Answers are divided by 10000 with truncation: 55000 is 5.5 Mb/s and stores 5, 2,550,000 stores
// 255, and every larger answer up to UINT32_MAX also stores 255.
TEST_F(DynamicPropertyTest, LinkSpeedIsTruncatedToWholeMegabitsAndSaturates) {
  struct Case {
    uint32_t answer;  // 100 b/s
    uint8_t megabits;
  };
  // Real cards run past the byte the record holds: 256 Mb/s must not read as 0.
  for (const Case& c : {Case{55000, 5}, Case{2'550'000, 255}, Case{2'560'000, 255},
                        Case{8'667'000, 255}, Case{UINT32_MAX, 255}}) {
    AnswerConnected();
    library.AnswerU32(ndis::OID_GEN_LINK_SPEED, c.answer);
    DynamicProperty record;
    adapter.GetDynamicProperty(record);
    EXPECT_EQ(record.linkSpeed, c.megabits) << c.answer;
  }
}

// Before any static read there is no channel list, so channel 6 reads as 0. After the read,
// 2484000 maps to 14, outside channels 1 to 11, and gives 0. A failed configuration query after a
// good one also gives 0 instead of keeping 6.
TEST_F(DynamicPropertyTest, ChannelIsZeroUnlessTheCardsChannelListHoldsIt) {
  AnswerConnected();
  DynamicProperty record;
  adapter.GetDynamicProperty(record);
  EXPECT_EQ(record.channel, 0) << "no channel list before the capabilities are read";

  ReadCapabilities();  // channels 1-11
  adapter.GetDynamicProperty(record);
  EXPECT_EQ(record.channel, 6);

  library.Answer(ndis::OID_802_11_CONFIGURATION, ConfigurationBytes(2484000));  // channel 14
  adapter.GetDynamicProperty(record);
  EXPECT_EQ(record.channel, 0);

  library.Answer(ndis::OID_802_11_CONFIGURATION, ConfigurationBytes(2437000));
  adapter.GetDynamicProperty(record);
  library.FailQuery(ndis::OID_802_11_CONFIGURATION);
  adapter.GetDynamicProperty(record);
  EXPECT_EQ(record.channel, 0);
}

// An SSID length of 33 makes the base CAdapter read return false and stop after the SSID request.
// Media state and link speed, read before it, are updated, the SSID is emptied, and every later
// field keeps the caller's value.
TEST_F(DynamicPropertyTest, SsidLongerThan32StopsTheReadKeepingLaterFields) {
  AnswerConnected();
  library.Answer(ndis::OID_802_11_SSID, SsidBytes(33, "Office"));
  DynamicProperty record;
  CopyToFixed(record.ssid, "Previous");
  record.mediaState = ndis::NdisMediaStateDisconnected;
  record.encryptionStatus = 99;
  CopyToFixed(record.bssid, "prev");
  record.rssi = -1;
  record.signal = 7;
  record.rtsThreshold = 9;

  CAdapter base(library, clock);
  EXPECT_FALSE(base.GetDynamicProperty(record));
  EXPECT_STREQ(record.ssid, "");
  EXPECT_EQ(record.mediaState, ndis::NdisMediaStateConnected);
  EXPECT_EQ(record.linkSpeed, 54);
  EXPECT_EQ(record.encryptionStatus, 99u);
  EXPECT_STREQ(record.bssid, "prev");
  EXPECT_EQ(record.rssi, -1);
  EXPECT_EQ(record.signal, 7);
  EXPECT_EQ(record.rtsThreshold, 9u);
  EXPECT_EQ(library.requests.back().oid, ndis::OID_802_11_SSID);

  // The chip adapter still completes the record with the link quality.
  EXPECT_TRUE(adapter.GetDynamicProperty(record));
  EXPECT_EQ(record.linkQuality, 80);
  // The chip adapter's read returns true here, and the record it completes, link quality included,
  // is the one cached.
  EXPECT_EQ(adapter.DynamicCache(), record);
}

// Exactly 32 SSID bytes are accepted, and record.ssid still reads back as all 32 characters when
// treated as a terminated string.
TEST_F(DynamicPropertyTest, SsidOfExactly32BytesIsKept) {
  AnswerConnected();
  const std::string ssid(32, 'x');
  library.Answer(ndis::OID_802_11_SSID, SsidBytes(32, ssid));
  DynamicProperty record;
  EXPECT_TRUE(adapter.GetDynamicProperty(record));
  EXPECT_EQ(std::string(record.ssid), ssid);
}

// The expected values all fit (rssi + 200) * 100 / 190, truncated and then held within 0 to 100.
// For example, -105 gives 95 * 100 / 190 = 50, -11 gives 189 * 100 / 190 = 99, and -5 gives 102,
// held at 100.
TEST_F(DynamicPropertyTest, RssiIsClampedIntoTheSignalPercentage) {
  struct Case {
    int32_t rssi;
    int signal;
  };
  for (const Case c : {Case{-5, 100}, Case{-10, 100}, Case{-11, 99}, Case{-105, 50}, Case{-200, 0},
                       Case{-250, 0}}) {
    AnswerConnected();
    library.AnswerU32(ndis::OID_802_11_RSSI, static_cast<uint32_t>(c.rssi));
    DynamicProperty record;
    adapter.GetDynamicProperty(record);
    EXPECT_EQ(record.rssi, c.rssi);
    EXPECT_EQ(record.signal, c.signal) << "rssi " << c.rssi;
  }
}

// Answers above 95 are stored as 95; 95 and below are stored as sent.
TEST_F(DynamicPropertyTest, LinkQualityIsCappedAt95) {
  struct Case {
    uint32_t answer;
    int stored;
  };
  for (const Case c : {Case{96, 95}, Case{250, 95}, Case{95, 95}, Case{40, 40}}) {
    AnswerConnected();
    library.AnswerSubcodeU32(ndis::kSubcodeLinkQuality, c.answer);
    DynamicProperty record;
    adapter.GetDynamicProperty(record);
    EXPECT_EQ(record.linkQuality, c.stored) << "answer " << c.answer;
  }
}

// A failed link-quality subcode does not fail the read: the caller's 33 stays, and the cache still
// gets the new SSID along with that 33.
TEST_F(DynamicPropertyTest, FailedLinkQualityKeepsThePreviousValueAndStillCaches) {
  AnswerConnected();
  library.Answer(ndis::OID_802_11_SSID, SsidBytes(4, "Cafe"));
  library.FailSubcode(ndis::kSubcodeLinkQuality);
  DynamicProperty record;
  record.linkQuality = 33;

  EXPECT_TRUE(adapter.GetDynamicProperty(record));
  EXPECT_EQ(record.linkQuality, 33);
  EXPECT_STREQ(adapter.DynamicCache().ssid, "Cafe");
  EXPECT_EQ(adapter.DynamicCache().linkQuality, 33);
}

// Counters are answered as 8-byte values, and only their low 32 bits count: 0x1'0000'0100 reads as
// 0x100.
TEST_F(DynamicPropertyTest, FrameCountsAreDifferencesOfTheLow32Bits) {
  auto answerCounters = [this](uint64_t sent, uint64_t received) {
    std::vector<uint8_t> bytes(8);
    WriteU64LE(bytes, 0, sent);
    library.Answer(ndis::OID_GEN_XMIT_OK, bytes);
    WriteU64LE(bytes, 0, received);
    library.Answer(ndis::OID_GEN_RCV_OK, bytes);
  };
  uint32_t sent = 0;
  uint32_t received = 0;

  answerCounters(0x1'0000'0100, 50);
  ASSERT_TRUE(adapter.GetTxRxCounts(sent, received));
  EXPECT_EQ(sent, 0x100u) << "the first call returns the whole counts";
  EXPECT_EQ(received, 50u);

  answerCounters(0x1'0000'0130, 0x10);  // the receive counter wrapped
  ASSERT_TRUE(adapter.GetTxRxCounts(sent, received));
  EXPECT_EQ(sent, 0x30u);
  // The subtraction is done in uint32_t, so 0x10 - 50 wraps to 2^32 - 34 instead of going
  // negative.
  EXPECT_EQ(received, 0x10u - 50u);
  EXPECT_EQ(library.requests.back().length, 8u);

  sent = received = 1234;
  answerCounters(0x1'0000'0200, 0x20);
  library.FailQuery(ndis::OID_GEN_RCV_OK);
  // A failed receive query returns false and leaves both outputs untouched, even though the send
  // count was read successfully.
  EXPECT_FALSE(adapter.GetTxRxCounts(sent, received));
  EXPECT_EQ(sent, 1234u);
  EXPECT_EQ(received, 1234u);

  library.FailQuery(ndis::OID_GEN_XMIT_OK);
  EXPECT_FALSE(adapter.GetTxRxCounts(sent, received));
  EXPECT_EQ(sent, 1234u);
}

TEST_F(DynamicPropertyTest, FailedReceiveCountLeavesThePreviousCountsForTheNextCall) {
  bool receiveFails = false;
  // Returning nullopt lets the scripted answers stand; only the receive query fails, and only
  // while receiveFails is set.
  library.responder = [&receiveFails](const OidRequest& request) -> std::optional<OidReply> {
    if (receiveFails && request.oid == ndis::OID_GEN_RCV_OK)
      return OidReply{false, WLAN_NDIS_STATUS_FAILURE, {}};
    return std::nullopt;
  };
  auto answer = [this](uint32_t sent, uint32_t received) {
    library.Answer(ndis::OID_GEN_XMIT_OK, U32Bytes(sent));
    library.Answer(ndis::OID_GEN_RCV_OK, U32Bytes(received));
  };
  uint32_t sent = 0;
  uint32_t received = 0;
  answer(100, 200);
  adapter.GetTxRxCounts(sent, received);

  receiveFails = true;
  answer(150, 260);
  // The failed call stores no counts for either direction, so the next differences are taken
  // against 100 and 200: 170 - 100 = 70 and 290 - 200 = 90.
  EXPECT_FALSE(adapter.GetTxRxCounts(sent, received));

  receiveFails = false;
  answer(170, 290);
  ASSERT_TRUE(adapter.GetTxRxCounts(sent, received));
  EXPECT_EQ(sent, 70u);
  EXPECT_EQ(received, 90u);
}

}  // namespace
