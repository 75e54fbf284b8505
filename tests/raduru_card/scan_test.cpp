// What the card says about itself and what it hears, byte for byte.
#include <gtest/gtest.h>

#include <limits>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "tests/raduru_card/card_harness.h"

namespace {

using cardtest::BssRecord;
using cardtest::Harness;
using cardtest::Hex;

// This body prefix marks an element 221 as the WPA vendor element, which tells it apart from other
// vendor elements.
constexpr uint8_t kWpaHeader[] = {0x00, 0x50, 0xF2, 0x01};

// The default harness has one adapter. Index 0 describes it with kind 6, a driver key ending in
// 0007, and a nonempty name, version and date. Indexes 1, -1 and INT_MIN are refused.
TEST(CardIdentityTest, DefaultAdapterDescribesItself) {
  Harness harness;
  auto& card = harness.card();
  EXPECT_EQ(card.AdapterCount(), 1);
  NicInfo info{};
  ASSERT_TRUE(card.AdapterInfo(0, info));
  EXPECT_EQ(info.AdapterKind, 6u);
  const std::string key = info.DriverKey;
  EXPECT_EQ(key.substr(key.size() - 4), "0007");
  EXPECT_STRNE(info.DisplayName, "");
  EXPECT_STRNE(info.DriverVersion, "");
  EXPECT_STRNE(info.DriverDate, "");
  EXPECT_FALSE(card.AdapterInfo(1, info));
  EXPECT_FALSE(card.AdapterInfo(-1, info));
  EXPECT_FALSE(card.AdapterInfo(std::numeric_limits<int>::min(), info));
  EXPECT_TRUE(card.IsSelectedActive());
}

// Supported rates take 12 bytes, and the MAC takes 6. The capability record's length field must
// equal 16 + 8 per pair, and one of the pairs must be WPA2. The network-type list starts with a
// count of 3, with DS first.
TEST(CardIdentityTest, CapabilityOidsAnswerNdisRecords) {
  Harness harness;
  const auto rates = harness.Query(ndis::OID_802_11_SUPPORTED_RATES, 32);
  ASSERT_TRUE(rates.ok);
  EXPECT_EQ(rates.bytes, 12u);
  EXPECT_EQ(std::vector<uint8_t>(rates.data.begin(), rates.data.begin() + 5),
            (std::vector<uint8_t>{0x82, 0x84, 0x8B, 0x96, 0x0C}));

  const auto mac = harness.Query(ndis::OID_802_3_CURRENT_ADDRESS, 16);
  ASSERT_TRUE(mac.ok);
  EXPECT_EQ(mac.bytes, 6u);
  EXPECT_EQ(std::vector<uint8_t>(mac.data.begin(), mac.data.begin() + 6), Hex("024A56001001"));

  const auto capability = harness.Query(ndis::OID_802_11_CAPABILITY, 136);
  ASSERT_TRUE(capability.ok);
  const uint32_t pairs = capability.U32(ndis::kCapabilityPairCount);
  EXPECT_EQ(capability.U32(0), 16 + 8 * pairs);
  bool wpa2 = false;
  for (uint32_t i = 0; i < pairs; ++i)
    wpa2 |= capability.U32(ndis::kCapabilityPairs + 8 * i) == ndis::Ndis802_11AuthModeWPA2;
  EXPECT_TRUE(wpa2);

  const auto types = harness.Query(ndis::OID_802_11_NETWORK_TYPES_SUPPORTED, 28);
  ASSERT_TRUE(types.ok);
  EXPECT_EQ(types.U32(0), 3u);
  EXPECT_EQ(types.U32(4), ndis::Ndis802_11DS);
  EXPECT_EQ(harness.QueryU32(ndis::OID_802_11_NETWORK_TYPE_IN_USE), ndis::Ndis802_11OFDM24);
}

// Each subcode's answer follows the 8-byte header, so values are read at offset 8. The channel
// report's 25 bytes also follow that header, which makes the reported length 8 + 25 = 33.
TEST(CardIdentityTest, VendorSubcodesAnswerAfterTheirHeader) {
  Harness harness;
  EXPECT_EQ(harness.QueryCustom(ndis::kSubcodeRegion).U32(8), 16u);
  EXPECT_EQ(harness.QueryCustom(ndis::kSubcodeAllChannels).U32(8), 0u);
  EXPECT_EQ(harness.QueryCustom(ndis::kSubcodeRadio).U32(8), 1u);
  EXPECT_EQ(harness.QueryCustom(ndis::kSubcodeLinkQuality, 16).U32(8), 0u);  // not associated

  const auto report = harness.QueryCustom(ndis::kSubcodeChannelReport, 100);
  ASSERT_TRUE(report.ok);
  const std::vector<uint8_t> expected = {1,  2,  3,  4,  5,  6,  7,  8,   9,   10,  11,  255, 36,
                                         40, 44, 48, 52, 56, 60, 64, 149, 153, 157, 161, 0};
  EXPECT_EQ(
      std::vector<uint8_t>(report.data.begin() + 8, report.data.begin() + 8 + expected.size()),
      expected);
  EXPECT_EQ(report.bytes, 8 + expected.size());
}

// The expected view of one BSS record. dsConfig is in kHz, and security names which element the
// record must carry: the WPA vendor element or RSN element 48.
struct Heard {
  std::string ssid;
  uint32_t privacy;
  uint32_t mode;
  uint32_t dsConfig;
  uint32_t networkType;
  enum { kNone, kWpa, kRsn } security;
};

// Each of the nine default records must match its SSID, privacy, mode and frequency, and its
// elements must agree. Privacy must set capability bit 0x0010; mode 1 must set 0x0001 and any
// other mode 0x0002. The DS element must hold the channel derived from the frequency: 2437000 kHz
// gives (2437 - 2407) / 5 = 6, and 5180000 gives (5180 - 5000) / 5 = 36. The hidden entry has an
// empty SSID with length 0.
TEST(CardScanTest, DefaultAirCarriesRealElements) {
  Harness harness;
  const auto list = harness.Query(ndis::OID_802_11_BSSID_LIST, 65536);
  ASSERT_TRUE(list.ok);
  const auto records = cardtest::ParseBssidList(list.data, list.bytes, true);
  const std::vector<Heard> expected = {{"Lobby", 0, 1, 2412000, 3, Heard::kNone},
                                       {"Office-WEP64", 1, 1, 2437000, 3, Heard::kNone},
                                       {"Lab-WEP128", 1, 1, 2462000, 3, Heard::kNone},
                                       {"Home-WPA", 1, 1, 2422000, 3, Heard::kWpa},
                                       {"Home-WPA2", 1, 1, 2452000, 3, Heard::kRsn},
                                       {"Corp-8021X", 1, 1, 2437000, 3, Heard::kRsn},
                                       {"Picnic", 0, 0, 2457000, 1, Heard::kNone},
                                       {"", 0, 1, 2427000, 3, Heard::kNone},
                                       {"Roof-5GHz", 1, 1, 5180000, 2, Heard::kRsn}};
  ASSERT_EQ(records.size(), expected.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const BssRecord& record = records[i];
    const Heard& heard = expected[i];
    SCOPED_TRACE(heard.ssid.empty() ? "hidden" : heard.ssid);
    EXPECT_EQ(std::string(record.ssid.begin(), record.ssid.end()), heard.ssid);
    EXPECT_EQ(record.ssidLength, heard.ssid.size());
    EXPECT_EQ(record.privacy, heard.privacy);
    EXPECT_EQ(record.infrastructureMode, heard.mode);
    EXPECT_EQ(record.dsConfig, heard.dsConfig);
    EXPECT_EQ(record.networkType, heard.networkType);
    EXPECT_EQ((record.capability & 0x0010) != 0, heard.privacy != 0);
    EXPECT_EQ(record.capability & 0x0003, heard.mode == 1 ? 0x0001 : 0x0002);
    EXPECT_EQ(record.Element(0), std::vector<uint8_t>(record.ssid));
    const auto ds = record.Element(3);
    ASSERT_TRUE(ds.has_value());
    const uint32_t channel = heard.dsConfig >= 5000000 ? (heard.dsConfig / 1000 - 5000) / 5
                                                       : (heard.dsConfig / 1000 - 2407) / 5;
    EXPECT_EQ(*ds, std::vector<uint8_t>{static_cast<uint8_t>(channel)});
    EXPECT_EQ(record.Element(221, {kWpaHeader, kWpaHeader + 4}).has_value(),
              heard.security == Heard::kWpa);
    EXPECT_EQ(record.Element(48).has_value(), heard.security == Heard::kRsn);
  }

  // WPA-PSK with TKIP: version 1, group TKIP, one TKIP pairwise suite, one PSK suite.
  EXPECT_EQ(*records[3].Element(221), Hex("0050f2010100"
                                          "0050f202"
                                          "0100"
                                          "0050f202"
                                          "0100"
                                          "0050f202"));
  // WPA2 802.1X with CCMP, then two bytes of RSN capabilities.
  EXPECT_EQ(*records[5].Element(48), Hex("0100"
                                         "000fac04"
                                         "0100"
                                         "000fac04"
                                         "0100"
                                         "000fac01"
                                         "0000"));
  // Eight rates in the rates element, the other four in the extended rates element.
  EXPECT_EQ(records[0].Element(1)->size(), 8u);
  // The four rates past the first eight go into extended rates element 50, so the parsed rate list
  // totals 12.
  EXPECT_EQ(*records[0].Element(50), Hex("3048606c"));
  EXPECT_EQ(records[0].rates.size(), 12u);
  EXPECT_EQ(records[0].rssi, -48);
}

// A 100-byte buffer is refused with the full list length. A second query with exactly that length
// succeeds, reports the same length and parses into all nine records.
TEST(CardScanTest, ShortBufferGetsTheNeededLength) {
  Harness harness;
  const auto tooShort = harness.Query(ndis::OID_802_11_BSSID_LIST, 100);
  EXPECT_FALSE(tooShort.ok);
  EXPECT_EQ(tooShort.status, WLAN_NDIS_STATUS_BUFFER_TOO_SHORT);
  ASSERT_GT(tooShort.bytes, 100u);
  const auto exact = harness.Query(ndis::OID_802_11_BSSID_LIST, tooShort.bytes);
  ASSERT_TRUE(exact.ok);
  EXPECT_EQ(exact.bytes, tooShort.bytes);
  EXPECT_EQ(cardtest::ParseBssidList(exact.data, exact.bytes, true).size(), 9u);
}

// With extended scan entries turned off, the list is a 4-byte header plus one plain record of
// kBssPlainSize, and its rates stop at eight.
TEST(CardScanTest, PlainEntriesStopAfterEightRates) {
  Harness harness(R"({"adapters": [{"adapterName": "A", "mac": "02:00:00:00:00:01",
                                    "extendedScanEntries": false}],
                      "networks": [{"bssid": "00:1A:2B:00:00:01", "ssid": "Lobby", "channel": 1}]})");
  const auto list = harness.Query(ndis::OID_802_11_BSSID_LIST, 4096);
  ASSERT_TRUE(list.ok);
  EXPECT_EQ(list.bytes, 4 + ndis::kBssPlainSize);
  const auto records = cardtest::ParseBssidList(list.data, list.bytes, false);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].rates.size(), 8u);
}

