// One card for every process: two cards over one base folder and clock stand
// for two processes using the library.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "raduru/virtual_card.h"
#include "tests/raduru_card/card_harness.h"

namespace {

using cardtest::Harness;
using raduru::BackendEventKind;
using raduru::CardSharing;
using ::testing::HasSubstr;

// Advancing the clock by this sum takes a join from request to connected link.
constexpr uint32_t kConnectDelay =
    raduru::VirtualCard::kAssociationDelayMs + raduru::VirtualCard::kAuthenticationDelayMs;

// The only adapter leaves at 2000 ms and returns at 4000 ms.
const std::string kTimeline = R"({
  "adapters": [{"adapterName": "A", "mac": "02:00:00:00:00:01"}],
  "networks": [{"bssid": "00:00:00:00:00:01", "ssid": "Hall", "channel": 1}],
  "timeline": [{"atMs": 2000, "event": "adapterOut"}, {"atMs": 4000, "event": "adapterIn"}]
})";

// Counts the events of one kind that this harness's process has received so far.
size_t Count(Harness& harness, BackendEventKind kind) {
  const auto& events = harness.events();
  return static_cast<size_t>(std::count_if(
      events.begin(), events.end(), [kind](const auto& event) { return event.kind == kind; }));
}

size_t CountText(Harness& harness, const std::string& text) {
  const auto& events = harness.events();
  return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const auto& event) {
    return event.text.find(text) != std::string::npos;
  }));
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The SSID record begins with a 32-bit length at offset 0, followed by the SSID bytes from offset
// 4. Only that many bytes are taken.
std::string Ssid(Harness& harness) {
  const auto reply = harness.Query(ndis::OID_802_11_SSID, ndis::kSsidRecordSize);
  return std::string(reply.data.begin() + 4, reply.data.begin() + 4 + reply.U32(0));
}

// The supplicant is created before the join, and the key is configured after it. The ASSERTs end
// only this helper on failure, so callers go on and report their own checks.
void ConnectWpa2Psk(Harness& harness, const std::string& psk) {
  ASSERT_TRUE(harness.card().CreateSupplicant());
  harness.ApplyJoin({.ssid = "Home-WPA2",
                     .authenticationMode = ndis::Ndis802_11AuthModeWPA2PSK,
                     .encryptionStatus = ndis::Ndis802_11Encryption3Enabled,
                     .channel = 9});
  ASSERT_TRUE(harness.Configure({.eapType = 6, .psk = psk}));
}

// Two harnesses over one card stand for two processes. The companion connects, and only the
// window's clock is advanced. The expected BSSID and SSID come from the scenario the harness uses
// for an empty string.
TEST(SharedCardTest, AnotherProcessSeesTheConnectionAndTheRadio) {
  Harness window("", 1000, CardSharing::kShared);
  auto companion = window.OtherProcess();
  ConnectWpa2Psk(*companion, "staple-battery-2005");
  window.Advance(kConnectDelay);

  ASSERT_TRUE(window.MediaConnected());
  EXPECT_EQ(cardtest::HexOf(window.Query(ndis::OID_802_11_BSSID, 6).data), "001a2b000005");
  EXPECT_EQ(Ssid(window), "Home-WPA2");
  EXPECT_EQ(window.card().SupplicantStatus(), WLAN_SUPPLICANT_AUTHENTICATED);
  EXPECT_TRUE(companion->MediaConnected());
  // The handshake ran once, in the process that called first after it was due.
  EXPECT_EQ(CountText(window, "Authenticated with") + CountText(*companion, "Authenticated with"),
            1u);
  // Each process hears the connection exactly once, even though only one of them ran the
  // handshake.
  EXPECT_EQ(Count(window, BackendEventKind::kMediaConnected), 1u);
  EXPECT_EQ(Count(*companion, BackendEventKind::kMediaConnected), 1u);

  // Frame counters run on the one card's time.
  window.Advance(10000);
  // Both processes read one shared counter, so their transmit counts match after the same 10 s.
  EXPECT_EQ(window.QueryU32(ndis::OID_GEN_XMIT_OK), companion->QueryU32(ndis::OID_GEN_XMIT_OK));

  ASSERT_TRUE(window.SetRadio(false));
  // Offset 8 of the radio reply holds the radio state: 0 for off, 1 for on.
  EXPECT_EQ(companion->QueryCustom(ndis::kSubcodeRadio).U32(8), 0u);
  EXPECT_FALSE(companion->MediaConnected());
  EXPECT_EQ(Count(*companion, BackendEventKind::kMediaDisconnected), 1u);
  ASSERT_TRUE(companion->SetRadio(true));
  EXPECT_EQ(window.QueryCustom(ndis::kSubcodeRadio).U32(8), 1u);
  // The key was judged when it arrived, so the card rejoins after the radio
  // comes back whichever process switched it.
  window.Advance(kConnectDelay);
  EXPECT_TRUE(window.MediaConnected());
  EXPECT_TRUE(companion->MediaConnected());
}

