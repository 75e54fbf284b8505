// The About page's texts and meters.
#include "pages/model/about_page.h"

#include <gtest/gtest.h>

#include "platform/bytes.h"

namespace {

// Sets only the media state, signal and link quality. The ints are narrowed to uint8_t, so callers
// keep them within 0 to 255.
DynamicProperty Sample(uint32_t media, int signal, int link) {
  DynamicProperty status;
  status.mediaState = media;
  status.signal = static_cast<uint8_t>(signal);
  status.linkQuality = static_cast<uint8_t>(link);
  return status;
}

}  // namespace

// The colons of the stored MAC text come back as dashes. The driver texts are copied unchanged.
TEST(AboutPage, AdapterTextsWithDashesOrThePlaceholder) {
  AboutPageModel page;
  StaticProperty capabilities;
  CopyToFixed(capabilities.macAddressText, "02:4A:56:00:10:01");
  CopyToFixed(capabilities.driverVersion, "3.1.0.12");
  CopyToFixed(capabilities.driverDate, "6-14-2005");
  page.RefreshAdapterFields(&capabilities);
  EXPECT_EQ(page.macAddress, "02-4A-56-00-10-01");
  EXPECT_EQ(page.driverVersion, "3.1.0.12");
  EXPECT_EQ(page.driverDate, "6-14-2005");
  // A null capabilities pointer overwrites the earlier values rather than keeping them: the MAC
  // falls back to the all-zero placeholder and both driver texts become empty.
  page.RefreshAdapterFields(nullptr);
  EXPECT_EQ(page.macAddress, "00-00-00-00-00-00");
  EXPECT_EQ(page.driverVersion, "");
  EXPECT_EQ(page.driverDate, "");
}

TEST(AboutPage, MetersKeepTheirHistoryWithoutAnAdapterAndClearItOnADisconnection) {
  AboutPageModel page;
  EXPECT_EQ(page.SampleMeters(true, Sample(0, 80, 40)).signal, 80);
  // No usable adapter: a 0 for the meters, the history untouched.
  const MeterSample idle = page.SampleMeters(false, Sample(0, 10, 10));
  EXPECT_EQ(idle.signal, 0);
  EXPECT_EQ(idle.link, 0);
  // 60 and 30 match the means of the two usable samples, (80, 40) and (40, 20). The idle sample in
  // between was not counted.
  const MeterSample mixed = page.SampleMeters(true, Sample(0, 40, 20));
  EXPECT_EQ(mixed.signal, 60);
  EXPECT_EQ(mixed.link, 30);
  // A media state of 1 reads as a disconnection here: the meter shows 0 and the history is
  // cleared, so the next sample of 30 stands alone.
  EXPECT_EQ(page.SampleMeters(true, Sample(1, 90, 90)).signal, 0);
  EXPECT_EQ(page.SampleMeters(true, Sample(0, 30, 10)).signal, 30);
}
