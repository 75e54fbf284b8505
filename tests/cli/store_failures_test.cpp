// Writes that did not happen are never reported as done: each command that
// changes the store or the registry fails with code 6 (2 when the store is
// unusable) and says so, and the store holds afterwards what it held before.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "cli/session.h"
#include "nic/adapter_selection.h"
#include "platform/registry_store.h"
#include "profiles/profile_blob.h"
#include "tests/support/cli_runner.h"
#include "tests/support/test_support.h"

using nlohmann::json;

namespace {

// The built-in scenario's adapter, whose profiles the companion keeps.
constexpr const char* kAdapterName = "{5A1C3E70-2B94-4D6F-8E21-7C0B9D4A6F13}";

// The path from AdapterSettingsKeyPath loses its first character, then gets "\\Profiles" appended.
std::string ProfilesKey() {
  return AdapterSettingsKeyPath(kApplicationName, kAdapterName).substr(1) + "\\Profiles";
}

std::vector<std::string> StoredNames() {
  auto store = RegistryStore::Open(HKEY_CURRENT_USER, nullptr, RegistryAccess::ReadOnly);
  // If the store cannot be opened, the result is an empty list, which is what the damaged-store
  // case expects.
  return store ? store->ValueNames(ProfilesKey()) : std::vector<std::string>{};
}

void MakeReadOnly(RegistryRoot root) {
  // Mode 0400 leaves the store's file readable but not writable.
  ASSERT_EQ(chmod(RegistryStore::FilePath(root).c_str(), 0400), 0);
}

struct Case {
  const char* name;
  std::function<void()> prepare;  // runs after "Home" was added
  std::vector<std::string> args;
  int exitCode;
  std::string message;  // a part of standard error
  std::vector<std::string> namesAfter;
};

// Lets googletest print a case by its name alone.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class StoreFailure : public testing::TestWithParam<Case> {
 protected:
  TempBaseFolder home_;
};

TEST_P(StoreFailure, IsReportedAndChangesNothing) {
  // "Home" is added before each case's preparation, so every case starts with at least that one
  // stored profile.
  const Case& c = GetParam();
  ASSERT_EQ(RunCli({"profiles", "add", "Home", "--ssid", "Lobby"}).exitCode, 0);
  c.prepare();
  const CliRun run = RunCli(c.args);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  // A failed change must not print any claim of success on standard output.
  EXPECT_EQ(run.out, "");
  // Both files are set back to 0600 before the names are read. chmod on a file that is not there
  // just fails, and the failure is ignored.
  for (const RegistryRoot root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    chmod(RegistryStore::FilePath(root).c_str(), 0600);
  EXPECT_EQ(StoredNames(), c.namesAfter);
}

// 63 more profiles written straight into the store, so "Home" is one of 64.
void FillTheList() {
  auto store = RegistryStore::Open(HKEY_CURRENT_USER);
  // Each extra profile is a default profile renamed, packed to GetProfileSize bytes and written
  // straight into the store as REG_BINARY, without the cli's own checks.
  for (int i = 1; i < WLAN_PROFILE_NAME_MAX; ++i) {
    Profile profile;
    LoadDefaultProfile(profile);
    profile.ProfileName = "P" + std::to_string(i);
    std::vector<uint8_t> blob(static_cast<size_t>(GetProfileSize()));
    PackProfile(profile, blob);
    ASSERT_TRUE(store->SetValue(ProfilesKey(), profile.ProfileName, REG_BINARY, blob));
  }
}

std::vector<std::string> FullList() {
  std::vector<std::string> names = {"Home"};
  // The expected names are compared with StoredNames in exactly this order.
  for (int i = 1; i < WLAN_PROFILE_NAME_MAX; ++i) names.push_back("P" + std::to_string(i));
  return names;
}

// Removes the vals table from HKCU's SQLite file, so the store still opens but is damaged. Every
// return code is ignored.
void DropValuesTable() {
  sqlite3* db = nullptr;
  sqlite3_open(RegistryStore::FilePath(HKEY_CURRENT_USER).c_str(), &db);
  sqlite3_exec(db, "DROP TABLE vals", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// The cases cover a full profile list, read-only HKCU and HKLM stores, and a store missing its
// values table. Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreFailure,
    testing::Values(
        Case{"SixtyFifthProfile",
             FillTheList,
             {"profiles", "add", "Extra", "--ssid", "x"},
             6,
             "Profile \"Extra\" was not saved: the adapter keeps at most 64 profiles; remove one "
             "first.\n",
             FullList()},
        Case{"AddToReadOnlyStore",
             [] { MakeReadOnly(HKEY_CURRENT_USER); },
             {"profiles", "add", "Work", "--ssid", "x"},
             6,
             "HKCU.sqlite3 is read-only; changes to it are not saved\n"
             "Profile \"Work\" was not saved: the adapter library refused to store it.\n",
             {"Home"}},
        Case{"RemoveFromReadOnlyStore",
             [] { MakeReadOnly(HKEY_CURRENT_USER); },
             {"profiles", "remove", "Home"},
             6,
             "Profile \"Home\" was not removed: the adapter library refused to delete it.\n",
             {"Home"}},
        Case{"ConnectWithReadOnlyStore",
             [] { MakeReadOnly(HKEY_CURRENT_USER); },
             {"connect", "Home"},
             6,
             "Profile \"Home\" was not applied: the adapter library refused to store it as the "
             "applied profile.\n",
             {"Home"}},
        Case{"StoreWithoutItsValuesTable",
             DropValuesTable,
             {"profiles", "add", "Work", "--ssid", "x"},
             2,
             "HKCU.sqlite3: damaged (a table of the registry is missing)",
             {}},
        Case{"RadioWithReadOnlyMachineRegistry",
             [] {
               // The radio is switched on first, so "radio off" is a real change that must be
               // written to HKLM.
               ASSERT_EQ(RunCli({"radio", "on"}).exitCode, 0);
               MakeReadOnly(HKEY_LOCAL_MACHINE);
             },
             {"radio", "off"},
             6,
             "The radio is off, but the driver parameter that keeps it so after a restart could "
             "not be written.\n",
             {"Home"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
