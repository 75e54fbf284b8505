// A fresh adapter library per test: its own base folder (so its own registry
// store and logs), simulated time, and helpers to select the first adapter
// with the program's real profile field table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "nic/wlan_api.h"
#include "profiles/profile.h"
#include "raduru/raduru_control.h"
#include "tests/support/test_support.h"

inline constexpr const char* kSettingsKey = "\\Software\\Tessaly, Inc.\\WLAN Utility\\";

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A restart of the program: the library drops everything but what it keeps
  // on disk, then the adapter is selected again.
  void Restart();
  // Selects the first adapter with `table` (the real field table if empty).
  int SelectFirstAdapter(const std::vector<ProfileFieldDesc>& table = {});

  static std::vector<ProfileFieldDesc> FieldTable();
  static std::vector<uint8_t> Blob(Profile profile);
  static Profile NamedProfile(const std::string& name, const std::string& ssid);
  static std::vector<std::string> NameList();
  static std::string ReadFile(const std::string& path);

  NicInfo adapter_{};
  TempBaseFolder base_;
};
