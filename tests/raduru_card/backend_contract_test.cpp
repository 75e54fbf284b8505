// What the program relies on from any card backend, run against the virtual
// card and the Linux card (over recorded kernel replies) alike.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "tests/raduru_card/card_harness.h"
#include "tests/raduru_card/linux_card_harness.h"

namespace {

// The card pointer points into the harness that owner holds, so owner must stay alive for as long
// as card is used. Holding it as shared_ptr<void> still runs the harness's own destructor when the
// last copy goes.
struct Subject {
  std::shared_ptr<void> owner;  // keeps the card's world alive
  raduru::CardBackend* card = nullptr;
};

// name labels the test instance. make builds a new, independent subject each time it is called.
struct Backend {
  const char* name;
  Subject (*make)();
};

// gtest calls this overload to print the parameter, so failure messages show the backend's name
// instead of raw bytes.
void PrintTo(const Backend& backend, std::ostream* out) { *out << backend.name; }

Subject VirtualCard() {
  auto harness = std::make_shared<cardtest::Harness>();
  return {harness, &harness->card()};
}

// Start is called before the card is handed out, so every test gets a harness that has already
// been started.
Subject LinuxCard() {
  auto harness = std::make_shared<cardtest::LinuxHarness>();
  harness->Start();
  return {harness, &harness->card()};
}

class BackendContract : public testing::TestWithParam<Backend> {
 protected:
  // Each test builds its own backend, so no state carries over from one test to the next. subject_
  // keeps the harness alive until the fixture is destroyed.
  void SetUp() override { subject_ = GetParam().make(); }
  raduru::CardBackend& card() { return *subject_.card; }

