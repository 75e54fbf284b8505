/*
 * Checks how CUINICManager reads, saves, lists and removes profiles through the scripted NIC
 * library of the fixture. An unknown or empty name fills in defaults, and a saved profile comes
 * back equal by name. The last applied profile is read from a blob packed the same way as a save.
 * The name list is parsed from the library's raw buffer. BlobOf packs a profile so the fake
 * library can hand it back. RawNameListLibrary lets one test feed arbitrary name-list bytes and
 * counts, to show that parsing stays inside WLAN_PROFILE_NAME_LIST_SIZE whatever count is
 * reported.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "profiles/profile_blob.h"
#include "tests/manager/manager_fixture.h"

namespace {

std::vector<uint8_t> BlobOf(Profile profile) {
  std::vector<uint8_t> blob(1160);
  PackProfile(profile, blob);
  return blob;
}

// A name list the scripted library would never produce: a chosen count and
// raw name slots.
class RawNameListLibrary : public ScriptedNicLibrary {
 public:
  // Copies at most WLAN_PROFILE_NAME_LIST_SIZE bytes of raw and reports rawCount as it stands,
  // always returning success.
  int GetProfileNameList(char* buffer, int* count) override {
    std::memcpy(buffer, raw.data(), std::min(raw.size(), size_t{WLAN_PROFILE_NAME_LIST_SIZE}));
    *count = rawCount;
    return 1;
  }
  std::vector<char> raw;
  int rawCount = 0;
};

}  // namespace

TEST_F(ManagerTest, UnknownProfileLeavesTheDefaults) {
  Select(6);
  Profile profile;
  profile.SSID = "stale";
  // The lookup fails, but the profile is still overwritten with defaults: SSID "ANY", channel 1,
  // network type 1.
  EXPECT_FALSE(manager_->GetProfile("Nowhere", profile));
  EXPECT_EQ(profile.SSID, "ANY");
  EXPECT_EQ(profile.Channel, 1);
  EXPECT_EQ(profile.NetworkType, 1u);

  // An empty name asks for the defaults without asking the library.
  library_.calls.clear();
  profile.SSID = "stale";
  EXPECT_TRUE(manager_->GetProfile("", profile));
  EXPECT_EQ(profile.SSID, "ANY");
  EXPECT_TRUE(library_.calls.empty());
}

TEST_F(ManagerTest, SavedProfileComesBackByName) {
  Select(6);
  Profile saved;
  manager_->GetProfile("", saved);
  saved.ProfileName = "Office";
  saved.SSID = "";
  saved.Channel = 11;
  // SaveProfile returns 1 when the library accepts the save. With kFields and kRecord, exactly one
  // save is recorded, carrying the flag pair (1,1).
  EXPECT_EQ(manager_->SaveProfile(saved, CUINICManager::ApplyLog::kFields,
                                  CUINICManager::LastApplied::kRecord),
            1);
  // Packing stores "ANY" for an empty SSID, in the blob and in the caller's profile.
  EXPECT_EQ(saved.SSID, "ANY");
  ASSERT_EQ(library_.saveFlags.size(), 1u);
  EXPECT_EQ(library_.saveFlags[0], std::make_pair(1, 1));
  // In the packed blob the SSID text sits at offset 672 in a 32-byte area.
  EXPECT_EQ(ReadFixedText(library_.savedBlobs[0], 672, 32), "ANY");

  Profile loaded;
  EXPECT_TRUE(manager_->GetProfile("Office", loaded));
  // Whole-profile equality shows that every field survives packing and unpacking.
  EXPECT_EQ(loaded, saved);
}

TEST_F(ManagerTest, LastAppliedProfileOrDefaults) {
  Select(6);
  Profile profile;
  profile.SSID = "stale";
  // With no last-applied blob the call fails and fills in defaults, replacing "stale".
  EXPECT_FALSE(manager_->GetLastAppliedProfile(profile));
  EXPECT_EQ(profile.SSID, "ANY");

  Profile applied;
  manager_->GetProfile("", applied);
  applied.ProfileName = "Cafe";
  applied.SSID = "CafeNet";
  library_.lastApplied = BlobOf(applied);
  EXPECT_TRUE(manager_->GetLastAppliedProfile(profile));
  EXPECT_EQ(profile.ProfileName, "Cafe");
  EXPECT_EQ(profile.SSID, "CafeNet");
}

TEST_F(ManagerTest, NameListAndRemovalGoStraightToTheLibrary) {
  std::vector<std::string> names = {"stale"};
  // An empty library gives success and an empty list; the stale entry is cleared.
  EXPECT_TRUE(manager_->GetProfileNameList(names));
  EXPECT_TRUE(names.empty());

  library_.profiles["Home"] = {};
  library_.profiles["Work"] = {};
  EXPECT_TRUE(manager_->GetProfileNameList(names));
  // Names come back in the order the library lists them.
  EXPECT_EQ(names, (std::vector<std::string>{"Home", "Work"}));

  EXPECT_EQ(manager_->RemoveProfile("Home"), 1);
  EXPECT_TRUE(Called("RemoveProfile Home"));
  // What the library did not do is not reported as done.
  EXPECT_EQ(manager_->RemoveProfile("Nowhere"), 0);
  library_.refuseProfileWrites = true;
  // A removal the library refuses returns 0 and leaves "Work" in place.
  EXPECT_EQ(manager_->RemoveProfile("Work"), 0);
  EXPECT_EQ(library_.profiles.count("Work"), 1u);
}

TEST_F(ManagerTest, ASaveTheLibraryRefusesIsNotReportedAsDone) {
  Select(6);
  Profile profile;
  manager_->GetProfile("", profile);
  profile.ProfileName = "Office";
  library_.refuseProfileWrites = true;
  // A refused save returns 0, and nothing reaches the profile store.
  EXPECT_EQ(manager_->SaveProfile(profile, CUINICManager::ApplyLog::kNone,
                                  CUINICManager::LastApplied::kLeave),
            0);
  EXPECT_TRUE(library_.profiles.empty());
}

TEST(ProfileNameList, StaysInsideTheBufferWhateverTheLibraryClaims) {
  TempBaseFolder home;
  RawNameListLibrary library;
  FakeClock clock;
  CUINICManager manager(library, clock, [](std::string_view) { return true; });

  // 64 full slots, every name unterminated, and a count far beyond them.
  library.raw.assign(WLAN_PROFILE_NAME_LIST_SIZE, 'n');
  library.rawCount = 1000;
  std::vector<std::string> names;
  ASSERT_TRUE(manager.GetProfileNameList(names));
  // A full buffer of 'n' bytes gives 64 names of 64 bytes each. The count of 1000 is held to the
  // 64 slots, and each unterminated name is cut at its slot's width.
  ASSERT_EQ(names.size(), 64u);
  EXPECT_EQ(names.back(), std::string(64, 'n'));

  library.rawCount = -3;
  // A negative count still returns success, with an empty list.
  ASSERT_TRUE(manager.GetProfileNameList(names));
  EXPECT_TRUE(names.empty());
}
