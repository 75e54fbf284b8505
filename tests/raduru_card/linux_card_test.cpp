// The Linux card answers the program's OIDs from the kernel's view of a real
// adapter: the link snapshot, the wiphy, the scan list and the radio switch.
#include "raduru/linux_card.h"

#include <gtest/gtest.h>
#include <linux/nl80211.h>
#include <linux/rfkill.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "tests/raduru_card/linux_card_harness.h"
#include "tests/raduru_card/status_round.h"

namespace {

using cardtest::LinuxHarness;
using cardtest::Reply;

// Matches a substring against each log line, so a test can check a phrase inside a longer message.
bool Logged(const LinuxHarness& harness, const std::string& text) {
  for (const std::string& line : harness.LogLines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST(LinuxCard, StatusRoundOfAnAssociatedCard) {
  LinuxHarness harness;
  nlfixture::Station station;
  station.bitrate32 = 5400;  // 540 Mb/s
  harness.Associate(station);
  harness.Start();

  EXPECT_TRUE(harness.card().IsSelectedActive());
  EXPECT_EQ(harness.Query(ndis::OID_GEN_MEDIA_CONNECT_STATUS, 4).U32(),
            ndis::NdisMediaStateConnected);
  // Link speed is in units of 100 b/s: 540 Mb/s is 540,000,000 / 100 = 5,400,000.
  EXPECT_EQ(harness.Query(ndis::OID_GEN_LINK_SPEED, 4).U32(), 5'400'000u);
  const Reply bssid = harness.Query(ndis::OID_802_11_BSSID, 6);
  EXPECT_EQ(bssid.data, (std::vector<uint8_t>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
  const Reply ssid = harness.Query(ndis::OID_802_11_SSID, 36);
  // The SSID reply holds a 4-byte length, here 7 for "CafeNet", with the SSID bytes from offset 4.
  EXPECT_EQ(ssid.U32(), 7u);
  EXPECT_EQ(std::string(ssid.data.begin() + 4, ssid.data.begin() + 11), "CafeNet");
  EXPECT_EQ(static_cast<int32_t>(harness.Query(ndis::OID_802_11_RSSI, 4).U32()), -50);
  const Reply configuration = harness.Query(ndis::OID_802_11_CONFIGURATION, 32);
  EXPECT_EQ(configuration.U32(ndis::kConfigBeaconPeriod), 100u);
  // The DS config is in kHz, so Associate's 2437 MHz becomes 2,437,000.
  EXPECT_EQ(configuration.U32(ndis::kConfigDsConfig), 2437000u);
  EXPECT_EQ(harness.Query(ndis::OID_802_11_INFRASTRUCTURE_MODE, 4).U32(),
            ndis::Ndis802_11Infrastructure);
  EXPECT_EQ(harness.Query(ndis::OID_802_11_NETWORK_TYPE_IN_USE, 4).U32(), ndis::Ndis802_11OFDM24);
  EXPECT_EQ(harness.Query(ndis::OID_802_11_AUTHENTICATION_MODE, 4).U32(),
            ndis::Ndis802_11AuthModeWPA2PSK);
  EXPECT_EQ(harness.Query(ndis::OID_802_11_ENCRYPTION_STATUS, 4).U32(),
            ndis::Ndis802_11Encryption3Enabled);
  // The constructor's power-save answer is NL80211_PS_ENABLED, which is reported as MAX_PSP.
  EXPECT_EQ(harness.Query(ndis::OID_802_11_POWER_MODE, 4).U32(), ndis::Ndis802_11PowerModeMAX_PSP);
  // The wiphy has fragmentation off and an RTS threshold of 2000.
  EXPECT_EQ(harness.Query(ndis::OID_802_11_FRAGMENTATION_THRESHOLD, 4).U32(), 2346u);
  EXPECT_EQ(harness.Query(ndis::OID_802_11_RTS_THRESHOLD, 4).U32(), 2000u);
  // cfg80211's quality scale: -50 dBm is (60 * 100) / 70.
  EXPECT_EQ(harness.QueryCustom(ndis::kSubcodeLinkQuality, 16).U32(8), 85u);
  // Frame counters from sysfs: 8 bytes, or the low half.
  EXPECT_EQ(ReadU64LE(harness.Query(ndis::OID_GEN_RCV_OK, 8).data, 0), 4294967301u);
  EXPECT_EQ(harness.Query(ndis::OID_GEN_RCV_OK, 4).U32(), 5u);
  // 1234 fits in 32 bits, so the low half of the 8-byte reply holds all of it.
  EXPECT_EQ(harness.Query(ndis::OID_GEN_XMIT_OK, 8).U32(), 1234u);
}

TEST(LinuxCard, OneSnapshotServesAStatusRound) {
  LinuxHarness harness;
  harness.Start();
  // Requests made while Start selected the adapter are cleared, so the counts below cover only the
  // status rounds.
  harness.kernel().requests.clear();
  const auto round = [&harness] {
    for (uint32_t oid : cardtest::kStatusRoundOids)
      EXPECT_TRUE(harness.Query(oid, 36).ok) << std::hex << oid;
    EXPECT_TRUE(harness.QueryCustom(ndis::kSubcodeLinkQuality, 16).ok);
  };
  round();
  // One round queries each OID in kStatusRoundOids plus link quality, yet the kernel sees one
  // interface and one station request, because they share one snapshot.
  EXPECT_EQ(harness.Requests(NL80211_CMD_GET_INTERFACE), 1u);
  EXPECT_EQ(harness.Requests(NL80211_CMD_GET_STATION), 1u);
  // The network's security is read from the scan list once per association.
  EXPECT_EQ(harness.Requests(NL80211_CMD_GET_SCAN), 1u);

  // One millisecond short of the maximum age, the snapshot is still reused; at exactly
  // kSnapshotMaxAgeMs it is fetched again.
  harness.clock().Advance(raduru::LinuxCard::kSnapshotMaxAgeMs - 1);
  round();
  EXPECT_EQ(harness.Requests(NL80211_CMD_GET_INTERFACE), 1u);
  harness.clock().Advance(1);
  round();
  EXPECT_EQ(harness.Requests(NL80211_CMD_GET_INTERFACE), 2u);
  EXPECT_EQ(harness.Requests(NL80211_CMD_GET_STATION), 2u);
  // The association did not change, so the scan list is not read a second time.
  EXPECT_EQ(harness.Requests(NL80211_CMD_GET_SCAN), 1u);
}

TEST(LinuxCard, DisconnectedCard) {
  LinuxHarness harness;
  harness.Disassociate();
  harness.Start();
  EXPECT_EQ(harness.Query(ndis::OID_GEN_MEDIA_CONNECT_STATUS, 4).U32(),
            ndis::NdisMediaStateDisconnected);
  // With no link, the BSSID and RSSI queries fail with ADAPTER_NOT_READY, while SSID and link
  // speed answer with zero.
  EXPECT_EQ(harness.Query(ndis::OID_802_11_BSSID, 6).status, WLAN_NDIS_STATUS_ADAPTER_NOT_READY);
  EXPECT_EQ(harness.Query(ndis::OID_802_11_RSSI, 4).status, WLAN_NDIS_STATUS_ADAPTER_NOT_READY);
  EXPECT_EQ(harness.Query(ndis::OID_802_11_SSID, 36).U32(), 0u);
  EXPECT_EQ(harness.Query(ndis::OID_GEN_LINK_SPEED, 4).U32(), 0u);
  // Never DS: the program would list no channel at all.
  EXPECT_EQ(harness.Query(ndis::OID_802_11_NETWORK_TYPE_IN_USE, 4).U32(), ndis::Ndis802_11OFDM24);
  EXPECT_EQ(harness.Query(ndis::OID_802_11_AUTHENTICATION_MODE, 4).U32(),
            ndis::Ndis802_11AuthModeOpen);
  EXPECT_EQ(harness.Query(ndis::OID_802_11_ENCRYPTION_STATUS, 4).U32(),
            ndis::Ndis802_11WEPDisabled);
  EXPECT_EQ(harness.QueryCustom(ndis::kSubcodeLinkQuality, 16).U32(8), 0u);
}

TEST(LinuxCard, InterfaceThatDisappearsIsReportedOnce) {
  LinuxHarness harness;
  harness.Start();
  // ENODEV on the interface query means the interface is gone; advancing by the full maximum age
  // makes the next call fetch a fresh snapshot.
  harness.kernel().answers[NL80211_CMD_GET_INTERFACE].error = -ENODEV;
  harness.clock().Advance(raduru::LinuxCard::kSnapshotMaxAgeMs);
  EXPECT_FALSE(harness.card().IsSelectedActive());
  EXPECT_EQ(harness.Query(ndis::OID_802_11_SSID, 36).status, WLAN_NDIS_STATUS_ADAPTER_NOT_READY);
  EXPECT_EQ(harness.Query(ndis::OID_802_11_BSSID_LIST, 4096).status,
            WLAN_NDIS_STATUS_ADAPTER_NOT_READY);
  EXPECT_FALSE(harness.card().ReloadSelected());
  size_t removed = 0;
  for (const auto& event : harness.events())
    if (event.kind == raduru::BackendEventKind::kAdapterRemoved) {
      ++removed;
      EXPECT_EQ(event.text, "wlan0");
    }
  // Several calls saw the interface missing, yet only one removal event names wlan0.
  EXPECT_EQ(removed, 1u);
  // Gone from the adapter list too; plugged in again, it is reported as new.
  harness.kernel().answers[NL80211_CMD_GET_INTERFACE] = {};
  EXPECT_EQ(harness.card().AdapterCount(), 0);
  harness.Associate();
  // AdapterCount is called twice after the interface returns, and only one arrival event may
  // follow.
  EXPECT_EQ(harness.card().AdapterCount(), 1);
  EXPECT_EQ(harness.card().AdapterCount(), 1);
  size_t arrived = 0;
  for (const auto& event : harness.events())
    arrived += event.kind == raduru::BackendEventKind::kAdapterArrived && event.text == "wlan0";
  EXPECT_EQ(arrived, 1u);
}

TEST(LinuxCard, OtherNetdevUnderTheSameNumberIsNotOurs) {
  LinuxHarness harness;
  harness.Start();
  nlfixture::Interface other;
  other.name = "wlan1";
  // Only the name differs from the default interface, and that alone is enough for the card to
  // stop treating the selected adapter as active.
  harness.kernel().answers[NL80211_CMD_GET_INTERFACE] = {nlfixture::InterfaceReply(other)};
  harness.clock().Advance(raduru::LinuxCard::kSnapshotMaxAgeMs);
  EXPECT_FALSE(harness.card().IsSelectedActive());
}

TEST(LinuxCard, TransientKernelFailureIsNotARemoval) {
  LinuxHarness harness;
  harness.Start();
  // ETIMEDOUT makes the adapter inactive while the error lasts; clearing it restores the adapter,
  // and no removal event is sent at any point.
  harness.kernel().answers[NL80211_CMD_GET_INTERFACE].error = -ETIMEDOUT;
  harness.clock().Advance(raduru::LinuxCard::kSnapshotMaxAgeMs);
  EXPECT_FALSE(harness.card().IsSelectedActive());
  harness.kernel().answers[NL80211_CMD_GET_INTERFACE].error = 0;
  EXPECT_TRUE(harness.card().IsSelectedActive());
  for (const auto& event : harness.events())
    EXPECT_NE(event.kind, raduru::BackendEventKind::kAdapterRemoved);
}

TEST(LinuxCard, AdaptersAreStationAndAdHocInterfaces) {
  LinuxHarness harness;
  nlfixture::Interface accessPoint;
  accessPoint.ifindex = 4;
  accessPoint.name = "ap0";
  accessPoint.iftype = NL80211_IFTYPE_AP;
  nlfixture::Interface adHoc;
  adHoc.ifindex = 5;
  adHoc.name = "adhoc0";
  adHoc.iftype = NL80211_IFTYPE_ADHOC;
  adHoc.wiphy = 1;
  // The dump lists the ad hoc interface, the access point and the default wlan0, in that order.
  harness.kernel().answers[NL80211_CMD_GET_INTERFACE] = {
      nlfixture::Concat({nlfixture::InterfaceReply(adHoc), nlfixture::InterfaceReply(accessPoint),
                         nlfixture::InterfaceReply({})})};
  harness.Start();
  // The access point is left out, so only wlan0 and adhoc0 count, with wlan0 first even though its
  // reply comes last.
  ASSERT_EQ(harness.card().AdapterCount(), 2);
  NicInfo info{};
  ASSERT_TRUE(harness.card().AdapterInfo(0, info));
  EXPECT_EQ(info.AdapterKind, 6u);
  EXPECT_EQ(FromFixed(info.AdapterName), "wlan0");
  EXPECT_EQ(FromFixed(info.DisplayName), "iwlwifi 0000:03:00.0");
  // The four-digit suffix is 0000 for wlan0 and 0001 for adhoc0, whose wiphy is 1.
  EXPECT_EQ(FromFixed(info.DriverKey), "nl80211\\0000");
  EXPECT_FALSE(FromFixed(info.DriverVersion).empty());
  ASSERT_TRUE(harness.card().AdapterInfo(1, info));
  EXPECT_EQ(FromFixed(info.AdapterName), "adhoc0");
  EXPECT_EQ(FromFixed(info.DisplayName), "nl80211 adhoc0");  // no device in sysfs
  EXPECT_EQ(FromFixed(info.DriverKey), "nl80211\\0001");
  EXPECT_FALSE(harness.card().AdapterInfo(2, info));
  // An access point interface cannot be selected by name either.
  EXPECT_FALSE(harness.card().SelectAdapter("ap0"));
}

TEST(LinuxCard, NoWirelessStackMeansNoAdapters) {
  FakeClock clock;
  TempBaseFolder folder;
  raduru::LinuxHost host;
  host.sysfs = folder.path();
  auto script = std::make_shared<nlfixture::KernelScript>();
  // ENOENT on the interface query, with an empty sysfs folder: the card finds no adapter, and the
  // adapter calls below all fail.
  script->answers[NL80211_CMD_GET_INTERFACE].error = -ENOENT;
  auto card = raduru::CreateLinuxCard(clock, host, std::make_unique<nlfixture::FakeKernel>(script),
                                      nullptr);
  EXPECT_EQ(card->AdapterCount(), 0);
  NicInfo info{};
  EXPECT_FALSE(card->AdapterInfo(0, info));
  EXPECT_FALSE(card->SelectAdapter("wlan0"));
  EXPECT_FALSE(card->IsSelectedActive());
  const Reply reply = cardtest::QueryCard(*card, ndis::OID_802_11_SSID, 36);
  EXPECT_EQ(reply.status, WLAN_NDIS_STATUS_ADAPTER_NOT_READY);
}

TEST(LinuxCard, CapabilitiesOfTheWiphy) {
  LinuxHarness harness;
  harness.Start();
  const Reply rates = harness.Query(ndis::OID_802_11_SUPPORTED_RATES, 32);
  ASSERT_TRUE(rates.ok);
  // Only the first rates.bytes bytes of the 32-byte buffer are compared.
  EXPECT_EQ(std::vector<uint8_t>(rates.data.begin(), rates.data.begin() + rates.bytes),
            (std::vector<uint8_t>{2, 4, 11, 22, 12, 18, 24, 36, 48, 72, 96, 108}));
  const Reply types = harness.Query(ndis::OID_802_11_NETWORK_TYPES_SUPPORTED, 28);
  // The reply holds a count of 3, then one 4-byte network type each at offsets 4, 8 and 12.
  EXPECT_EQ(types.U32(0), 3u);
  EXPECT_EQ(types.U32(4), ndis::Ndis802_11DS);
  EXPECT_EQ(types.U32(8), ndis::Ndis802_11OFDM24);
  EXPECT_EQ(types.U32(12), ndis::Ndis802_11OFDM5);

  const Reply capability = harness.Query(ndis::OID_802_11_CAPABILITY, 136);
  ASSERT_TRUE(capability.ok);
  const uint32_t pairs = capability.U32(ndis::kCapabilityPairCount);
  EXPECT_EQ(pairs, 11u);  // open, two WEP, four modes each for TKIP and CCMP
  bool wpa2Ccmp = false;
  // Each pair takes 8 bytes from offset 16: the authentication mode, then the encryption status at
  // +4, so pair 0 sits at 16 and 20.
  for (uint32_t i = 0; i < pairs; ++i)
    wpa2Ccmp |= capability.U32(16 + 8 * i) == ndis::Ndis802_11AuthModeWPA2PSK &&
                capability.U32(20 + 8 * i) == ndis::Ndis802_11Encryption3Enabled;
  EXPECT_TRUE(wpa2Ccmp);

  // 2.4 GHz channels without the disabled 12 and 13, then 5 GHz; no 6 GHz.
  const Reply report = harness.QueryCustom(ndis::kSubcodeChannelReport, 100);
  ASSERT_TRUE(report.ok);
  // 0xFF separates the 2.4 GHz channels from the 5 GHz ones, and 0 ends the list; the 21 bytes
  // follow an 8-byte header, so report.bytes is 29.
  const std::vector<uint8_t> expected = {1,    2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                         0xFF, 36, 40, 44, 48, 52, 56, 60, 64, 0};
  EXPECT_EQ(
      std::vector<uint8_t>(report.data.begin() + 8, report.data.begin() + 8 + expected.size()),
      expected);
  EXPECT_EQ(report.bytes, 8 + expected.size());
  EXPECT_EQ(harness.QueryCustom(ndis::kSubcodeAllChannels).U32(8), 0u);
}

TEST(LinuxCard, RegionFromTheDfsRegion) {
  struct Case {
    uint8_t dfs;
    uint32_t region;
  };
  // Each DFS region goes to a fresh harness as the regulatory answer and must come back as its own
  // region code.
  for (const Case& c :
       {Case{NL80211_DFS_FCC, 0x10}, Case{NL80211_DFS_ETSI, 0x30}, Case{NL80211_DFS_JP, 0x40}}) {
    LinuxHarness harness;
    harness.kernel().answers[NL80211_CMD_GET_REG] = {nlfixture::RegulatoryReply(c.dfs)};
    harness.Start();
    EXPECT_EQ(harness.QueryCustom(ndis::kSubcodeRegion).U32(8), c.region);
  }
  LinuxHarness unset;
  unset.kernel().answers[NL80211_CMD_GET_REG] = {nlfixture::RegulatoryReply(NL80211_DFS_UNSET)};
  unset.Start();
  // An unset DFS region gives no region code.
  EXPECT_EQ(unset.QueryCustom(ndis::kSubcodeRegion).status, WLAN_NDIS_STATUS_NOT_SUPPORTED);
  // Asked again naming the wiphy, for wiphys with rules of their own.
  EXPECT_EQ(unset.Requests(NL80211_CMD_GET_REG), 2u);
  // The second regulatory request names wiphy 0.
  EXPECT_EQ(unset.kernel().requests.back().wiphy, 0u);
}

TEST(LinuxCard, RadioFollowsTheRfkillSwitch) {
  struct Case {
    bool soft, hard;
    uint32_t on;
  };
  // A soft block or a hard block alone turns the radio off.
  for (const Case& c : {Case{false, false, 1}, Case{true, false, 0}, Case{false, true, 0}}) {
    LinuxHarness harness;
    harness.SetRfkill(c.soft, c.hard);
    harness.Start();
    EXPECT_EQ(harness.QueryCustom(ndis::kSubcodeRadio).U32(8), c.on) << c.soft << c.hard;
  }
}

TEST(LinuxCard, RadioSetWritesTheSoftBlock) {
  LinuxHarness harness;
  harness.Start();
  const Reply off = harness.Set(ndis::OID_JV_CUSTOM, cardtest::RadioRequest(false));
  EXPECT_TRUE(off.ok);
  // The test reads the first v1-sized event in the rfkill file and expects it to be a CHANGE for
  // switch 2 with the soft block set.
  std::ifstream device(harness.RfkillPath(), std::ios::binary);
  const std::vector<char> written{std::istreambuf_iterator<char>(device), {}};
  ASSERT_GE(written.size(), RFKILL_EVENT_SIZE_V1);
  rfkill_event event{};
  std::memcpy(&event, written.data(), RFKILL_EVENT_SIZE_V1);
  EXPECT_EQ(event.idx, cardtest::kRfkillIndex);
  EXPECT_EQ(event.type, RFKILL_TYPE_WLAN);
  EXPECT_EQ(event.op, RFKILL_OP_CHANGE);
  EXPECT_EQ(event.soft, 1);
  EXPECT_TRUE(Logged(harness, "Radio of wlan0 off"));
}

TEST(LinuxCard, RadioSetRefusals) {
  LinuxHarness held;
  // With the hard block set, turning the radio on fails and the card logs that the hardware switch
  // holds it off.
  held.SetRfkill(false, true);
  held.Start();
  EXPECT_EQ(held.Set(ndis::OID_JV_CUSTOM, cardtest::RadioRequest(true)).status,
            WLAN_NDIS_STATUS_FAILURE);
  EXPECT_TRUE(Logged(held, "held off by its hardware switch"));

  LinuxHarness unwritable;
  unwritable.Start();
  std::filesystem::remove(unwritable.RfkillPath());
  // A directory at the rfkill path cannot be opened for writing, so the set fails and the log
  // names the path.
  std::filesystem::create_directory(unwritable.RfkillPath());  // cannot be opened for writing
  EXPECT_EQ(unwritable.Set(ndis::OID_JV_CUSTOM, cardtest::RadioRequest(false)).status,
            WLAN_NDIS_STATUS_FAILURE);
  EXPECT_TRUE(Logged(unwritable, "cannot write " + unwritable.RfkillPath()));

  LinuxHarness switchless;
  // With the wiphy's rfkill2 folder removed, the card finds no switch: setting fails, and the
  // radio still reads as on.
  std::filesystem::remove_all(switchless.folder() + "/sys/class/net/wlan0/phy80211/rfkill2");
  switchless.Start();
  EXPECT_EQ(switchless.Set(ndis::OID_JV_CUSTOM, cardtest::RadioRequest(false)).status,
            WLAN_NDIS_STATUS_FAILURE);
  EXPECT_TRUE(Logged(switchless, "no radio switch"));
  EXPECT_EQ(switchless.QueryCustom(ndis::kSubcodeRadio).U32(8), 1u);
}

TEST(LinuxCard, SettingsWithoutALinuxPath) {
  LinuxHarness harness;
  harness.Start();
  // Sets of these OIDs are refused with NOT_SUPPORTED whatever their 64 zero bytes hold.
  for (uint32_t oid : {ndis::OID_802_11_RTS_THRESHOLD, ndis::OID_802_11_FRAGMENTATION_THRESHOLD,
                       ndis::OID_802_11_NETWORK_TYPE_IN_USE})
    EXPECT_EQ(harness.Set(oid, std::vector<uint8_t>(64)).status, WLAN_NDIS_STATUS_NOT_SUPPORTED)
        << std::hex << oid;
  std::vector<uint8_t> link = cardtest::RadioRequest(true);
  // The radio request's subcode at offset 4 is rewritten to link quality, which has no set.
  WriteU32LE(link, 4, ndis::kSubcodeLinkQuality);
  EXPECT_EQ(harness.Set(ndis::OID_JV_CUSTOM, link).status, WLAN_NDIS_STATUS_NOT_SUPPORTED);
}

TEST(LinuxCard, ScanRequestWithoutAnOwnerServesTheCachedList) {
  LinuxHarness harness;
  harness.Start();
  // No NetworkManager or wpa_supplicant answers, yet the scan request succeeds, and the log names
  // both owners it tried.
  EXPECT_TRUE(harness.Set(ndis::OID_802_11_BSSID_LIST_SCAN, std::vector<uint8_t>(4)).ok);
  EXPECT_TRUE(Logged(harness, "Scan on wlan0: cached results (NetworkManager: "));
  EXPECT_TRUE(Logged(harness, "; wpa_supplicant: "));
  const Reply list = harness.Query(ndis::OID_802_11_BSSID_LIST, 4096);
  ASSERT_TRUE(list.ok);
  // The list holds the one network of the default scan answer, CafeNet.
  EXPECT_EQ(cardtest::ParseBssidList(list.data, list.bytes, true).size(), 1u);
}

}  // namespace
