// The damaged-record rule at the edge of each range it checks: the last value
// an editor writes is kept, the next one marks the record.
#include "pages/model/profile_rows.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One row of the table: the field under test, a setter that writes a value into a fresh Profile,
// and the two values on either side of that field's edge.
struct RangeCase {
  const char* field;
  std::function<void(Profile&, uint32_t)> set;
  uint32_t lastKept;
  uint32_t firstMarked;
};

}  // namespace

TEST(ProfileRows, EachRangeOfTheDamagedRecordRuleAtItsEdge) {
  // EAPType has two rows because its kept values are not contiguous: 5 is marked while 6 is kept,
  // and 7 is marked again.
  const RangeCase cases[] = {
      {"DefaultKeyId", [](Profile& p, uint32_t v) { p.DefaultKeyId = v; }, 3, 4},
      {"AuthenMode", [](Profile& p, uint32_t v) { p.AuthenMode = v; }, 7, 8},
      {"EncryptionStatus", [](Profile& p, uint32_t v) { p.EncryptionStatus = v; }, 7, 8},
      {"EAPType below the gap", [](Profile& p, uint32_t v) { p.EAPType = v; }, 4, 5},
      {"EAPType after the gap", [](Profile& p, uint32_t v) { p.EAPType = v; }, 6, 7},
      {"EAPPhase2", [](Profile& p, uint32_t v) { p.EAPPhase2 = v; }, 4, 5},
      {"IsUsePrivacy", [](Profile& p, uint32_t v) { p.IsUsePrivacy = v; }, 1, 2},
      {"IsAlpha", [](Profile& p, uint32_t v) { p.IsAlpha = v; }, 1, 2},
      {"IsUsePassphrase", [](Profile& p, uint32_t v) { p.IsUsePassphrase = v; }, 1, 2},
      {"b8021XEnabled", [](Profile& p, uint32_t v) { p.b8021XEnabled = v; }, 1, 2},
      {"bWPAEnabled", [](Profile& p, uint32_t v) { p.bWPAEnabled = v; }, 1, 2},
  };
  // A default Profile must pass, since every case starts from one and sets a single field.
  EXPECT_FALSE(HoldsValuesOutOfRange(Profile{}));
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.field);
    Profile profile;
    c.set(profile, c.lastKept);
    EXPECT_FALSE(HoldsValuesOutOfRange(profile));
    c.set(profile, c.firstMarked);
    EXPECT_TRUE(HoldsValuesOutOfRange(profile));
    // The all-ones value checks that the far end of the unsigned range is marked too, not just the
    // first value past the edge.
    c.set(profile, 0xFFFFFFFF);
    EXPECT_TRUE(HoldsValuesOutOfRange(profile));
  }
}
