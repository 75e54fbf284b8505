/*
 * Tests ElementIterator and SummarizeSecurity on element bytes laid out by the record builder's
 * helpers. The iterator cases check which elements come out whole and whether EndedCleanly reports
 * a truncated tail. The security cases compare WpaVersion, KeyMgmt and PairwiseCipher for WPA and
 * RSN suite lists, ad hoc mode, short or foreign elements, and counts that overstate or overflow
 * the element.
 */
#include "model/information_elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nic/ndis.h"
#include "tests/model/bss_record_builder.h"

namespace {

using bss_test::Bytes;
using bss_test::Concat;
using bss_test::Element;
using bss_test::RsnElement;
using bss_test::WpaElement;

// Calls Next until it returns nothing and keeps each id, which leaves the iterator at the end so
// EndedCleanly can be asked next.
std::vector<uint8_t> Ids(ElementIterator& it) {
  std::vector<uint8_t> ids;
  while (const auto element = it.Next()) ids.push_back(element->id);
  return ids;
}

TEST(ElementIterator, YieldsWholeElementsAndReportsHowTheWalkEnded) {
  struct Case {
    std::string name;
    Bytes area;
    std::vector<uint8_t> ids;
    bool clean;
  };
  // An element is yielded only when its whole body fits: {0x01, 0x02, 0x82, 0x84} ends exactly at
  // the end and comes out, while declaring 3, 4 or 5 body bytes yields nothing and ends the walk
  // uncleanly. A good element still comes out before a truncated one.
  const Case cases[] = {
      {"empty", {}, {}, true},
      {"two elements", Concat({Element(0, {'a', 'b'}), Element(3, {6})}), {0, 3}, true},
      {"zero-length body", Element(7, {}), {7}, true},
      {"lone id byte", {0x00}, {}, false},
      {"body past the end", {0x01, 0x05, 0x82, 0x84}, {}, false},
      {"body one byte past the end", {0x01, 0x03, 0x82, 0x84}, {}, false},
      {"body two bytes past the end", {0x01, 0x04, 0x82, 0x84}, {}, false},
      {"body ending at the end", {0x01, 0x02, 0x82, 0x84}, {1}, true},
      {"good then truncated", Concat({Element(1, {0x82}), Bytes{0xDD, 0xFF, 0x00}}), {1}, false},
  };
  for (const Case& c : cases) {
    ElementIterator it(c.area);
    EXPECT_EQ(Ids(it), c.ids) << c.name;
    EXPECT_EQ(it.EndedCleanly(), c.clean) << c.name;
  }
}

TEST(ElementIterator, BodyViewsTheElementBytes) {
  const Bytes area = Concat({Element(0, {'n', 'e', 't'}), Element(3, {11})});
  ElementIterator it(area);
  const auto ssid = it.Next();
  ASSERT_TRUE(ssid);
  EXPECT_EQ(std::string(ssid->body.begin(), ssid->body.end()), "net");
  const auto ds = it.Next();
  ASSERT_TRUE(ds);
  ASSERT_EQ(ds->body.size(), 1u);
  EXPECT_EQ(ds->body[0], 11);
}

constexpr uint32_t kInfra = ndis::Ndis802_11Infrastructure;
constexpr uint32_t kAdHoc = ndis::Ndis802_11IBSS;

// In these expectations PSK gives KeyMgmt 8, 802.1X 4, both 12, SAE or FT-SAE 32, OWE 64 and ad
// hoc 16. TKIP gives cipher 2, CCMP 4, both 6. Across the table WpaVersion is nonzero only where
// both a key management and a cipher were recognised.
TEST(SummarizeSecurity, ReadsTheFirstCountingElement) {
  struct Case {
    std::string name;
    Bytes elements;
    uint32_t mode;
    SecuritySummary expected;  // WpaVersion, KeyMgmt, PairwiseCipher
  };
  const Bytes ssid = Element(ndis::kElementSsid, {'n', 'e', 't'});
  const Case cases[] = {
      {"no security elements", ssid, kInfra, {0, 0, 0}},
      {"WPA PSK TKIP", Concat({ssid, WpaElement(2, {2}, {2})}), kInfra, {1, 8, 2}},
      {"WPA 802.1X+PSK, TKIP+CCMP", WpaElement(2, {2, 4}, {1, 2}), kInfra, {1, 12, 6}},
      {"WPA 802.1X CCMP", WpaElement(4, {4}, {1}), kInfra, {1, 4, 4}},
      {"WPA unknown suites", WpaElement(2, {5}, {3}), kInfra, {0, 0, 0}},
      {"WPA cipher but no key management", WpaElement(2, {2}, {}), kInfra, {0, 0, 2}},
      {"RSN PSK CCMP", RsnElement(4, {4}, {2}), kInfra, {2, 8, 4}},
      {"RSN 802.1X TKIP", RsnElement(2, {2}, {1}), kInfra, {2, 4, 2}},
      {"RSN only the first pairwise suite counts",
       RsnElement(4, {5, 4}, {3, 2}),
       kInfra,
       {0, 8, 0}},
      {"RSN SAE only", RsnElement(4, {4}, {8}), kInfra, {2, 32, 4}},
      {"RSN FT-SAE only", RsnElement(4, {4}, {9}), kInfra, {2, 32, 4}},
      {"RSN SAE listed before PSK joins as PSK", RsnElement(4, {4}, {8, 2}), kInfra, {2, 8, 4}},
      {"RSN SAE listed before 802.1X", RsnElement(4, {4}, {8, 1}), kInfra, {2, 4, 4}},
      {"RSN OWE only", RsnElement(4, {4}, {18}), kInfra, {2, 64, 4}},
      {"RSN OWE beside a suite not summarised", RsnElement(4, {4}, {18, 3}), kInfra, {2, 64, 4}},
      {"RSN suites not summarised only", RsnElement(4, {4}, {3, 7}), kInfra, {0, 0, 4}},
      {"RSN key management needs the RSN OUI",
       Element(48, {1, 0, 0, 0x0F, 0xAC, 4, 1, 0, 0, 0x0F, 0xAC, 4, 1, 0, 0, 0x50, 0xF2, 2, 0, 0}),
       kInfra,
       {0, 0, 4}},
      {"WPA ad hoc takes the group cipher", WpaElement(4, {2}, {2}), kAdHoc, {1, 16, 4}},
      {"WPA ad hoc with WEP group", WpaElement(1, {2}, {2}), kAdHoc, {0, 16, 0}},
      {"RSN ad hoc sets only key management", RsnElement(4, {4}, {2}), kAdHoc, {0, 16, 0}},
      {"first counting element wins",
       Concat({RsnElement(4, {4}, {2}), WpaElement(2, {2}, {1})}),
       kInfra,
       {2, 8, 4}},
      {"short vendor element is skipped",
       Concat({Element(221, {0x00, 0x50, 0xF2, 0x02, 0x01}), RsnElement(4, {4}, {2})}),
       kInfra,
       {2, 8, 4}},
      {"short RSN element is skipped",
       Concat({Element(48, Bytes(19, 0)), WpaElement(2, {2}, {2})}),
       kInfra,
       {1, 8, 2}},
      // Recognised by id and length alone: any 24-byte vendor element is read as WPA.
      {"vendor element of another OUI",
       Element(221, {0x00, 0x10, 0x18, 0x02, 0x01, 0x00, 0x00, 0x10, 0x18, 0x02, 0x01, 0x00,
                     0x00, 0x10, 0x18, 0x04, 0x01, 0x00, 0x00, 0x10, 0x18, 0x02, 0x00, 0x00}),
       kInfra,
       {1, 8, 4}},
      {"truncated element after nothing counting", Bytes{0xDD, 0x30, 0x00}, kInfra, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    const SecuritySummary s = SummarizeSecurity(c.elements, c.mode);
    EXPECT_EQ(s.WpaVersion, c.expected.WpaVersion) << c.name;
    EXPECT_EQ(s.KeyMgmt, c.expected.KeyMgmt) << c.name;
    EXPECT_EQ(s.PairwiseCipher, c.expected.PairwiseCipher) << c.name;
  }
}

// Counts that claim more selectors than the element holds: the parse stops
// at the element's end and never reads the bytes that follow it.
TEST(SummarizeSecurity, CountsRunningPastTheElementStopAtItsEnd) {
  // WPA with pairwise count 200: the key-management list lies beyond the
  // element, so no key management is found, though a PSK suite follows.
  Bytes wpa = WpaElement(2, {2}, {2});
  // Element byte 12 is the low byte of the WPA pairwise count. Setting it to 200 claims 800
  // selector bytes, so the key-management list falls outside the element, and the PSK-looking
  // bytes appended after it must not be read.
  wpa[2 + 10] = 200;
  const Bytes trailing = Concat({wpa, Bytes{0x00, 0x50, 0xF2, 0x02}});
  SecuritySummary s = SummarizeSecurity(trailing, kInfra);
  EXPECT_EQ(s.KeyMgmt, 0u);
  EXPECT_EQ(s.PairwiseCipher, 2u);  // the selector that fits is read
  EXPECT_EQ(s.WpaVersion, 0u);

  // Key-management count past the element.
  Bytes wpa2 = WpaElement(2, {4}, {2});
  // Body offset 16 (10 fixed bytes, the 2-byte pairwise count and one selector) is the
  // key-management count. Of the 9 selectors it claims, only the first fits, and that one is read
  // as PSK.
  wpa2[2 + 16] = 9;
  s = SummarizeSecurity(wpa2, kInfra);
  EXPECT_EQ(s.KeyMgmt, 8u);
  EXPECT_EQ(s.PairwiseCipher, 4u);

  // RSN whose pairwise count puts the key-management selector past the end.
  Bytes rsn = RsnElement(4, {4}, {2});
  // A pairwise count of 255 would reach 1020 bytes past the count. The 1100 trailing bytes cover
  // that whole reach, so none of the claimed selectors runs off the buffer.
  rsn[2 + 6] = 0xFF;
  s = SummarizeSecurity(Concat({rsn, Bytes(1100, 0xAC)}), kInfra);
  EXPECT_EQ(s.KeyMgmt, 0u);
  EXPECT_EQ(s.PairwiseCipher, 4u);
  EXPECT_EQ(s.WpaVersion, 0u);
}

TEST(SummarizeSecurity, UsesOnlyTheLowByteOfACount) {
  Bytes wpa = WpaElement(2, {2}, {1});
  // This sets the high byte of the count. The full 16-bit value would claim 257 suites, yet the
  // parse reads 1, so the key-management list still begins right after one selector.
  wpa[2 + 11] = 0x01;  // pairwise count 0x0101: low byte 1
  const SecuritySummary s = SummarizeSecurity(wpa, kInfra);
  EXPECT_EQ(s.KeyMgmt, 4u);
  EXPECT_EQ(s.PairwiseCipher, 2u);
}

}  // namespace
