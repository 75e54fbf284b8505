// The card follows the clock: the timeline, the radio, reloads and counters.
#include <gtest/gtest.h>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "raduru/virtual_card.h"
#include "tests/raduru_card/card_harness.h"

namespace {

using cardtest::Harness;
using raduru::BackendEventKind;
using raduru::VirtualCard;

// Tests advance the clock by this delay after a join before expecting the link to be up.
constexpr uint32_t kJoinDelay = VirtualCard::kAssociationDelayMs;

// Two access points of one name, a timeline that moves them, and two cards.
// Timeline times count from the card's creation; the tests create it at tick 0.
const std::string kScenario = R"({
  "adapters": [{"adapterName": "A", "mac": "02:00:00:00:00:01"},
               {"adapterName": "B", "mac": "02:00:00:00:00:02", "present": false}],
  "networks": [
    {"bssid": "00:00:00:00:00:01", "ssid": "Hall", "channel": 1, "signalDbm": -50},
    {"bssid": "00:00:00:00:00:02", "ssid": "Hall", "channel": 11, "signalDbm": -70},
    {"bssid": "00:00:00:00:00:03", "ssid": "Late", "channel": 6, "present": false}
  ],
  "timeline": [
    {"atMs": 9000, "event": "networkUp", "bssid": "00:00:00:00:00:01"},
    {"atMs": 5000, "event": "signal", "bssid": "00:00:00:00:00:01", "signalDbm": -80},
    {"atMs": 7000, "event": "networkDown", "bssid": "00:00:00:00:00:01"},
    {"atMs": 20000, "event": "adapterOut"},
    {"atMs": 22000, "event": "adapterIn"},
    {"atMs": 30000, "event": "hardwareRadio", "on": false},
    {"atMs": 31000, "event": "hardwareRadio", "on": true},
    {"atMs": 40000, "event": "adapterIn", "adapter": "B"},
    {"atMs": 50000, "event": "networkUp", "bssid": "00:00:00:00:00:03"}
  ]
})";

// Lowercase hex of the 6-byte answer without separators, or "none" when the query is refused.
std::string Bssid(Harness& harness) {
  const auto reply = harness.Query(ndis::OID_802_11_BSSID, 6);
  return reply.ok ? cardtest::HexOf(reply.data) : "none";
}

// The 4-byte answer is read unsigned, then reinterpreted as a signed dBm value.
int32_t Rssi(Harness& harness) {
  return static_cast<int32_t>(harness.QueryU32(ndis::OID_802_11_RSSI));
}

// A scan set comes before the list query, and the record count is the answer's first 4 bytes.
uint32_t ListedNetworks(Harness& harness) {
  harness.Set(ndis::OID_802_11_BSSID_LIST_SCAN, std::vector<uint8_t>(4));
  return harness.Query(ndis::OID_802_11_BSSID_LIST, 8192).U32(0);
}

// events() has no const overload, so the harness is cast to read the list. Nothing is changed.
bool Saw(const Harness& harness, BackendEventKind kind) {
  auto& events = const_cast<Harness&>(harness).events();
  return std::any_of(events.begin(), events.end(),
                     [kind](const raduru::BackendEvent& event) { return event.kind == kind; });
}

// Timeline entries fire in time order, not file order. The join picks the -50 dBm access point
// over the -70 one. At 7000 the first goes down, leaving one listed (Late is absent), and after
// the delay the card roams to the second. At 9000 the first returns and two are listed, but the
// link stays where it is.
TEST(TimelineTest, SignalLossAndReturnMoveTheLink) {
  Harness harness(kScenario, 0);
  harness.ApplyJoin({.ssid = "Hall"});
  harness.Advance(kJoinDelay);
  ASSERT_TRUE(harness.MediaConnected());
  EXPECT_EQ(Bssid(harness), "000000000001");  // the stronger of the two
  EXPECT_EQ(Rssi(harness), -50);
  EXPECT_EQ(harness.QueryCustom(ndis::kSubcodeLinkQuality, 16).U32(8), 100u);
  EXPECT_TRUE(Saw(harness, BackendEventKind::kMediaConnected));
  EXPECT_EQ(harness.events().back().text, "Connected to \"Hall\" (00:00:00:00:00:01)");

  // Set jumps to an absolute tick, and with creation at 0 this equals the timeline's atMs.
  harness.clock().Set(5000);
  EXPECT_EQ(Rssi(harness), -80);
  EXPECT_EQ(harness.QueryCustom(ndis::kSubcodeLinkQuality, 16).U32(8), 40u);

  // The access point goes away: the card drops, then roams to the other one.
  harness.clock().Set(7000);
  EXPECT_FALSE(harness.MediaConnected());
  EXPECT_TRUE(Saw(harness, BackendEventKind::kMediaDisconnected));
  EXPECT_EQ(ListedNetworks(harness), 1u);
  harness.clock().Set(7000 + kJoinDelay);
  EXPECT_TRUE(harness.MediaConnected());
  EXPECT_EQ(Bssid(harness), "000000000002");

  // Its return (listed first in the file, but due last) does not move a working link.
  harness.clock().Set(9000);
  EXPECT_EQ(Bssid(harness), "000000000002");
  EXPECT_EQ(ListedNetworks(harness), 2u);
}

