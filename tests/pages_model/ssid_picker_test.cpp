/*
 * Tests how one scanned network entry becomes the texts and icon number of a picker row, and how
 * ChosenSsid takes the picked row's SSID or a fallback.
 */
#include "pages/model/ssid_picker.h"

#include <gtest/gtest.h>

#include <cstring>

#include "nic/ndis.h"

namespace {

// Copies only ssidLength bytes, so no terminator is written into the array; every entry gets the
// same BSSID.
BssEntry Entry(const char* ssid, uint32_t mode, uint32_t privacy) {
  BssEntry entry;
  entry.ssidLength = static_cast<uint32_t>(std::strlen(ssid));
  std::memcpy(entry.ssid.data(), ssid, entry.ssidLength);
  entry.bssid = {0x00, 0x1a, 0x2b, 0x0c, 0xd0, 0xff};
  entry.infrastructureMode = mode;
  entry.privacy = privacy;
  return entry;
}

TEST(SsidPicker, RowWordsAndTheChosenSsid) {
  const std::vector<SsidPickerRow> rows = {
      MakeSsidPickerRow(Entry("Lobby", ndis::Ndis802_11Infrastructure, 1)),
      MakeSsidPickerRow(Entry("Peer", ndis::Ndis802_11IBSS, 0))};
  EXPECT_EQ(rows[0].ssid, "Lobby");
  EXPECT_EQ(rows[0].bssid, "00-1A-2B-0C-D0-FF");
  EXPECT_EQ(rows[0].networkType, "Infrastructure");
  EXPECT_EQ(rows[0].encryption, "On");
  EXPECT_EQ(rows[0].image, 1);
  EXPECT_EQ(rows[1].networkType, "Ad Hoc");
  EXPECT_EQ(rows[1].encryption, "Off");
  EXPECT_EQ(rows[1].image, 0);

  EXPECT_EQ(ChosenSsid(rows, 1, "Home"), "Peer");
  // An index of -1 means no row is picked, so the fallback name comes back.
  EXPECT_EQ(ChosenSsid(rows, -1, "Home"), "Home");
}

}  // namespace
