/*
 * Tests the regulatory helpers: mapping a region value to a domain code, mapping a domain code to
 * a display name, and building a zero-terminated channel list from a card's channel report. A
 * report is padded with zeros to kChannelReportSize. Channels before its 0xFF byte form the 2.4
 * GHz part and channels after it form the 5 GHz part. A nonzero all-channels value (1 or
 * 0xFFFFFFFF here) swaps in kPlan24GHz or kPlan5GHz. The list is built either for the band in use
 * alone or, through BuildChannelListForModes, for every band a card's modes cover. Lists are read
 * up to their first zero, as both Channels and ChannelListContains expect.
 */
#include "model/regulatory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nic/ndis.h"

namespace {

// Copies a channel list up to, not including, its first zero; a list whose slots are all nonzero
// is copied whole, so the result's size is the number of channels in use.
std::vector<uint8_t> Channels(const ChannelList& list) {
  std::vector<uint8_t> out;
  for (uint8_t channel : list) {
    if (channel == 0) break;
    out.push_back(channel);
  }
  return out;
}

// Each row gives a region value, the domain it must map to (nullopt when no domain is found) and
// that domain's display name. Several region values share one domain, and a value past one byte
// such as 0x130 must also miss.
TEST(Regulatory, RegionValuesMapToDomainsAndNames) {
  struct Case {
    uint32_t region;
    std::optional<uint8_t> domain;
    std::string name;
  };
  const Case cases[] = {
      {0x20, 0x10, "United States"},
      {0x10, 0x10, "United States"},
      {0x82, 0x10, "United States"},
      {0x00, 0x30, "Europe"},
      {0x31, 0x30, "Europe"},
      {0x34, 0x30, "Europe"},
      {0x85, 0x30, "Europe"},
      {0x47, 0x32, "France"},
      {0x41, 0x40, "Japan"},
      {0x50, 0x50, ""},
      {0x51, 0x51, ""},
      {0x7C, std::nullopt, ""},
      {0x86, std::nullopt, ""},
      {0xFF, std::nullopt, ""},
      {0x130, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookupRegionDomain(c.region), c.domain) << std::hex << c.region;
    // The name is checked only for found domains, because RegionDisplayName takes a domain code,
    // not a region value.
    if (c.domain) {
      EXPECT_EQ(RegionDisplayName(*c.domain), c.name) << std::hex << c.region;
    }
  }
}

// RegionDisplayName also answers for codes such as 0x20, 0x31 and 0x42 that no row of the table
// above yields, and gives an empty name for 0x00.
TEST(Regulatory, DisplayNamesCoverCodesTheTableNeverProduces) {
  EXPECT_EQ(RegionDisplayName(0x20), "Canada");
  EXPECT_EQ(RegionDisplayName(0x31), "Spain");
  EXPECT_EQ(RegionDisplayName(0x42), "Japan");
  EXPECT_EQ(RegionDisplayName(0x00), "");
}

// Walks every single-byte region value; the expected 74 changes whenever a value in that range
// gains or loses a domain.
TEST(Regulatory, EveryRegionValueInTheTableIsFound) {
  int found = 0;
  for (uint32_t region = 0; region < 0x100; ++region)
    found += LookupRegionDomain(region).has_value();
  EXPECT_EQ(found, 74);
}

constexpr uint32_t kOfdm24 = ndis::Ndis802_11OFDM24;
constexpr uint32_t kOfdm5 = ndis::Ndis802_11OFDM5;

// Pads, or cuts, the given bytes to kChannelReportSize; the padding zeros end the 5 GHz part when
// the given bytes don't.
std::vector<uint8_t> Report(std::vector<uint8_t> bytes) {
  bytes.resize(kChannelReportSize, 0);
  return bytes;
}

// The shared report lists channels 1 to 11, the 0xFF separator, then 36, 40 and 44 ended by a
// zero.
TEST(Regulatory, ChannelListTakesTheBandInUse) {
  const std::vector<uint8_t> report =
      Report({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xFF, 36, 40, 44, 0});
  const std::vector<uint8_t> plan5(kPlan5GHz.begin(), kPlan5GHz.end());
  const std::vector<uint8_t> plan24(kPlan24GHz.begin(), kPlan24GHz.end());
  struct Case {
    std::string name;
    std::vector<uint8_t> report;
    uint32_t type;
    uint32_t all;
    std::vector<uint8_t> expected;
  };
  // Ndis802_11DS gets an empty list even when full plans are asked for. A part that is empty,
  // absent, or reached only after a zero also gives an empty list, never the other band's
  // channels.
  const Case cases[] = {
      {"2.4 GHz part", report, kOfdm24, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"5 GHz part", report, kOfdm5, 0, {36, 40, 44}},
      {"2.4 GHz full plan", report, kOfdm24, 1, plan24},
      {"5 GHz full plan", report, kOfdm5, 1, plan5},
      {"failed all-channels request", report, kOfdm5, 0xFFFFFFFF, plan5},
      {"DS gets nothing", report, ndis::Ndis802_11DS, 0, {}},
      {"DS gets nothing even with all channels", report, ndis::Ndis802_11DS, 1, {}},
      {"empty report", Report({}), kOfdm24, 0, {}},
      {"empty 5 GHz part", Report({1, 6, 11, 0xFF, 0, 36}), kOfdm5, 0, {}},
      {"no separator: no 5 GHz part", Report({1, 6, 11, 0, 0xFF, 36}), kOfdm5, 0, {}},
      {"no 2.4 GHz part", Report({0xFF, 149, 153}), kOfdm24, 0, {}},
  };
  for (const Case& c : cases) {
    // Only the channels before the list's first zero are compared, so the unused tail is not
    // checked here.
    EXPECT_EQ(Channels(BuildChannelList(c.report, c.type, c.all)), c.expected) << c.name;
  }
}

// A card that scans and joins both bands keeps both, whichever it is idle
// on; a card whose modes exclude a band keeps the band in use only.
TEST(Regulatory, ADualBandCardKeepsTheChannelsOfBothBands) {
  // The 5 GHz part starts with 8 and 12, numbers that also occur in the 2.4 GHz range, so the
  // merge has a repeat to drop.
  const std::vector<uint8_t> report =
      Report({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xFF, 8, 12, 36, 40, 44, 0});
  // Each vector lists the network types a card supports: abg has both OFDM bands, bg only 2.4 GHz,
  // and a only 5 GHz.
  const std::vector<uint32_t> abg = {ndis::Ndis802_11DS, kOfdm5, kOfdm24};
  const std::vector<uint32_t> bg = {ndis::Ndis802_11DS, kOfdm24};
  const std::vector<uint32_t> a = {kOfdm5};
  struct Case {
    std::string name;
    uint32_t type;
    uint32_t all;
    std::vector<uint32_t> supported;
    std::vector<uint8_t> expected;
  };
  // The band in use comes first, and the other band's channels follow in report order, skipping
  // any already listed. On 5 GHz that gives 8, 12, 36, 40, 44, then 1 to 11 without 8.
  const Case cases[] = {
      // 5 GHz channel 8 shares its number with a 2.4 GHz one: listed once.
      {"a/b/g idle on 2.4 GHz",
       kOfdm24,
       0,
       abg,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 36, 40, 44}},
      {"a/b/g on 5 GHz", kOfdm5, 0, abg, {8, 12, 36, 40, 44, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11}},
      {"b/g only", kOfdm24, 0, bg, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"a only", kOfdm5, 0, a, {8, 12, 36, 40, 44}},
      {"a/b/g in use as DS", ndis::Ndis802_11DS, 0, abg, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Channels(BuildChannelListForModes(report, c.type, c.all, c.supported)), c.expected)
        << c.name;
  }
  // Both full plans fit the list together: 14 and 34, less 8 and 12 counted once.
  const ChannelList plans = BuildChannelListForModes(report, kOfdm24, 1, abg);
  EXPECT_EQ(Channels(plans).size(), kPlan24GHz.size() + kPlan5GHz.size() - 2);
  // Two full parts never run past the 64 channels.
  std::vector<uint8_t> full(kChannelReportSize);
  // Byte i holds i + 1 and the 0xFF sits at index 40. The 2.4 GHz part is therefore 40 channels,
  // and the 5 GHz part runs on to the report's end, so together they pass the 64 slots and slot 63
  // must be filled.
  for (size_t i = 0; i < full.size(); ++i) full[i] = static_cast<uint8_t>(i + 1);
  full[40] = 0xFF;
  const ChannelList capped = BuildChannelListForModes(full, kOfdm24, 0, abg);
  EXPECT_NE(capped[63], 0);
}