// B starts absent, so once A leaves at 20000 no adapter is counted. Queries report
// ADAPTER_NOT_READY until A returns at 22000. One second later the list already holds two records
// without a scan request. At 40000 B arrives as index 1.
TEST(TimelineTest, PulledOutAdapterIsGoneUntilPutBack) {
  Harness harness(kScenario, 0);
  harness.ApplyJoin({.ssid = "Hall"});
  harness.clock().Set(20000);
  EXPECT_EQ(harness.card().AdapterCount(), 0);
  EXPECT_FALSE(harness.card().IsSelectedActive());
  const auto reply = harness.Query(ndis::OID_GEN_MEDIA_CONNECT_STATUS, 4);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.status, WLAN_NDIS_STATUS_ADAPTER_NOT_READY);
  EXPECT_TRUE(Saw(harness, BackendEventKind::kAdapterRemoved));

  // Put back, it is selected again but starts afresh: nothing joined, air scanned.
  harness.clock().Set(22000);
  EXPECT_EQ(harness.card().AdapterCount(), 1);
  EXPECT_TRUE(harness.card().IsSelectedActive());
  EXPECT_TRUE(Saw(harness, BackendEventKind::kAdapterArrived));
  harness.Advance(1000);
  EXPECT_FALSE(harness.MediaConnected());
  EXPECT_EQ(harness.Query(ndis::OID_802_11_BSSID_LIST, 8192).U32(0), 2u);

  // A second adapter arriving is counted and described after the first.
  harness.clock().Set(40000);
  EXPECT_EQ(harness.card().AdapterCount(), 2);
  NicInfo info{};
  ASSERT_TRUE(harness.card().AdapterInfo(1, info));
  EXPECT_STREQ(info.AdapterName, "B");
}

// The join happens at 23000, after the adapter is back from its 20000 removal. The card rejoins
// after the hardware radio returns at 31000 without a new ApplyJoin.
TEST(TimelineTest, HardwareRadioSwitchDisconnectsAndSilences) {
  Harness harness(kScenario, 0);
  harness.clock().Set(23000);
  harness.ApplyJoin({.ssid = "Hall"});
  harness.Advance(kJoinDelay);
  ASSERT_TRUE(harness.MediaConnected());
  harness.clock().Set(30000);
  EXPECT_FALSE(harness.MediaConnected());
  EXPECT_EQ(harness.QueryCustom(ndis::kSubcodeRadio).U32(8), 0u);
  EXPECT_EQ(ListedNetworks(harness), 0u);
  harness.clock().Set(31000 + kJoinDelay);
  EXPECT_TRUE(harness.MediaConnected());
}

// Late is absent until 50000, so the join made at 45000 only completes once it appears plus the
// join delay.
TEST(TimelineTest, AWantedNetworkAppearingIsJoined) {
  Harness harness(kScenario, 0);
  harness.clock().Set(45000);
  harness.ApplyJoin({.ssid = "Late"});
  harness.Advance(1000);
  EXPECT_FALSE(harness.MediaConnected());
  harness.clock().Set(50000 + kJoinDelay);
  EXPECT_TRUE(harness.MediaConnected());
}

// The index counts entries in file order, so 3 is the fourth entry. There are nine entries, so 9
// is past the last and is refused.
TEST(TimelineTest, TriggeredEventRunsNow) {
  Harness harness(kScenario, 0);
  EXPECT_TRUE(harness.card().TriggerTimelineEvent(3));  // adapterOut
  EXPECT_EQ(harness.card().AdapterCount(), 0);
  EXPECT_FALSE(harness.card().TriggerTimelineEvent(9));
}

// An empty JSON gives the built-in scenario. The test expects its scan to list 9 networks once the
// radio is back on.
TEST(RadioTest, SoftwareRadioOffDisconnectsAndEmptiesScans) {
  Harness harness;
  harness.ApplyJoin({.ssid = "Lobby"});
  harness.Advance(kJoinDelay);
  ASSERT_TRUE(harness.MediaConnected());

  ASSERT_TRUE(harness.SetRadio(false));
  EXPECT_EQ(harness.QueryCustom(ndis::kSubcodeRadio).U32(8), 0u);
  EXPECT_FALSE(harness.MediaConnected());
  EXPECT_EQ(ListedNetworks(harness), 0u);
  harness.Advance(5000);
  EXPECT_FALSE(harness.MediaConnected());
  EXPECT_TRUE(harness.card().IsSelectedActive());  // the card is still there

  ASSERT_TRUE(harness.SetRadio(true));
  EXPECT_EQ(ListedNetworks(harness), 9u);
  harness.Advance(kJoinDelay);
  EXPECT_TRUE(harness.MediaConnected());
}

