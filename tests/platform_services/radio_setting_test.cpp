/*
 * Tests for StoreRadioSetting. It writes the radio value for the selected adapter into the machine
 * registry store, in a form that depends on the OS version class. 2000, XP and versions outside
 * the classes store decimal text as REG_SZ "Radio" under the driver key, and NT 4 stores a
 * REG_DWORD. The 98 family writes the default value of the driver key's Ndi\Params\Radio key, and
 * only when that key already has a default value. RunOn installs a FixedVersion source and passes
 * a FixedAdapter that names the driver key. TearDown removes the source so no class carries over
 * into another test.
 */
#include "platform/radio_setting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/os_version.h"
#include "platform/registry_store.h"
#include "tests/support/test_support.h"

namespace {

// The adapter's driver key; kParameterKey is its Ndi\Params\Radio subkey, which the 98 family
// uses.
constexpr const char* kDriverKey = "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972}\\0007";
const std::string kParameterKey = std::string(kDriverKey) + "\\Ndi\\Params\\Radio";

class FixedAdapter : public SelectedAdapterSource {
 public:
  explicit FixedAdapter(std::optional<std::string> key) : key_(std::move(key)) {}
  std::optional<std::string> SelectedDriverKey() override { return key_; }

 private:
  std::optional<std::string> key_;
};

class FixedVersion : public VersionSource {
 public:
  explicit FixedVersion(uint32_t word) : word_(word) {}
  uint32_t VersionWord() override { return word_; }

 private:
  uint32_t word_;
};

class RadioSettingTest : public testing::Test {
 protected:
  void TearDown() override { SetVersionSourceForTesting(nullptr); }

  // Installs a new version source for each call, then stores value for the given driver key.
  bool RunOn(uint8_t major, uint8_t minor, bool nt, std::optional<std::string> key, int32_t value) {
    SetVersionSourceForTesting(std::make_shared<FixedVersion>(MakeVersionWord(major, minor, nt)));
    FixedAdapter adapter(std::move(key));
    return StoreRadioSetting(adapter, value);
  }
  // Opens the machine store anew for each call, so reads see what StoreRadioSetting has written.
  std::shared_ptr<RegistryStore> Machine() { return RegistryStore::Open(HKEY_LOCAL_MACHINE); }
  std::optional<RegistryValue> Value(const std::string& key, const std::string& name) {
    return Machine()->GetValue(key, name);
  }

  TempBaseFolder base_;
};

TEST_F(RadioSettingTest, XpWritesDecimalTextAndCreatesTheDriverKey) {
  // The driver key does not exist beforehand, so this call must create it.
  EXPECT_TRUE(RunOn(5, 1, true, kDriverKey, 0));
  const auto radio = Value(kDriverKey, "Radio");
  ASSERT_TRUE(radio.has_value());
  EXPECT_EQ(radio->type, REG_SZ);
  EXPECT_EQ(radio->data, RegistryStringBytes("0"));

  EXPECT_TRUE(RunOn(5, 0, true, kDriverKey, 1));
  // Value names match in either case: "radio" finds "Radio".
  EXPECT_EQ(Value(kDriverKey, "radio")->data, RegistryStringBytes("1"));

  // A version outside the classes (6.0) stores the text form too.
  EXPECT_TRUE(RunOn(6, 0, true, kDriverKey, 0));
  EXPECT_EQ(Value(kDriverKey, "Radio")->type, REG_SZ);
  EXPECT_EQ(Value(kDriverKey, "Radio")->data, RegistryStringBytes("0"));
}

TEST_F(RadioSettingTest, AWriteTheRegistryRefusesIsReported) {
  ASSERT_TRUE(RunOn(5, 1, true, kDriverKey, 1));
  // Making the store's file read-only makes every later write fail.
  ASSERT_EQ(chmod(RegistryStore::FilePath(HKEY_LOCAL_MACHINE).c_str(), 0400), 0);
  // Captures stderr so the failure notes stay out of the test output.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(RunOn(5, 1, true, kDriverKey, 0));         // the key opens, the value is refused
  EXPECT_FALSE(RunOn(5, 1, true, "SYSTEM\\Missing", 0));  // the key cannot be created
  testing::internal::GetCapturedStderr();
  // The refused writes leave the earlier value "1" in place.
  EXPECT_EQ(Value(kDriverKey, "Radio")->data, RegistryStringBytes("1"));
}

TEST_F(RadioSettingTest, Nt4WritesANumber) {
  RunOn(4, 0, true, kDriverKey, 0);
  const auto radio = Value(kDriverKey, "Radio");
  ASSERT_TRUE(radio.has_value());
  EXPECT_EQ(radio->type, REG_DWORD);
  EXPECT_EQ(radio->data, RegistryDwordBytes(0));
}

TEST_F(RadioSettingTest, NinetyEightFamilyWritesTheParameterDefault) {
  ASSERT_TRUE(Machine()->CreateKey(kParameterKey));
  ASSERT_TRUE(Machine()->SetValue(kParameterKey, "", REG_SZ, RegistryStringBytes("1")));
  // The 98 family replaces the parameter key's default "1" with "0" and writes no "Radio" under
  // the driver key.
  RunOn(4, 10, false, kDriverKey, 0);
  EXPECT_EQ(Value(kParameterKey, "")->data, RegistryStringBytes("0"));
  EXPECT_FALSE(Value(kDriverKey, "Radio").has_value());
}

TEST_F(RadioSettingTest, MeLeavesAParameterKeyWithoutDefaultUntouched) {
  ASSERT_TRUE(Machine()->CreateKey(kParameterKey));
  ASSERT_TRUE(
      Machine()->SetValue(kParameterKey, "ParamDesc", REG_SZ, RegistryStringBytes("Radio")));
  // The parameter key has no default value, so ME leaves it holding only ParamDesc.
  RunOn(4, 90, false, kDriverKey, 1);
  EXPECT_EQ(Machine()->ValueNames(kParameterKey), std::vector<std::string>{"ParamDesc"});
  EXPECT_FALSE(Value(kDriverKey, "Radio").has_value());

  // Without the parameter key nothing is created beneath the driver key.
  RunOn(4, 90, false, "SYSTEM\\Other", 1);
  EXPECT_FALSE(Machine()->KeyExists("SYSTEM\\Other\\Ndi"));
}

TEST_F(RadioSettingTest, NoSelectedAdapterWritesNothing) {
  // A missing key and an empty key both count as success with nothing written.
  EXPECT_TRUE(RunOn(5, 1, true, std::nullopt, 1));
  EXPECT_TRUE(RunOn(5, 1, true, std::string(), 1));
  EXPECT_FALSE(Value("", "Radio").has_value());
  // The root of the store gains no subkeys.
  EXPECT_TRUE(Machine()->SubKeyNames("").empty());
}

}  // namespace
