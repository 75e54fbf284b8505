// The library's profile store, through the C interface only.
#include <gmock/gmock.h>

#include <cstring>

#include "platform/registry_store.h"
#include "profiles/profile_fields.h"
#include "tests/raduru/library_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// Copies a full blob from the pointer the library hands out; a null pointer gives an empty vector,
// which no packed profile equals.
std::vector<uint8_t> Stored(const uint8_t* blob) {
  return blob == nullptr ? std::vector<uint8_t>{}
                         : std::vector<uint8_t>(blob, blob + kProfileBlobSize);
}

// These give an empty vector when the call fails, so a refused read compares unequal to any saved
// blob.
std::vector<uint8_t> GetProfileBytes(const std::string& name) {
  const uint8_t* blob = nullptr;
  return WLAN_GetProfile(name.c_str(), &blob) != 0 ? Stored(blob) : std::vector<uint8_t>{};
}

std::vector<uint8_t> LastAppliedBytes() {
  const uint8_t* blob = nullptr;
  return WLAN_GetLastAppliedProfile(&blob) != 0 ? Stored(blob) : std::vector<uint8_t>{};
}

}  // namespace

class ProfileStoreTest : public LibraryTest {
 protected:
  // Every test here starts with the first adapter selected, so the store is open.
  void SetUp() override {
    LibraryTest::SetUp();
    ASSERT_EQ(SelectFirstAdapter(), 1);
  }
};

TEST_F(ProfileStoreTest, SaveGetListRemoveSurviveARestart) {
  const std::vector<uint8_t> office = Blob(NamedProfile("Office", "corp"));
  const std::vector<uint8_t> home = Blob(NamedProfile("Home", "house"));
  // A third argument of 1 also records the blob as the last applied copy, which is why Home is the
  // last applied profile after the restart.
  EXPECT_EQ(WLAN_SaveProfile(office.data(), 0, 0), 1);
  EXPECT_EQ(WLAN_SaveProfile(home.data(), 1, 1), 1);
  EXPECT_EQ(WLAN_SaveProfile(home.data(), 0, 1), 1);

  // The restart drops the library's memory, so what follows is read back from disk.
  Restart();
  EXPECT_THAT(NameList(), UnorderedElementsAre("Office", "Home"));
  EXPECT_EQ(GetProfileBytes("Office"), office);
  EXPECT_EQ(GetProfileBytes("Home"), home);
  EXPECT_EQ(LastAppliedBytes(), home);

  EXPECT_EQ(WLAN_RemoveProfile("Office"), 1);
  Restart();
  EXPECT_THAT(NameList(), ElementsAre("Home"));
  // Starts non-null so the check below shows that a failed get clears the output pointer.
  const uint8_t* blob = reinterpret_cast<const uint8_t*>(1);
  EXPECT_EQ(WLAN_GetProfile("Office", &blob), 0);
  EXPECT_EQ(blob, nullptr);
  // A second remove of the same name fails.
  EXPECT_EQ(WLAN_RemoveProfile("Office"), 0);
}

TEST_F(ProfileStoreTest, LastAppliedIsTheCopySavedForTheApply) {
  const std::vector<uint8_t> applied = Blob(NamedProfile("Home", "house"));
  ASSERT_EQ(WLAN_SaveProfile(applied.data(), 1, 1), 1);
  ASSERT_EQ(WLAN_SaveProfile(applied.data(), 0, 1), 1);

  // Editing or removing the profile afterwards does not change what was applied.
  const std::vector<uint8_t> edited = Blob(NamedProfile("Home", "new-house"));
  // Saved with 0 as the third argument, so only the stored profile is replaced.
  ASSERT_EQ(WLAN_SaveProfile(edited.data(), 0, 0), 1);
  EXPECT_EQ(GetProfileBytes("Home"), edited);
  EXPECT_EQ(LastAppliedBytes(), applied);
  ASSERT_EQ(WLAN_RemoveProfile("Home"), 1);
  Restart();
  EXPECT_EQ(LastAppliedBytes(), applied);
}