TEST(SharedCardTest, AProgramEndingReleasesOnlyItsOwnSupplicant) {
  Harness window("", 1000, CardSharing::kShared);
  ConnectWpa2Psk(window, "staple-battery-2005");
  window.Advance(kConnectDelay);
  ASSERT_TRUE(window.MediaConnected());
  // The other process never created a supplicant, so its release leaves the window's supplicant
  // authenticated.
  window.OtherProcess()->card().ReleaseSupplicant();
  EXPECT_EQ(window.card().SupplicantStatus(), WLAN_SUPPLICANT_AUTHENTICATED);
  // Its own release leaves the authenticated link up.
  ASSERT_TRUE(window.card().ReleaseSupplicant());
  EXPECT_EQ(window.card().SupplicantStatus(), 0);
  EXPECT_TRUE(window.MediaConnected());
}

// An event is taken in when a process next calls into the card. At exactly 2000 ms the adapter is
// already gone for both processes.
TEST(SharedCardTest, TimelineEventsHappenOnceAndReachEveryProcessOnce) {
  Harness first(kTimeline, 0, CardSharing::kShared);
  auto second = first.OtherProcess();
  first.clock().Set(2000);
  EXPECT_EQ(first.card().AdapterCount(), 0);
  EXPECT_EQ(second->card().AdapterCount(), 0);
  EXPECT_FALSE(second->card().IsSelectedActive());
  // The calls at 3000 ms only give each process its chance to collect the removal; each must see
  // it once.
  first.clock().Set(3000);
  first.card().AdapterCount();
  second->card().AdapterCount();
  EXPECT_EQ(Count(first, BackendEventKind::kAdapterRemoved), 1u);
  EXPECT_EQ(Count(*second, BackendEventKind::kAdapterRemoved), 1u);

  // A process that sleeps through an event still hears of it at its next call.
  first.clock().Set(4000);
  // Only the first process has called since 4000 ms, so the second has not heard of the arrival
  // until its own call.
  EXPECT_EQ(first.card().AdapterCount(), 1);
  EXPECT_EQ(Count(*second, BackendEventKind::kAdapterArrived), 0u);
  EXPECT_EQ(second->card().AdapterCount(), 1);
  EXPECT_EQ(Count(first, BackendEventKind::kAdapterArrived), 1u);
  EXPECT_EQ(Count(*second, BackendEventKind::kAdapterArrived), 1u);

  // A process started later sees the card as it is, not its history.
  auto third = first.OtherProcess();
  EXPECT_EQ(third->card().AdapterCount(), 1);
  EXPECT_EQ(Count(*third, BackendEventKind::kAdapterRemoved), 0u);
  EXPECT_EQ(Count(*third, BackendEventKind::kAdapterArrived), 0u);
}

// The first process keeps the adapter it started with, and the second selects B. B's removal must
// reach the second process only.
TEST(SharedCardTest, EventsOfAnAdapterReachOnlyTheProcessesThatSelectedIt) {
  Harness first(R"({
    "adapters": [{"adapterName": "A", "mac": "02:00:00:00:00:01"},
                 {"adapterName": "B", "mac": "02:00:00:00:00:02"}],
    "networks": [{"bssid": "00:00:00:00:00:01", "ssid": "Hall", "channel": 1}],
    "timeline": [{"atMs": 2000, "event": "adapterOut", "adapter": "B"}]
  })",
                0, CardSharing::kShared);
  auto second = first.OtherProcess();
  ASSERT_TRUE(second->card().SelectAdapter("B"));
  first.clock().Set(2000);
  first.card().AdapterCount();
  second->card().AdapterCount();
  EXPECT_EQ(Count(first, BackendEventKind::kAdapterRemoved), 0u);
  EXPECT_EQ(Count(*second, BackendEventKind::kAdapterRemoved), 1u);
}

