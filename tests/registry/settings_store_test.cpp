#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include "platform/registry_store.h"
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

}  // namespace