 private:
  Subject subject_;
};

// A zero byte anywhere within the N bytes counts, not only one at the end. The whole array is
// searched, whatever it holds.
template <size_t N>
bool Terminated(const char (&text)[N]) {
  return std::memchr(text, '\0', N) != nullptr;
}

TEST_P(BackendContract, NicInfoTextsAreTerminated) {
  const int count = card().AdapterCount();
  ASSERT_GE(count, 1);
  for (int i = 0; i < count; ++i) {
    NicInfo info;
    // Filling the struct with 0xFF means any text field the backend leaves unwritten has no zero
    // byte, so Terminated catches it.
    std::memset(&info, 0xFF, sizeof info);
    ASSERT_TRUE(card().AdapterInfo(i, info));
    EXPECT_EQ(info.AdapterKind, 6u);
    EXPECT_TRUE(Terminated(info.DisplayName) && Terminated(info.AdapterName) &&
                Terminated(info.DriverKey) && Terminated(info.DriverVersion) &&
                Terminated(info.DriverDate));
    EXPECT_GT(std::strlen(info.AdapterName), 0u);
  }
  // The index equal to count is one past the last adapter, and the call must fail.
  NicInfo past{};
  EXPECT_FALSE(card().AdapterInfo(count, past));
}

TEST_P(BackendContract, BssidListRecordsTileTheAnswer) {
  EXPECT_TRUE(
      cardtest::SetCard(card(), ndis::OID_802_11_BSSID_LIST_SCAN, std::vector<uint8_t>(4)).ok);
  const cardtest::Reply list = cardtest::QueryCard(card(), ndis::OID_802_11_BSSID_LIST, 65536);
  ASSERT_TRUE(list.ok);
  // With extended set, the parser checks that each record fits and that the records cover the
  // answered bytes exactly. Otherwise it adds a gtest failure.
  EXPECT_FALSE(cardtest::ParseBssidList(list.data, list.bytes, true).empty());
}

TEST_P(BackendContract, ShortBufferSaysHowMuchIsNeeded) {
  cardtest::SetCard(card(), ndis::OID_802_11_BSSID_LIST_SCAN, std::vector<uint8_t>(4));
  const cardtest::Reply whole = cardtest::QueryCard(card(), ndis::OID_802_11_BSSID_LIST, 65536);
  ASSERT_TRUE(whole.ok);
  // An 8-byte buffer is smaller than the whole list, so the backend must refuse and report in
  // bytes the full size it needs. Querying again with exactly that size must then succeed.
  const cardtest::Reply cut = cardtest::QueryCard(card(), ndis::OID_802_11_BSSID_LIST, 8);
  EXPECT_FALSE(cut.ok);
  EXPECT_EQ(cut.status, WLAN_NDIS_STATUS_BUFFER_TOO_SHORT);
  EXPECT_EQ(cut.bytes, whole.bytes);
  EXPECT_TRUE(cardtest::QueryCard(card(), ndis::OID_802_11_BSSID_LIST, whole.bytes).ok);

  const cardtest::Reply ssid = cardtest::QueryCard(card(), ndis::OID_802_11_SSID, 4);
  EXPECT_EQ(ssid.status, WLAN_NDIS_STATUS_BUFFER_TOO_SHORT);
  EXPECT_EQ(ssid.bytes, ndis::kSsidRecordSize);
  // With length 8, the length and subcode headers fill the whole buffer, leaving no room for the
  // radio value.
  EXPECT_EQ(cardtest::QueryCardCustom(card(), ndis::kSubcodeRadio, 8).status,
            WLAN_NDIS_STATUS_BUFFER_TOO_SHORT);
}

TEST_P(BackendContract, UnknownRequestsAreRefused) {
  // No backend handles this OID. Queries, sets and custom subcodes must all answer NOT_SUPPORTED
  // rather than fail some other way.
  constexpr uint32_t kUnknownOid = 0x0D01FFFF;
  EXPECT_EQ(cardtest::QueryCard(card(), kUnknownOid, 64).status, WLAN_NDIS_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(cardtest::SetCard(card(), kUnknownOid, std::vector<uint8_t>(64)).status,
            WLAN_NDIS_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(cardtest::QueryCardCustom(card(), 9999, 16).status, WLAN_NDIS_STATUS_NOT_SUPPORTED);
}

// The library asks the capability first, but a backend called without it
// must still refuse rather than pretend.
TEST_P(BackendContract, OperationsWithoutTheirCapabilityRefuse) {
  const raduru::BackendCapabilities capabilities = card().Capabilities();
  // One buffer sized to the larger of the two record sizes serves both the supplicant calls and
  // the IP settings calls.
  std::vector<uint8_t> record(WLAN_SUPPLICANT_CONFIG_SIZE > WLAN_IP_SETTINGS_SIZE
                                  ? WLAN_SUPPLICANT_CONFIG_SIZE
                                  : WLAN_IP_SETTINGS_SIZE);
  if (!capabilities.supplicant) {
    EXPECT_FALSE(card().CreateSupplicant());
    EXPECT_FALSE(card().ConfigureSupplicant(record));
    EXPECT_FALSE(card().EndAuthentication());
    EXPECT_FALSE(card().ReleaseSupplicant());
    EXPECT_EQ(card().SupplicantStatus(), 0);
  }
  if (!capabilities.ipSettings) {
    EXPECT_FALSE(card().ApplyIpSettings(record));
    EXPECT_FALSE(card().GetIpSettings(record));
  }
  // Hot-plug events are required of every backend, whatever else it lacks.
  EXPECT_TRUE(capabilities.hotPlugEvents);
}

INSTANTIATE_TEST_SUITE_P(Backends, BackendContract,
                         testing::Values(Backend{"VirtualCard", VirtualCard},
                                         Backend{"LinuxCard", LinuxCard}),
                         [](const testing::TestParamInfo<Backend>& info) {
                           // The backend name becomes the test-name suffix, for example
                           // Backends/BackendContract.UnknownRequestsAreRefused/LinuxCard.
                           return info.param.name;
                         });

}  // namespace
