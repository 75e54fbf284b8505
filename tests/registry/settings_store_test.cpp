#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pages/model/active_list_store.h"
#include "platform/registry_store.h"
#include "platform/sqlite_database.h"
#include "tests/registry/registry_test_helpers.h"
#include "tests/support/test_support.h"

namespace {

TEST(SettingsStore, ValuesLiveUnderTheCompanyAndApplicationKeysOfTheCurrentUser) {
  TempBaseFolder base;
  const SettingsStore settings("wlanutility");
  const std::string section = "<0> Card";
  EXPECT_EQ(settings.SectionPath(section), "Software\\Tessaly, Inc.\\wlanutility\\<0> Card");

  ASSERT_TRUE(settings.WriteInt(section, "Count", 2));
  ASSERT_TRUE(settings.WriteString(section, "Profile1", "Home"));
  ASSERT_TRUE(settings.WriteInt(section, "Negative", -7));

  auto store = OpenStore(RegistryRoot::CurrentUser);
  const auto count = store->GetValue("Software\\Tessaly, Inc.\\wlanutility\\<0> Card", "Count");
  ASSERT_TRUE(count.has_value());
  EXPECT_EQ(count->type, REG_DWORD);
  EXPECT_EQ(count->data, RegistryDwordBytes(2));
  const auto profile = store->GetValue(settings.SectionPath(section), "Profile1");
  ASSERT_TRUE(profile.has_value());
  EXPECT_EQ(profile->type, REG_SZ);
  EXPECT_EQ(profile->data, Bytes(std::string("Home\0", 5)));
  EXPECT_FALSE(OpenStore(RegistryRoot::LocalMachine)->KeyExists("Software\\Tessaly, Inc."));

  EXPECT_EQ(settings.GetInt(section, "count", 0), 2);
  EXPECT_EQ(settings.GetInt(section, "Negative", 0), -7);
  EXPECT_EQ(settings.GetString(section, "PROFILE1"), "Home");
  // A second object (the next run) sees the same values; another company does not.
  EXPECT_EQ(SettingsStore("wlanutility").GetString(section, "Profile1"), "Home");
  EXPECT_EQ(SettingsStore("wlanutility", "Other").GetString(section, "Profile1", "none"), "none");

  ASSERT_TRUE(settings.DeleteValue(section, "Profile1"));
  EXPECT_FALSE(settings.DeleteValue(section, "Profile1"));
  EXPECT_EQ(settings.GetString(section, "Profile1", "gone"), "gone");
}

TEST(SettingsStore, MissingOrMistypedValuesReadAsTheDefault) {
  TempBaseFolder base;
  const SettingsStore settings("app");
  ASSERT_TRUE(settings.WriteString("S", "Text", "12"));
  ASSERT_TRUE(settings.WriteInt("S", "Number", 12));
  auto store = OpenStore(RegistryRoot::CurrentUser);
  ASSERT_TRUE(
      store->SetValue(settings.SectionPath("S"), "Short", REG_DWORD, std::vector<uint8_t>{1, 2}));
  ASSERT_TRUE(store->SetValue(settings.SectionPath("S"), "Unterminated", REG_SZ, Bytes("abc")));

  EXPECT_EQ(settings.GetInt("S", "Missing", -1), -1);
  EXPECT_EQ(settings.GetInt("Nowhere", "Number", -1), -1);
  EXPECT_EQ(settings.GetInt("S", "Text", -1), -1);
  EXPECT_EQ(settings.GetInt("S", "Short", -1), -1);
  EXPECT_EQ(settings.GetString("S", "Number", "d"), "d");
  EXPECT_EQ(settings.GetString("S", "Missing"), "");
  EXPECT_EQ(settings.GetString("S", "Unterminated"), "abc");
}

// The window loads and saves its active list on its own thread: the thread
// opens the file (and checks it) once, and no load or save opens it again.
TEST(SettingsStore, ActiveListOf64EntriesLoadsAndSavesWithOneOpenEach) {
  TempBaseFolder base;
  std::vector<std::string> names;
  for (int i = 1; i <= 64; ++i) names.push_back("Profile " + std::to_string(i));
  ASSERT_NE(OpenStore(RegistryRoot::CurrentUser), nullptr);  // the file is there, not kept
  const uint64_t beforeFirstSave = sqlitedb::OpenCount();
  ASSERT_TRUE(ActiveListStore(SettingsStore("wlanutility")).Save("[7] Card", names));
  EXPECT_EQ(sqlitedb::OpenCount() - beforeFirstSave, 1u);

  const uint64_t beforeLoad = sqlitedb::OpenCount();
  const ActiveListStore window{SettingsStore("wlanutility")};
  EXPECT_EQ(window.Load("[7] Card"), names);
  std::reverse(names.begin(), names.end());
  ASSERT_TRUE(ActiveListStore(SettingsStore("wlanutility")).Save("[7] Card", names));
  EXPECT_EQ(window.Load("[7] Card"), names);
  EXPECT_EQ(sqlitedb::OpenCount(), beforeLoad);
}

// Reading settings that were never written finds the defaults without
// creating the file; the first write creates it.
TEST(SettingsStore, ReadsLeaveAMissingFileMissing) {
  TempBaseFolder base;
  const SettingsStore settings("app");
  EXPECT_EQ(settings.GetInt("S", "Value", 7), 7);
  EXPECT_EQ(settings.GetString("S", "Text", "d"), "d");
  EXPECT_FALSE(RegistryStore::FileExists(RegistryRoot::CurrentUser));
  ASSERT_TRUE(settings.WriteInt("S", "Value", 1));
  EXPECT_EQ(settings.GetInt("S", "Value", 7), 1);
}

// A kept connection must not write into a file that is no longer the
// store's: the write would be reported done and lost with the old file.
TEST(SettingsStore, AKeptConnectionFollowsTheFileWhenItIsReplaced) {
  TempBaseFolder base;
  const SettingsStore settings("app");
  ASSERT_TRUE(settings.WriteInt("S", "Before", 1));
  const std::string file = RegistryStore::FilePath(RegistryRoot::CurrentUser);
  for (const char* suffix : {"", "-wal", "-shm"}) std::remove((file + suffix).c_str());

  ASSERT_TRUE(settings.WriteInt("S", "After", 2));
  EXPECT_EQ(SettingsStore("app").GetInt("S", "After", 0), 2);
  EXPECT_EQ(settings.GetInt("S", "Before", 0), 0);
}

TEST(SettingsStore, AKeptConnectionRefusesWritesOnceTheFileIsMadeReadOnly) {
  TempBaseFolder base;
  const SettingsStore settings("app");
  ASSERT_TRUE(settings.WriteInt("S", "Value", 1));
  const std::string file = RegistryStore::FilePath(RegistryRoot::CurrentUser);

  ASSERT_EQ(chmod(file.c_str(), 0400), 0);
  EXPECT_FALSE(settings.WriteInt("S", "Value", 2));
  EXPECT_FALSE(settings.DeleteValue("S", "Value"));
  EXPECT_EQ(settings.GetInt("S", "Value", 0), 1);
  EXPECT_EQ(SettingsStore("app").GetInt("S", "Value", 0), 1);

  ASSERT_EQ(chmod(file.c_str(), 0600), 0);
  EXPECT_TRUE(settings.WriteInt("S", "Value", 3));
  EXPECT_EQ(SettingsStore("app").GetInt("S", "Value", 0), 3);
}

// Another process in the middle of a write: reads go on (a store opened
// now too), a write gives up after a short wait and says it was not saved.
TEST(SettingsStore, AWriteThatCannotGetTheLockFailsAndIsNotSaved) {
  TempBaseFolder base;
  const SettingsStore settings("app");
  ASSERT_TRUE(settings.WriteInt("S", "Value", 1));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(RegistryStore::FilePath(RegistryRoot::CurrentUser).c_str(), &other),
            SQLITE_OK);
  ASSERT_TRUE(sqlitedb::Exec(other, "BEGIN IMMEDIATE"));

  EXPECT_FALSE(settings.WriteInt("S", "Value", 2));
  EXPECT_EQ(settings.GetInt("S", "Value", 0), 1);
  EXPECT_EQ(SettingsStore("app").GetInt("S", "Value", 0), 1);

  ASSERT_TRUE(sqlitedb::Exec(other, "COMMIT"));
  sqlite3_close(other);
  EXPECT_TRUE(settings.WriteInt("S", "Value", 2));
  EXPECT_EQ(SettingsStore("app").GetInt("S", "Value", 0), 2);
}

}  // namespace
