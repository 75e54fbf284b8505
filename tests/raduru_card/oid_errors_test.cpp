// Requests the card cannot honour get the NDIS status that says why, and
// never a byte written outside the caller's buffer (the buffers here are
// exactly as long as given, so a sanitizer build catches any overrun).
#include <gtest/gtest.h>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "tests/raduru_card/card_harness.h"

namespace {

using cardtest::Harness;

// Bytes 0-3 hold the buffer length, 4-7 the subcode and 8-11 a value, each as a little-endian u32.
// The vector is exactly length bytes long, so Custom(50, 12) has nothing after the value.
std::vector<uint8_t> Custom(uint32_t subcode, size_t length, uint32_t value = 0) {
  std::vector<uint8_t> buffer(length);
  WriteU32LE(buffer, 0, static_cast<uint32_t>(length));
  WriteU32LE(buffer, 4, subcode);
  WriteU32LE(buffer, 8, value);
  return buffer;
}

// Writes a total length of keyLength + 12, then the index, then the key length, into bufferLength
// zero bytes. WepKey(0, 13, 20) claims 25 bytes but supplies only 20, and the cases expect 25 back
// as the needed length.
std::vector<uint8_t> WepKey(uint32_t index, uint32_t keyLength, size_t bufferLength) {
  std::vector<uint8_t> buffer(bufferLength);
  WriteU32LE(buffer, 0, keyLength + 12);
  WriteU32LE(buffer, 4, index);
  WriteU32LE(buffer, 8, keyLength);
  return buffer;
}

// One refused request: query or set, the OID, the exact bytes sent, the expected status and the
// expected reported length.
struct Refusal {
  const char* name;
  bool query;
  uint32_t oid;
  std::vector<uint8_t> buffer;
  uint32_t status;
  uint32_t bytes;  // needed length where the status carries one
};

// Lets gtest print each case by its name instead of dumping its bytes.
void PrintTo(const Refusal& c, std::ostream* out) { *out << c.name; }

class OidRefusalTest : public testing::TestWithParam<Refusal> {};

// Every case runs against one adapter configured with wpa2 false, which UnsupportedWpa2 depends
// on. The buffer is copied so that the card gets a mutable vector of exactly the case's length.
// Each call must fail and report both the status and the length.
TEST_P(OidRefusalTest, AnswersWithTheStatus) {
  const Refusal& refusal = GetParam();
  Harness harness(
      R"({"adapters": [{"adapterName": "A", "mac": "02:00:00:00:00:01", "wpa2": false}]})");
  std::vector<uint8_t> buffer = refusal.buffer;
  uint32_t bytes = 0;
  uint32_t status = 0;
  EXPECT_FALSE(harness.card().OidRequest(refusal.oid, buffer, refusal.query, bytes, status));
  EXPECT_EQ(status, refusal.status) << std::hex << status;
  EXPECT_EQ(bytes, refusal.bytes);
}

constexpr uint32_t kTooShort = WLAN_NDIS_STATUS_BUFFER_TOO_SHORT;
constexpr uint32_t kBadLength = WLAN_NDIS_STATUS_INVALID_LENGTH;
constexpr uint32_t kBadData = WLAN_NDIS_STATUS_INVALID_DATA;
constexpr uint32_t kNotSupported = WLAN_NDIS_STATUS_NOT_SUPPORTED;

// Needed lengths follow the record asked for. ShortSsidSet needs 36: a 4-byte length plus 32 SSID
// bytes. SsidLongerThanBuffer declares 10 bytes after its length but sends only 2, so it needs 14.
// ShortCapabilityQuery needs 16 + 8 * 8 = 80. Refusals for bad data or unsupported requests report
// 0 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, OidRefusalTest,
    testing::Values(
        Refusal{"UnknownQuery", true, 0x0D010299, std::vector<uint8_t>(64), kNotSupported, 0},
        Refusal{"UnknownSet", false, 0x0D010299, std::vector<uint8_t>(64), kNotSupported, 0},
        Refusal{"SetOfQueryOnlyOid", false, ndis::OID_802_11_RSSI, std::vector<uint8_t>(4),
                kNotSupported, 0},
        Refusal{"UnknownSubcode", true, ndis::OID_JV_CUSTOM, Custom(99, 16), kNotSupported, 0},
        Refusal{"SetOfQueryOnlySubcode", false, ndis::OID_JV_CUSTOM, Custom(50, 12), kNotSupported,
                0},
        Refusal{"ShortU32Query", true, ndis::OID_GEN_MEDIA_CONNECT_STATUS, std::vector<uint8_t>(3),
                kTooShort, 4},
        Refusal{"ShortSsidQuery", true, ndis::OID_802_11_SSID, std::vector<uint8_t>(35), kTooShort,
                36},
        Refusal{"ShortConfigurationQuery", true, ndis::OID_802_11_CONFIGURATION,
                std::vector<uint8_t>(31), kTooShort, 32},
        Refusal{"ShortCapabilityQuery", true, ndis::OID_802_11_CAPABILITY, std::vector<uint8_t>(20),
                kTooShort, 16 + 8 * 8},
        Refusal{"ShortRatesQuery", true, ndis::OID_802_11_SUPPORTED_RATES, std::vector<uint8_t>(8),
                kTooShort, 12},
        Refusal{"ShortCounterQuery", true, ndis::OID_GEN_XMIT_OK, std::vector<uint8_t>(2),
                kTooShort, 8},
        Refusal{"SubcodeWithoutData", true, ndis::OID_JV_CUSTOM, Custom(50, 8), kTooShort, 12},
        Refusal{"ChannelReportCut", true, ndis::OID_JV_CUSTOM, Custom(51, 20), kTooShort, 8 + 24},
        Refusal{"ShortSsidSet", false, ndis::OID_802_11_SSID, std::vector<uint8_t>(3), kBadLength,
                36},
        Refusal{"SsidLongerThanBuffer",
                false,
                ndis::OID_802_11_SSID,
                {10, 0, 0, 0, 'a', 'b'},
                kBadLength,
                14},
        Refusal{"SsidOf33Bytes", false, ndis::OID_802_11_SSID, {33, 0, 0, 0}, kBadData, 0},
        Refusal{"ShortModeSet", false, ndis::OID_802_11_INFRASTRUCTURE_MODE,
                std::vector<uint8_t>(2), kBadLength, 4},
        Refusal{"UnknownMode", false, ndis::OID_802_11_INFRASTRUCTURE_MODE, U32Bytes(3), kBadData,
                0},
        Refusal{"UnsupportedWpa2", false, ndis::OID_802_11_AUTHENTICATION_MODE, U32Bytes(7),
                kBadData, 0},
        Refusal{"EncryptionKeyAbsent", false, ndis::OID_802_11_ENCRYPTION_STATUS, U32Bytes(5),
                kBadData, 0},
        Refusal{"FragmentationTooSmall", false, ndis::OID_802_11_FRAGMENTATION_THRESHOLD,
                U32Bytes(255), kBadData, 0},
        Refusal{"WepHeaderCut", false, ndis::OID_802_11_ADD_WEP, WepKey(0, 5, 8), kBadLength, 12},
        Refusal{"WepKeyPastBuffer", false, ndis::OID_802_11_ADD_WEP, WepKey(0, 13, 20), kBadLength,
                25},
        Refusal{"WepKeyHugeLength", false, ndis::OID_802_11_ADD_WEP, WepKey(0, 0xFFFFFFF0u, 64),
                kBadData, 0},
        Refusal{"WepKeyIndex4", false, ndis::OID_802_11_ADD_WEP, WepKey(4, 5, 64), kBadData, 0},
        Refusal{"RemoveTransmitKey", false, ndis::OID_802_11_REMOVE_WEP, U32Bytes(0x80000000u),
                kBadData, 0},
        Refusal{"ShortConfigurationSet", false, ndis::OID_802_11_CONFIGURATION,
                std::vector<uint8_t>(16), kBadLength, 32},
        Refusal{"ConfigurationOffChannel", false, ndis::OID_802_11_CONFIGURATION,
                [] {
                  // A 32-byte configuration record, all zero except the u32 100 at offset 4 and
                  // the frequency in kHz at offset 12.
                  std::vector<uint8_t> record(32);
                  WriteU32LE(record, 4, 100);
                  WriteU32LE(record, 12, 2484000);  // channel 14 is not in the card's report
                  return record;
                }(),
                kBadData, 0},
        Refusal{"ShortRadioSet", false, ndis::OID_JV_CUSTOM, Custom(114, 8), kBadLength, 12}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

// A card created from an empty configuration has no selected adapter. Queries therefore fail with
// ADAPTER_NOT_READY, selecting an unknown name fails, and the supplicant status reads 0.
TEST(OidReadinessTest, NoSelectedAdapterIsNotReady) {
  TempBaseFolder folder;
  FakeClock clock;
  auto card = raduru::CreateVirtualCard("", clock, nullptr);
  ASSERT_NE(card, nullptr);
  std::vector<uint8_t> buffer(4);
  uint32_t bytes = 0;
  uint32_t status = 0;
  EXPECT_FALSE(card->OidRequest(ndis::OID_GEN_LINK_SPEED, buffer, true, bytes, status));
  EXPECT_EQ(status, WLAN_NDIS_STATUS_ADAPTER_NOT_READY);
  EXPECT_FALSE(card->IsSelectedActive());
  EXPECT_FALSE(card->SelectAdapter("no such adapter"));
  EXPECT_EQ(card->SupplicantStatus(), 0);
}

// Before any association, BSSID and RSSI are refused as not ready. Connect status and link speed
// still answer, with disconnected and 0.
TEST(OidReadinessTest, LinkOidsWaitForAnAssociation) {
  Harness harness;
  for (uint32_t oid : {ndis::OID_802_11_BSSID, ndis::OID_802_11_RSSI}) {
    const auto reply = harness.Query(oid, 8);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.status, WLAN_NDIS_STATUS_ADAPTER_NOT_READY);
  }
  EXPECT_EQ(harness.QueryU32(ndis::OID_GEN_MEDIA_CONNECT_STATUS), ndis::NdisMediaStateDisconnected);
  EXPECT_EQ(harness.QueryU32(ndis::OID_GEN_LINK_SPEED), 0u);
}

// Each set value must come back unchanged from the next query. The IP settings block round-trips
// only at exactly WLAN_IP_SETTINGS_SIZE bytes. The 0x5A fill makes any byte that is not written
// back stand out, and a block one byte short is refused.
TEST(OidSettingsTest, SetsAreReadBack) {
  Harness harness;
  EXPECT_TRUE(harness.SetU32(ndis::OID_802_11_POWER_MODE, ndis::Ndis802_11PowerModeMAX_PSP).ok);
  EXPECT_TRUE(harness.SetU32(ndis::OID_802_11_RTS_THRESHOLD, 500).ok);
  EXPECT_TRUE(harness.SetU32(ndis::OID_802_11_FRAGMENTATION_THRESHOLD, 1024).ok);
  EXPECT_TRUE(
      harness.SetU32(ndis::OID_802_11_AUTHENTICATION_MODE, ndis::Ndis802_11AuthModeWPA2PSK).ok);
  EXPECT_EQ(harness.QueryU32(ndis::OID_802_11_POWER_MODE), ndis::Ndis802_11PowerModeMAX_PSP);
  EXPECT_EQ(harness.QueryU32(ndis::OID_802_11_RTS_THRESHOLD), 500u);
  EXPECT_EQ(harness.QueryU32(ndis::OID_802_11_FRAGMENTATION_THRESHOLD), 1024u);
  EXPECT_EQ(harness.QueryU32(ndis::OID_802_11_AUTHENTICATION_MODE),
            ndis::Ndis802_11AuthModeWPA2PSK);

  std::vector<uint8_t> settings(WLAN_IP_SETTINGS_SIZE, 0x5A);
  EXPECT_TRUE(harness.card().ApplyIpSettings(settings));
  std::vector<uint8_t> readBack(WLAN_IP_SETTINGS_SIZE);
  EXPECT_TRUE(harness.card().GetIpSettings(readBack));
  EXPECT_EQ(readBack, settings);
  EXPECT_FALSE(harness.card().ApplyIpSettings(std::vector<uint8_t>(WLAN_IP_SETTINGS_SIZE - 1)));
}

}  // namespace