TEST_F(ProfileStoreTest, NoLastAppliedProfileBeforeAnyApply) {
  const std::vector<uint8_t> edited = Blob(NamedProfile("Home", "house"));
  ASSERT_EQ(WLAN_SaveProfile(edited.data(), 0, 0), 1);
  const uint8_t* blob = nullptr;
  EXPECT_EQ(WLAN_GetLastAppliedProfile(&blob), 0);
  EXPECT_EQ(blob, nullptr);
}

TEST_F(ProfileStoreTest, ReturnedBlobStaysValidAcrossOtherFunctions) {
  const std::vector<uint8_t> home = Blob(NamedProfile("Home", "house"));
  const std::vector<uint8_t> office = Blob(NamedProfile("Office", "corp"));
  ASSERT_EQ(WLAN_SaveProfile(home.data(), 0, 0), 1);
  // Office is saved as last applied, so fromLast must keep Office's bytes.
  ASSERT_EQ(WLAN_SaveProfile(office.data(), 0, 1), 1);

  const uint8_t* fromGet = nullptr;
  const uint8_t* fromLast = nullptr;
  ASSERT_EQ(WLAN_GetProfile("Home", &fromGet), 1);
  ASSERT_EQ(WLAN_GetLastAppliedProfile(&fromLast), 1);
  ASSERT_EQ(WLAN_SaveProfile(Blob(NamedProfile("Home", "changed")).data(), 0, 0), 1);
  NameList();
  // The pointers taken earlier still hold the bytes they had, though Home has since been saved
  // again and the list read: later calls must not reuse or change that memory.
  EXPECT_EQ(Stored(fromGet), home);
  EXPECT_EQ(Stored(fromLast), office);
}

TEST_F(ProfileStoreTest, NameListHoldsAtMost64AndRefusesMoreNames) {
  for (int i = 0; i < WLAN_PROFILE_NAME_MAX; ++i) {
    const std::string name = "Profile " + std::to_string(i);
    ASSERT_EQ(WLAN_SaveProfile(Blob(NamedProfile(name, "net")).data(), 0, 0), 1) << name;
  }
  // A 65th name would not fit the caller's list: it is refused, not dropped later.
  EXPECT_EQ(WLAN_SaveProfile(Blob(NamedProfile("One too many", "net")).data(), 0, 0), 0);
  // The list still holds 64 names, none pushed out by the refused one.
  EXPECT_EQ(NameList().size(), 64u);
  EXPECT_THAT(GetProfileBytes("One too many"), IsEmpty());
  // Existing names can still be saved.
  const std::vector<uint8_t> changed = Blob(NamedProfile("Profile 7", "other"));
  EXPECT_EQ(WLAN_SaveProfile(changed.data(), 0, 0), 1);
  EXPECT_EQ(GetProfileBytes("Profile 7"), changed);
}

TEST_F(ProfileStoreTest, FullLengthNameIsListedTerminated) {
  const std::string longest(64, 'N');
  ASSERT_EQ(WLAN_SaveProfile(Blob(NamedProfile(longest, "net")).data(), 0, 0), 1);
  // Listed exactly as saved, all 64 characters, with nothing from the next slot.
  EXPECT_THAT(NameList(), ElementsAre(longest));
  // The long name also works as the key for a get.
  EXPECT_EQ(GetProfileBytes(longest).size(), 1160u);
}

TEST_F(ProfileStoreTest, ProfileWithoutNameIsRefused) {
  EXPECT_EQ(WLAN_SaveProfile(Blob(NamedProfile("", "net")).data(), 0, 0), 0);
  EXPECT_THAT(NameList(), IsEmpty());
}