TEST(Regulatory, ReportWalkStopsAtItsEndAndAfter64Channels) {
  // A report without any terminator: nothing past its last byte is read.
  std::vector<uint8_t> full(kChannelReportSize);
  for (size_t i = 0; i < full.size(); ++i) full[i] = static_cast<uint8_t>(i + 1);
  // With no 0xFF or zero anywhere, the 2.4 GHz part runs to the report's end and is cut at the 64
  // slots, so slot 63 holds 64.
  const ChannelList list = BuildChannelList(full, kOfdm24, 0);
  EXPECT_EQ(list[0], 1);
  EXPECT_EQ(list[63], 64);  // all 64 slots used, no terminator

  full[70] = 0xFF;
  const ChannelList upper = BuildChannelList(full, kOfdm5, 0);
  // With the separator at index 70, the 5 GHz part is bytes 71 onward: kChannelReportSize - 71
  // channels starting at 72. The last one holds kChannelReportSize itself, which the check on the
  // next line fixes at 92.
  EXPECT_EQ(Channels(upper).size(), kChannelReportSize - 71);
  EXPECT_EQ(upper.front(), 72);
  EXPECT_EQ(upper[kChannelReportSize - 72], 92);

  const std::vector<uint8_t> shortReport = {1, 2, 3};  // shorter than an answer: still bounded
  EXPECT_EQ(Channels(BuildChannelList(shortReport, kOfdm24, 0)), (std::vector<uint8_t>{1, 2, 3}));
}

// The list built from 1, 6, 11, 0, 13 ends at its zero, so 13 is not found, and 0 is never
// reported as present. A list with all slots set to 7 and no zero is still searched and matched.
TEST(Regulatory, ChannelListContainsLooksBeforeTheFirstZero) {
  const ChannelList list = BuildChannelList(Report({1, 6, 11, 0, 13}), kOfdm24, 0);
  EXPECT_TRUE(ChannelListContains(list, 6));
  EXPECT_FALSE(ChannelListContains(list, 13));
  EXPECT_FALSE(ChannelListContains(list, 0));
  ChannelList full{};
  full.fill(7);
  EXPECT_TRUE(ChannelListContains(full, 7));
  EXPECT_FALSE(ChannelListContains(full, 8));
}

}  // namespace