// Only two networks get through. At -85 dBm, equal to the sensitivity, a network is kept, and at
// -86 it is dropped. Channel 11 is missing from the channel report. Channel 36 is in the report,
// but the adapter's network types leave out its band.
TEST(CardScanTest, HearsOnlyItsChannelsBandsAndSensitivity) {
  Harness harness(R"({"adapters": [{"adapterName": "A", "mac": "02:00:00:00:00:01",
                                    "channelReport": [1, 2, 3, 4, 5, 6, 255, 36],
                                    "networkTypes": [1, 3], "sensitivityDbm": -85}],
                      "networks": [
                        {"bssid": "00:00:00:00:00:01", "ssid": "heard", "channel": 6, "signalDbm": -85},
                        {"bssid": "00:00:00:00:00:02", "ssid": "too weak", "channel": 6, "signalDbm": -86},
                        {"bssid": "00:00:00:00:00:03", "ssid": "off channel", "channel": 11},
                        {"bssid": "00:00:00:00:00:04", "ssid": "no 11a", "channel": 36},
                        {"bssid": "00:00:00:00:00:05", "ssid": "zeros", "channel": 2,
                         "hidden": true, "hiddenSsid": "zeros"}]})");
  const auto list = harness.Query(ndis::OID_802_11_BSSID_LIST, 4096);
  const auto records = cardtest::ParseBssidList(list.data, list.bytes, true);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(std::string(records[0].ssid.begin(), records[0].ssid.end()), "heard");
  // A hidden network may also advertise zeros of its name's length.
  EXPECT_EQ(records[1].ssidLength, 5u);
  // Both the SSID field and element 0 hold five zero bytes instead of the configured name.
  EXPECT_EQ(records[1].ssid, std::vector<uint8_t>(5, 0));
  EXPECT_EQ(records[1].Element(0), std::vector<uint8_t>(5, 0));
}

}  // namespace