// The companion is destroyed at the end of the block. Its second join, to the WEP network, must
// still take effect on the shared card.
TEST(SharedCardTest, TheCardOutlivesTheProcessesAndKeepsNoKeys) {
  const std::string psk = "staple-battery-2005";
  Harness window("", 1000, CardSharing::kShared);
  {
    auto companion = window.OtherProcess();
    ConnectWpa2Psk(*companion, psk);
    companion->ApplyJoin({.ssid = "Office-WEP64",
                          .encryptionStatus = ndis::Ndis802_11WEPEnabled,
                          .channel = 6,
                          .wepKeyIndex = 0,
                          .wepKey = cardtest::Hex("1A2B3C4D5E")});
  }
  window.Advance(kConnectDelay);
  EXPECT_TRUE(window.MediaConnected());
  EXPECT_EQ(Ssid(window), "Office-WEP64");

  // The stored state must exist and contain the "card" key, yet hold neither the PSK nor the WEP
  // key in either case of hex.
  const std::string state = ReadFile(window.folder() + "/card/state");
  ASSERT_THAT(state, HasSubstr("\"card\""));
  for (const std::string& secret : {psk, std::string("1A2B3C4D5E"), std::string("1a2b3c4d5e")})
    EXPECT_EQ(state.find(secret), std::string::npos) << secret;
}

TEST(SharedCardTest, AnotherScenariosCardIsNotApplied) {
  Harness window("", 1000, CardSharing::kShared);
  window.ApplyJoin({.ssid = "Lobby"});
  window.Advance(1000);
  ASSERT_TRUE(window.MediaConnected());

  // Same base folder, other scenario: a card of its own, said in the log.
  std::string error;
  const std::string path = window.folder() + "/other.json";
  std::ofstream(path) << kTimeline;
  auto other = raduru::CreateVirtualCard(path, window.clock(), &error, CardSharing::kShared);
  ASSERT_NE(other, nullptr) << error;
  std::vector<raduru::BackendEvent> events;
  other->SetEventSink([&](const raduru::BackendEvent& event) { events.push_back(event); });
  ASSERT_TRUE(other->SelectAdapter("A"));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].text, "Card state of another scenario not applied; the card starts fresh");
  // Looking does not take the card away from the other process; changing it does.
  EXPECT_TRUE(window.MediaConnected());
  std::vector<uint8_t> powerMode = U32Bytes(ndis::Ndis802_11PowerModeMAX_PSP);
  uint32_t bytes = 0;
  uint32_t status = 0;
  ASSERT_TRUE(other->OidRequest(ndis::OID_802_11_POWER_MODE, powerMode, false, bytes, status));
  EXPECT_FALSE(window.MediaConnected());
  EXPECT_THAT(window.events().back().text, HasSubstr("another scenario"));
}

// A damaged or foreign state is never applied: the card starts fresh, says
// why, and stores a good state again.
struct DamagedState {
  const char* name;
  std::string (*damage)(std::string state);
  const char* logged;
};

void PrintTo(const DamagedState& c, std::ostream* out) { *out << c.name; }

// On a miss it returns a "not found" marker, so a case whose pattern is missing from the state
// fails at the check below instead of writing an unchanged state.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) return "not found: " + from;
  return text.replace(at, from.size(), to);
}

class DamagedStateTest : public testing::TestWithParam<DamagedState> {};

TEST_P(DamagedStateTest, StartsFreshAndSaysWhy) {
  Harness window("", 1000, CardSharing::kShared);
  window.ApplyJoin({.ssid = "Lobby"});
  window.Advance(1000);
  ASSERT_TRUE(window.MediaConnected());
  const std::string path = window.folder() + "/card/state";
  // The state is read after the window connected, so the link, target and network fields the cases
  // edit are present.
  const std::string damaged = GetParam().damage(ReadFile(path));
  ASSERT_EQ(damaged.find("not found"), std::string::npos) << damaged;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;

  // The next process loads the damaged state. It must come up disconnected, and its first event
  // must say why.
  auto next = window.OtherProcess();
  EXPECT_FALSE(next->MediaConnected());
  ASSERT_FALSE(next->events().empty());
  EXPECT_THAT(next->events().front().text, HasSubstr(GetParam().logged));
  EXPECT_THAT(next->events().front().text, HasSubstr("the card starts fresh"));
  // The fresh card was stored: a third process loads it without complaint.
  auto third = window.OtherProcess();
  EXPECT_EQ(third->card().AdapterCount(), 1);
  EXPECT_TRUE(third->events().empty());
}

