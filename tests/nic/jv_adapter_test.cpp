// The chip adapter's radio switch and profile layout.
#include "nic/jv_adapter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "nic/ndis.h"
#include "platform/clock.h"
#include "tests/support/test_support.h"

namespace {

// clock and library precede adapter so they are constructed before it.
class JvAdapterTest : public ::testing::Test {
 protected:
  FakeClock clock;
  ScriptedNicLibrary library;
  CJVAdapter adapter{library, clock};
};

TEST_F(JvAdapterTest, RadioIsReadAndSetThroughTheVendorOid) {
  library.AnswerSubcodeU32(ndis::kSubcodeRadio, 1);
  // GetRadio returns the data word of the sub-code answer, here 1.
  EXPECT_EQ(adapter.GetRadio(), 1u);
  EXPECT_TRUE(adapter.SetRadio(0));

  ASSERT_EQ(library.requests.size(), 2u);
  // Both carry buffer length 12, sub-code 114 and one data word.
  const uint32_t expected[] = {12, 114, 0};
  for (size_t i = 0; i < 2; ++i) {
    const OidRequest& request = library.requests[i];
    EXPECT_EQ(request.oid, ndis::OID_JV_CUSTOM);
    EXPECT_EQ(request.length, 12u);
    // Index 0 is GetRadio's query and index 1 SetRadio's set; the expected data word 0 holds for
    // both, the set one coming from SetRadio(0).
    EXPECT_EQ(request.query, i == 0);
    for (size_t word = 0; word < 3; ++word)
      EXPECT_EQ(ReadU32LE(request.bytes, 4 * word), expected[word]) << i << "/" << word;
  }

  // Clearing makes the next set request index 0.
  library.requests.clear();
  adapter.SetRadio(1);
  // The value passed to SetRadio lands in the third word, at byte 8.
  EXPECT_EQ(ReadU32LE(library.requests.at(0).bytes, 8), 1u);

  library.FailSubcode(ndis::kSubcodeRadio);
  EXPECT_EQ(adapter.GetRadio(), std::nullopt);
  EXPECT_FALSE(adapter.SetRadio(1));
}

TEST_F(JvAdapterTest, ProfileLayoutIsTheCommonAndChipRows) {
  const int count = adapter.GetProfileFieldCount();
  EXPECT_EQ(count, 73);
  EXPECT_EQ(adapter.GetProfileSize(), 1160);

  // Ten spare rows past the count let the test check what the table call leaves after its last
  // row.
  std::vector<ProfileFieldDesc> rows(static_cast<size_t>(count) + 10);
  adapter.GetProfileFieldTable(rows);
  EXPECT_STREQ(rows[0].Name, "ProfileName");
  EXPECT_STREQ(rows[48].Name, "SSID");
  EXPECT_STREQ(rows[72].Name, "WEPPassphrase");
  EXPECT_EQ(rows[73].Name[0], '\0');
  EXPECT_EQ(rows[73].Type, 1u);
}

TEST_F(JvAdapterTest, DefaultProfileIsKeptAndBlobsRoundTrip) {
  Profile profile;
  profile.DNS[0] = 0x08080808;
  // Loading overwrites every field, including the nonzero DNS[0] seeded above, and the adapter
  // keeps a copy that DefaultProfile returns.
  adapter.LoadDefaultProfile(profile);
  EXPECT_EQ(profile.SSID, "ANY");
  EXPECT_EQ(profile.DNS[0], 0u);
  EXPECT_EQ(adapter.DefaultProfile(), profile);

  profile.ProfileName = "Home";
  profile.SSID = "HomeNet";
  profile.Channel = 149;
  // The blob is exactly GetProfileSize bytes, 1160 for this adapter.
  std::vector<uint8_t> blob(static_cast<size_t>(adapter.GetProfileSize()));
  adapter.PackProfile(profile, blob);

  Profile unpacked;
  adapter.LoadDefaultProfile(unpacked);
  // Unpacking onto the default profile must reproduce each changed field, so the blob carries them
  // all.
  adapter.UnpackProfile(blob, unpacked);
  EXPECT_EQ(unpacked, profile);
  EXPECT_NE(adapter.DefaultProfile(), profile) << "packing does not touch the default copy";
}

TEST(AdapterBaseTest, BaseAdapterHasNoProfileRows) {
  FakeClock clock;
  ScriptedNicLibrary library;
  CAdapter adapter(library, clock);
  // The base adapter defines no rows, so both counts are 0 and loading the default leaves the
  // profile value-initialized without a library request.
  EXPECT_EQ(adapter.GetProfileFieldCount(), 0);
  EXPECT_EQ(adapter.GetProfileSize(), 0);
  Profile profile;
  adapter.LoadDefaultProfile(profile);
  EXPECT_EQ(profile, Profile{});
  EXPECT_TRUE(library.requests.empty());
}

}  // namespace