TEST_F(ProfileStoreTest, DamagedStoredProfileIsRefusedAndKept) {
  // A value under the profiles key that is not a blob of the table's size
  // (another program, or an older table) is listed, so it can be shown as
  // damaged, but not handed out; reading it neither overwrites nor removes it.
  auto registry = RegistryStore::Open(RegistryRoot::CurrentUser);
  ASSERT_NE(registry, nullptr);
  // kSettingsKey + 1 skips its leading backslash, the form these registry calls take here, then
  // adds the adapter's name and the Profiles subkey.
  const std::string key = std::string(kSettingsKey + 1) + adapter_.AdapterName + "\\Profiles";
  const std::vector<uint8_t> shortBlob(10, 0x41);
  ASSERT_TRUE(registry->CreateKey(key));
  ASSERT_TRUE(registry->SetValue(key, "Broken", 3, shortBlob));
  ASSERT_EQ(WLAN_SaveProfile(Blob(NamedProfile("Good", "net")).data(), 0, 0), 1);

  EXPECT_THAT(NameList(), ElementsAre("Broken", "Good"));
  const uint8_t* blob = nullptr;
  EXPECT_EQ(WLAN_GetProfile("Broken", &blob), 0);
  std::optional<RegistryValue> kept = registry->GetValue(key, "Broken");
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->data, shortBlob);
}

