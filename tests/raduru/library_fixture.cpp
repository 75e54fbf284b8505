/*
 * Resets the library before and after each test, with simulated time and request recording on, and
 * builds the inputs the C interface takes: the field table, packed profile blobs and a parsed name
 * list. Restart repeats the reset and then selects the first adapter, so only what the library
 * keeps on disk survives it.
 */
#include "tests/raduru/library_fixture.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "profiles/profile_blob.h"

void LibraryTest::SetUp() {
  RaduruControl_Reset();
  RaduruControl_UseSimulatedTime(1);
  RaduruControl_RecordRequests(1);
}

void LibraryTest::TearDown() { RaduruControl_Reset(); }

void LibraryTest::Restart() {
  RaduruControl_Reset();
  RaduruControl_UseSimulatedTime(1);
  RaduruControl_RecordRequests(1);
  ASSERT_EQ(SelectFirstAdapter(), 1);
}

int LibraryTest::SelectFirstAdapter(const std::vector<ProfileFieldDesc>& table) {
  if (WLAN_GetNICInfo(0, &adapter_) == 0) return 0;
  // An empty table means the real one; tests pass spoiled copies to see a selection refused.
  const std::vector<ProfileFieldDesc> rows = table.empty() ? FieldTable() : table;
  return WLAN_SetSelectedNIC(adapter_.AdapterName, rows.data(),
                             (std::string(kSettingsKey) + adapter_.AdapterName).c_str(), 0, 4);
}

std::vector<ProfileFieldDesc> LibraryTest::FieldTable() {
  std::vector<ProfileFieldDesc> rows(static_cast<size_t>(GetProfileFieldCount()) + 10);
  GetProfileFieldTable(rows);
  return rows;
}

std::vector<uint8_t> LibraryTest::Blob(Profile profile) {
  std::vector<uint8_t> blob(static_cast<size_t>(GetProfileSize()));
  PackProfile(profile, blob);
  return blob;
}

Profile LibraryTest::NamedProfile(const std::string& name, const std::string& ssid) {
  Profile profile;
  LoadDefaultProfile(profile);
  profile.ProfileName = name;
  profile.SSID = ssid;
  return profile;
}

std::vector<std::string> LibraryTest::NameList() {
  std::vector<char> buffer(WLAN_PROFILE_NAME_LIST_SIZE, '\0');
  int count = -1;
  // A failed call yields a name no profile has, so it cannot pass as an empty list.
  if (WLAN_GetProfileNameList(buffer.data(), &count) == 0) return {"<failed>"};
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    const char* slot = &buffer[static_cast<size_t>(i) * WLAN_PROFILE_NAME_STRIDE];
    names.emplace_back(slot, strnlen(slot, WLAN_PROFILE_NAME_STRIDE));
  }
  return names;
}

std::string LibraryTest::ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened reads as an empty string.
  text << file.rdbuf();
  return text.str();
}