// Empty writes a single space and CutShort keeps half the text. ConnectedWithoutNetwork nulls
// wantedSsid and moves its old value under an unknown key x. ShortIpSettings drops two leading hex
// digits, and NegativeCounter puts a minus sign before lastEvent.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStateTest,
    testing::Values(
        DamagedState{"Empty", [](std::string) { return std::string(" "); }, "unreadable"},
        DamagedState{"CutShort", [](std::string s) { return s.substr(0, s.size() / 2); },
                     "unreadable"},
        DamagedState{"NotJson", [](std::string) { return std::string("\x01\xff garbage"); },
                     "unreadable"},
        DamagedState{"OtherFormat",
                     [](std::string s) { return Replace(s, "\"format\":1", "\"format\":9"); },
                     "another format"},
        DamagedState{"OtherBoot",
                     [](std::string s) { return Replace(s, "\"boot\":\"", "\"boot\":\"x"); },
                     "restarted"},
        DamagedState{"TargetPastTheNetworks",
                     [](std::string s) { return Replace(s, "\"target\":0", "\"target\":99"); },
                     "target"},
        DamagedState{"UnknownLink",
                     [](std::string s) { return Replace(s, "\"link\":4", "\"link\":5"); }, "link"},
        DamagedState{"ConnectedWithoutNetwork",
                     [](std::string s) {
                       return Replace(s, "\"wantedSsid\":\"", "\"wantedSsid\":null,\"x\":\"");
                     },
                     "wanted network"},
        DamagedState{
            "ShortIpSettings",
            [](std::string s) { return Replace(s, "\"ipSettings\":\"00", "\"ipSettings\":\""); },
            "ipSettings"},
        DamagedState{
            "MissingNetwork",
            [](std::string s) { return Replace(s, "{\"present\":true,\"signalDbm\":-48},", ""); },
            "networks"},
        DamagedState{
            "TransmitKeyPastTheSlots",
            [](std::string s) { return Replace(s, "\"transmitKey\":null", "\"transmitKey\":4"); },
            "transmitKey"},
        DamagedState{"ConnectedLongerThanTheCardLived",
                     [](std::string s) {
                       return Replace(s, "\"connectedBeforeMs\":0",
                                      "\"connectedBeforeMs\":99999999999");
                     },
                     "connectedBeforeMs"},
        DamagedState{"NegativeCounter",
                     [](std::string s) { return Replace(s, "\"lastEvent\":", "\"lastEvent\":-"); },
                     "lastEvent"}));

// A plain file at card takes the place of the store folder. The card must still work for this
// process alone, and its first event must say the state is not shared.
TEST(SharedCardTest, WithoutAStoreTheCardIsTheProcesssOwnAndSaysSo) {
  TempBaseFolder base;
  std::ofstream(base.path() + "/card") << "a file where the folder should be";
  FakeClock clock;
  std::string error;
  auto card = raduru::CreateVirtualCard("", clock, &error, CardSharing::kShared);
  ASSERT_NE(card, nullptr) << error;
  std::vector<raduru::BackendEvent> events;
  card->SetEventSink([&](const raduru::BackendEvent& event) { events.push_back(event); });
  EXPECT_EQ(card->AdapterCount(), 1);
  ASSERT_FALSE(events.empty());
  EXPECT_THAT(events[0].text, HasSubstr("Card state not shared"));
}

// A folder named state.new takes the name of the file the state is written through, so storing
// fails.
TEST(SharedCardTest, AChangeThatCannotBeStoredIsRefused) {
  Harness window("", 1000, CardSharing::kShared);
  window.ApplyJoin({.ssid = "Lobby"});
  // The temporary the state is written through cannot be made.
  ASSERT_EQ(mkdir((window.folder() + "/card/state.new").c_str(), 0700), 0);
  // The set is refused with WLAN_NDIS_STATUS_FAILURE, and a query afterwards must still return the
  // stored CAM mode.
  const auto reply = window.SetU32(ndis::OID_802_11_POWER_MODE, ndis::Ndis802_11PowerModeMAX_PSP);
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(reply.status, WLAN_NDIS_STATUS_FAILURE);
  EXPECT_THAT(window.events().back().text, HasSubstr("Card state not stored"));
  // The card keeps what is stored, not the refused change.
  EXPECT_EQ(window.QueryU32(ndis::OID_802_11_POWER_MODE), ndis::Ndis802_11PowerModeCAM);
}

}  // namespace
