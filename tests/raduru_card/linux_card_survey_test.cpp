// The kernel's scan list through the program's own adapter object, merge and
// Site Survey words: what a user of a real card sees.
#include <gtest/gtest.h>
#include <linux/nl80211.h>

#include <algorithm>

#include "nic/jv_adapter.h"
#include "pages/model/site_survey_row.h"
#include "tests/raduru_card/linux_card_harness.h"

namespace {

using cardtest::LinuxHarness;
using nlfixture::Bss;
using nlfixture::Concat;
using nlfixture::Element;
using nlfixture::SsidElement;

// The program's library calls, answered by the Linux card.
void ForwardTo(ScriptedNicLibrary& library, raduru::CardBackend& card) {
  // Each library call becomes one OidRequest on the card, with the request's bytes as the buffer.
  // A failure passes the card's status on with no data. A successful set gets a default reply, and
  // a query's buffer is cut to the byte count the card reported.
  library.responder = [&card](const OidRequest& request) {
    std::vector<uint8_t> buffer = request.bytes;
    uint32_t bytes = 0, status = 0;
    const bool ok = card.OidRequest(request.oid, buffer, request.query, bytes, status);
    if (!ok) return OidReply{false, status, {}};
    if (!request.query) return OidReply{};
    buffer.resize(bytes);
    return OidReply{true, WLAN_NDIS_STATUS_SUCCESS, buffer};
  };
}

// Only the last BSSID byte, the frequency, the SSID and the rates differ between test networks.
Bss Network(const std::string& ssid, uint8_t last, uint32_t mhz, std::vector<uint8_t> rates) {
  Bss bss;
  bss.bssid = {0x02, 0x00, 0x00, 0x00, 0x00, last};
  bss.frequencyMHz = mhz;
  bss.elements = Concat({SsidElement(ssid), Element(1, rates)});
  return bss;
}

TEST(LinuxCardSurvey, KernelScanBecomesSiteSurveyRows) {
  LinuxHarness harness;
  Bss lobby = Network("Lobby", 1, 2412, {0x82, 0x84, 0x8B, 0x96});
  lobby.signalMbm = -8000;
  Bss party = Network("Party", 2, 2462, {0x82, 0x84, 0x0C, 0x30});
  party.capability = 0x0012;  // IBSS, privacy
  const Bss five = Network("Five", 3, 5180, {0x8C, 0x12, 0x98, 0x6C});
  const Bss six = Network("Six", 4, 5955, {0x8C, 0x12, 0x98});
  harness.SetScan({LinuxHarness::CafeNet(), lobby, party, five, six});
  harness.Start();

  ScriptedNicLibrary library;
  ForwardTo(library, harness.card());
  CJVAdapter adapter(library, harness.clock());
  StaticProperty capabilities{};
  ASSERT_TRUE(adapter.GetStaticProperty(capabilities));
  DynamicProperty status{};
  ASSERT_TRUE(adapter.GetDynamicProperty(status));
  EXPECT_EQ(status.channel, 6);
  // The expected signal works out as (-50 + 200) * 100 / 190 = 15000 / 190, which integer division
  // makes 78.
  EXPECT_EQ(status.signal, (-50 + 200) * 100 / 190);
  adapter.StartScan();
  ASSERT_TRUE(adapter.RefreshBSS());

  std::vector<SiteSurveyRow> rows;
  for (int i = 0; i < adapter.GetCount(); ++i) {
    BssEntry entry{};
    ASSERT_TRUE(adapter.GetBSSEntry(i, entry));
    rows.push_back(BuildSiteSurveyRow(entry, capabilities.extendedScanEntries != 0));
  }
  // Rows are sorted by SSID so the checks do not depend on the order of the kernel's scan list.
  std::sort(rows.begin(), rows.end(),
            [](const SiteSurveyRow& a, const SiteSurveyRow& b) { return a.ssid < b.ssid; });
  // The wiphy has both bands, so the 5 GHz network is listed beside those of
  // the band in use; 6 GHz has no channel plan.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].ssid, "CafeNet");
  // CafeNet() sets no BSSID, so the row shows the default one of Bss.
  EXPECT_EQ(rows[0].bssid, "00-11-22-33-44-55");
  EXPECT_EQ(rows[0].channel, "6 (G)");
  EXPECT_EQ(rows[0].encryption, "WPA2-PSK");
  EXPECT_EQ(rows[0].networkType, "Infrastructure");
  EXPECT_EQ(rows[0].signal, "Excellent");
  EXPECT_EQ(rows[1].ssid, "Five");
  // 5180 MHz is channel 36.
  EXPECT_EQ(rows[1].channel, "36 (G)");
  EXPECT_EQ(rows[2].ssid, "Lobby");
  EXPECT_EQ(rows[2].channel, "1 (B)");
  EXPECT_EQ(rows[2].encryption, "None");
  // Lobby's signalMbm of -8000 is -80 dBm, which the row words as Fair.
  EXPECT_EQ(rows[2].signal, "Fair");
  EXPECT_EQ(rows[3].ssid, "Party");
  EXPECT_EQ(rows[3].channel, "11 (G)");
  EXPECT_EQ(rows[3].encryption, "WEP");
  EXPECT_EQ(rows[3].networkType, "Ad Hoc");
}

}  // namespace