TEST_F(LibraryTest, ProfileCallsFailWithoutAUsableFieldTable) {
  const std::vector<uint8_t> blob = Blob(NamedProfile("Home", "house"));
  int count = 0;
  std::vector<char> names(WLAN_PROFILE_NAME_LIST_SIZE);
  // No adapter has been selected in this fixture, so there is no store yet.
  EXPECT_EQ(WLAN_GetProfileNameList(names.data(), &count), 0);
  EXPECT_EQ(WLAN_SaveProfile(blob.data(), 0, 0), 0);

  struct Case {
    const char* name;
    void (*spoil)(std::vector<ProfileFieldDesc>&);
  };
  // Each case spoils one thing in a copy of the good table.
  const Case cases[] = {
      {"no rows", [](auto& rows) { rows.assign(2, ProfileFieldDesc{}); }},
      {"no closing row",
       [](auto& rows) {
         // Every row here is well formed, with ProfileName first, so the only fault is that the
         // rows run to the end with no closing row.
         rows.assign(300, ProfileFieldDesc{});
         for (size_t i = 0; i < rows.size(); ++i) {
           const std::string name = i == 0 ? "ProfileName" : "F" + std::to_string(i);
           std::memcpy(rows[i].Name, name.c_str(), name.size());
           rows[i].Size = 4;
           rows[i].Type = WLAN_FIELD_TYPE_NUMBER;
         }
         rows[0].Size = 64;
         rows[0].Type = WLAN_FIELD_TYPE_TEXT;
       }},
      {"name not terminated", [](auto& rows) { std::memset(rows[3].Name, 'x', 32); }},
      {"number row of 2 bytes", [](auto& rows) { rows[1].Size = 2; }},
      {"text row of 0 bytes", [](auto& rows) { rows[7].Size = 0; }},
      {"unknown type", [](auto& rows) { rows[5].Type = 7; }},
      {"duplicate name", [](auto& rows) { std::memcpy(rows[2].Name, rows[1].Name, 32); }},
      {"no ProfileName row", [](auto& rows) { std::memcpy(rows[0].Name, "Name\0", 5); }},
      {"huge row", [](auto& rows) { rows[0].Size = 0x7FFFFFFF; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A good selection first, so a refused table is seen to drop the store.
    ASSERT_EQ(SelectFirstAdapter(), 1);
    std::vector<ProfileFieldDesc> rows = FieldTable();
    c.spoil(rows);
    // The spoiled table is refused, and the calls below show that the store from the good
    // selection is gone too.
    EXPECT_EQ(SelectFirstAdapter(rows), 0);
    EXPECT_EQ(WLAN_GetProfileNameList(names.data(), &count), 0);
    EXPECT_EQ(WLAN_SaveProfile(blob.data(), 0, 0), 0);
  }
  // A good table makes profiles work again.
  ASSERT_EQ(SelectFirstAdapter(), 1);
  EXPECT_EQ(WLAN_SaveProfile(blob.data(), 0, 0), 1);
}

TEST_F(LibraryTest, ProfilesAreKeptPerAdapterKey) {
  ASSERT_EQ(SelectFirstAdapter(), 1);
  ASSERT_EQ(WLAN_SaveProfile(Blob(NamedProfile("Home", "house")).data(), 0, 1), 1);
  const std::vector<ProfileFieldDesc> rows = FieldTable();
  // The same adapter under another settings key gets a separate store, holding neither Home nor a
  // last applied copy.
  ASSERT_EQ(WLAN_SetSelectedNIC(adapter_.AdapterName, rows.data(), "\\Software\\Elsewhere", 0, 4),
            1);
  EXPECT_THAT(NameList(), IsEmpty());
  const uint8_t* blob = nullptr;
  EXPECT_EQ(WLAN_GetLastAppliedProfile(&blob), 0);
}

// The stamp a window follows the store by: reads leave it, and every write
// moves it, whether through the library or through another connection to
// the file, as another program writes.
TEST_F(ProfileStoreTest, TheStampMovesWithEveryWriteAndNoRead) {
  const auto stamp = [] {
    uint64_t value = 0;
    EXPECT_EQ(RaduruControl_GetProfileStoreStamp(&value), 1);
    return value;
  };
  const std::vector<uint8_t> home = Blob(NamedProfile("Home", "house"));
  ASSERT_EQ(WLAN_SaveProfile(home.data(), 1, 1), 1);
  uint64_t last = stamp();
  // Reports whether the stamp changed since the previous call and takes the new value as the base,
  // so a true followed by a false shows that one write moved it and nothing after it did.
  const auto moved = [&] {
    const uint64_t now = stamp();
    const bool changed = now != last;
    last = now;
    return changed;
  };

  EXPECT_THAT(NameList(), ElementsAre("Home"));
  EXPECT_EQ(GetProfileBytes("Home"), home);
  EXPECT_EQ(LastAppliedBytes(), home);
  EXPECT_FALSE(moved());

  ASSERT_EQ(WLAN_SaveProfile(Blob(NamedProfile("Cafe", "coffee")).data(), 0, 0), 1);
  EXPECT_TRUE(moved());
  EXPECT_FALSE(moved());
  // Saving the same bytes again still moves it, so a write counts even when it changes nothing.
  ASSERT_EQ(WLAN_SaveProfile(home.data(), 1, 1), 1);
  EXPECT_TRUE(moved());
  ASSERT_EQ(WLAN_RemoveProfile("Cafe"), 1);
  EXPECT_TRUE(moved());

  // A second connection to the registry file writes as another program would; the library did not
  // make these writes, yet the stamp moves.
  auto other = RegistryStore::Open(RegistryRoot::CurrentUser);
  ASSERT_NE(other, nullptr);
  const std::string key = std::string(kSettingsKey + 1) + adapter_.AdapterName;
  ASSERT_TRUE(
      other->SetValue(key + "\\Profiles", "Park", REG_BINARY, Blob(NamedProfile("Park", "trees"))));
  EXPECT_TRUE(moved());
  EXPECT_FALSE(moved());
  // A write under the LastApplied key moves it as well, not only writes under Profiles.
  ASSERT_TRUE(other->SetValue(key + "\\LastApplied", "Profile", REG_BINARY, home));
  EXPECT_TRUE(moved());

  // A store opened anew never repeats an earlier one's stamp.
  Restart();
  // The comparison is with the stamp read before the restart.
  EXPECT_TRUE(moved());
}

TEST_F(LibraryTest, NoStampWithoutASelectedAdapter) {
  uint64_t stamp = 7;
  // Without a selected adapter the call fails and leaves the output as it was, 7 here.
  EXPECT_EQ(RaduruControl_GetProfileStoreStamp(&stamp), 0);
  EXPECT_EQ(stamp, 7u);
  ASSERT_EQ(SelectFirstAdapter(), 1);
  // With an adapter selected, a null output is still refused.
  EXPECT_EQ(RaduruControl_GetProfileStoreStamp(nullptr), 0);
}