// The supplicant is created before the join and given a PSK. After the reload it reports status 2
// and is disconnected, and a second later it is back with status 5, with no new join or
// configuration sent.
TEST(ReloadTest, ReloadDropsAndRejoins) {
  Harness harness;
  harness.card().CreateSupplicant();
  harness.ApplyJoin({.ssid = "Home-WPA",
                     .authenticationMode = ndis::Ndis802_11AuthModeWPAPSK,
                     .encryptionStatus = ndis::Ndis802_11Encryption2Enabled});
  harness.Configure({.psk = "correct horse battery"});
  harness.Advance(1000);
  ASSERT_TRUE(harness.MediaConnected());

  EXPECT_TRUE(harness.card().ReloadSelected());
  EXPECT_FALSE(harness.MediaConnected());
  EXPECT_EQ(harness.card().SupplicantStatus(), 2);
  harness.Advance(1000);
  EXPECT_TRUE(harness.MediaConnected());
  EXPECT_EQ(harness.card().SupplicantStatus(), 5);
}

// After a disassociate the card does not rejoin, even 5 seconds later. RSSI is refused and the
// SSID answer has length 0.
TEST(DisassociateTest, StaysApartUntilToldToJoin) {
  Harness harness;
  harness.ApplyJoin({.ssid = "Lobby"});
  harness.Advance(kJoinDelay);
  ASSERT_TRUE(harness.MediaConnected());
  EXPECT_TRUE(harness.Set(ndis::OID_802_11_DISASSOCIATE, std::vector<uint8_t>(4)).ok);
  harness.Advance(5000);
  EXPECT_FALSE(harness.MediaConnected());
  EXPECT_FALSE(harness.Query(ndis::OID_802_11_RSSI, 4).ok);
  EXPECT_EQ(harness.Query(ndis::OID_802_11_SSID, 36).U32(0), 0u);
}

// Ten seconds connected give 230 frames sent and 370 received. Ten more seconds after
// disassociating add none to the sent count.
TEST(FrameCounterTest, CountersGrowOnlyWhileConnected) {
  Harness harness;
  harness.ApplyJoin({.ssid = "Lobby"});
  harness.Advance(kJoinDelay);
  harness.Advance(10000);
  const auto sent = harness.Query(ndis::OID_GEN_XMIT_OK, 8);
  const auto received = harness.Query(ndis::OID_GEN_RCV_OK, 8);
  ASSERT_TRUE(sent.ok);
  EXPECT_EQ(sent.bytes, 8u);
  EXPECT_EQ(ReadU64LE(sent.data, 0), 230u);
  EXPECT_EQ(ReadU64LE(received.data, 0), 370u);

  harness.Set(ndis::OID_802_11_DISASSOCIATE, std::vector<uint8_t>(4));
  harness.Advance(10000);
  const auto idle = harness.Query(ndis::OID_GEN_XMIT_OK, 4);  // a 4-byte buffer gets the low half
  EXPECT_EQ(idle.bytes, 4u);
  EXPECT_EQ(idle.U32(), 230u);
}

// The clock starts 256 ms before the 32-bit tick wraps, so the join delay crosses the wrap. One
// connected second gives 23 frames, matching the 230 per ten seconds seen elsewhere.
TEST(ClockTest, TickCounterWrapIsHarmless) {
  Harness harness("", 0xFFFFFF00u);
  harness.ApplyJoin({.ssid = "Lobby"});
  harness.Advance(kJoinDelay);  // past the wrap
  EXPECT_TRUE(harness.MediaConnected());
  harness.Advance(1000);
  EXPECT_EQ(ReadU64LE(harness.Query(ndis::OID_GEN_XMIT_OK, 8).data, 0), 23u);
}

// Setting the clock back to 40000, before the join tick, must not complete the join. The link
// comes up only once the clock reaches the join tick plus the delay.
TEST(ClockTest, ClockSetBackHoldsTheCardStill) {
  Harness harness("", 50000);
  harness.ApplyJoin({.ssid = "Lobby"});
  harness.clock().Set(40000);
  EXPECT_FALSE(harness.MediaConnected());
  harness.clock().Set(50000 + kJoinDelay);
  EXPECT_TRUE(harness.MediaConnected());
}

}  // namespace
