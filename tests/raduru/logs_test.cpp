// The library's logs: where they go, how lines look, who may read them, and
// that no key material reaches them.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "tests/raduru/library_fixture.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

mode_t Mode(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

std::vector<uint8_t> SupplicantConfig(const std::string& ssid, const std::string& psk,
                                      const std::string& password) {
  std::vector<uint8_t> config(WLAN_SUPPLICANT_CONFIG_SIZE);
  WriteFixedText(config, 8, 36, ssid);
  WriteU32LE(config, 240, 1);
  WriteFixedText(config, 264, 64, psk);
  WriteFixedText(config, 552, 32, password);
  return config;
}

}  // namespace

class LogTest : public LibraryTest {
 protected:
  std::string LibraryLogPath() const { return base_.path() + "/logs/raduru.log"; }
  std::string DefaultSupplicantLogPath() const { return base_.path() + "/logs/SuppLog.txt"; }
};

TEST_F(LogTest, WriteLogAppendsTimestampedLinesForTheOwnerOnly) {
  WLAN_WriteLog("Call GetNICCount *******from CUINICManager*************");
  WLAN_WriteLog("***** GetWZCStatus()\n");
  WLAN_WriteLog("two\nlines");
  WLAN_WriteLog(nullptr);

  const std::string text = ReadFile(LibraryLogPath());
  EXPECT_TRUE(std::regex_search(
      text,
      std::regex(R"((^|\n)\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} Call GetNICCount \*{7}from)")));
  EXPECT_THAT(text, HasSubstr(" ***** GetWZCStatus()\n"));
  // An embedded line break cannot start a forged record.
  EXPECT_THAT(text, HasSubstr(" two lines\n"));
  EXPECT_EQ(Mode(LibraryLogPath()), 0600u);
  EXPECT_EQ(Mode(base_.path() + "/logs"), 0700u);
}

TEST_F(LogTest, KeyMaterialNeverReachesALog) {
  ASSERT_EQ(SelectFirstAdapter(), 1);
  // The library learns secrets from everything that carries them...
  const std::vector<uint8_t> config =
      SupplicantConfig("corp", "correct horse battery", "s3cret-Passw0rd");
  WLAN_ConfigSupplicant(config.data());
  Profile profile = NamedProfile("Home", "house");
  profile.Keys[1] = "0A1B2C3D4E";
  profile.WEPPassphrase = "open sesame phrase";
  WLAN_SaveProfile(Blob(profile).data(), 0, 0);
  std::vector<uint8_t> wep(64);
  WriteU32LE(wep, 0, 17);
  WriteU32LE(wep, 4, 0x80000000u);
  WriteU32LE(wep, 8, 5);
  WriteFixedText(wep, 12, 5, "Zq8#k");
  uint32_t bytes = 0;
  uint32_t status = 0;
  WLAN_MacOIDRequest(ndis::OID_802_11_ADD_WEP, wep.data(), 64, &bytes, WLAN_OID_SET, &status);

  // ...and blanks them wherever a line would carry them.
  for (const char* line :
       {"psk correct horse battery", "password s3cret-Passw0rd", "wep 0A1B2C3D4E",
        "phrase open sesame phrase", "text key Zq8#k", "hex key 5a7138236b"})
    WLAN_WriteLog(line);

  std::string logs = ReadFile(LibraryLogPath()) + ReadFile(DefaultSupplicantLogPath());
  for (const char* secret : {"correct horse battery", "s3cret-Passw0rd", "0A1B2C3D4E",
                             "open sesame phrase", "Zq8#k", "5a7138236b"})
    EXPECT_THAT(logs, Not(HasSubstr(secret)));
  EXPECT_THAT(logs, HasSubstr("psk ********"));
  EXPECT_THAT(logs, HasSubstr("hex key ********"));
}

// A long line is cut and control bytes are cleaned only after the secrets
// are blanked, so neither can leave part of a secret in the file.
TEST_F(LogTest, NoPartOfASecretSurvivesTheCutOrTheCleaning) {
  ASSERT_EQ(SelectFirstAdapter(), 1);
  WLAN_ConfigSupplicant(SupplicantConfig("corp", "correct horse battery", "").data());
  std::vector<uint8_t> wep(64);
  WriteU32LE(wep, 0, 17);
  WriteU32LE(wep, 4, 0x80000000u);
  WriteU32LE(wep, 8, 5);
  const uint8_t key[] = {0x01, 'Q', 'u', 'x', 'z'};
  std::copy(std::begin(key), std::end(key), wep.begin() + 12);
  uint32_t bytes = 0;
  uint32_t status = 0;
  WLAN_MacOIDRequest(ndis::OID_802_11_ADD_WEP, wep.data(), 64, &bytes, WLAN_OID_SET, &status);

  WLAN_WriteLog((std::string(4090, '.') + "correct horse battery").c_str());
  WLAN_WriteLog("raw key \x01Quxz end");

  const std::string logs = ReadFile(LibraryLogPath());
  EXPECT_THAT(logs, Not(HasSubstr("correc")));
  EXPECT_THAT(logs, Not(HasSubstr("Quxz")));
  EXPECT_THAT(logs, HasSubstr("raw key ******** end"));
}

TEST_F(LogTest, SupplicantLogKeepsTheCallersFileNameUnderTheBaseFolder) {
  const std::string folder = base_.path() + "/program";
  std::filesystem::create_directories(folder);
  const std::vector<uint8_t> config = SupplicantConfig("corp-net", "", "");
  const std::string logs = base_.path() + "/logs/";

  struct Case {
    std::string given;
    std::string used;
  };
  const Case cases[] = {
      {folder + "/SuppLog.txt", logs + "SuppLog.txt"},
      {folder + "\\Supp2.txt", logs + "Supp2.txt"},
      {"C:\\Program Files\\Utility\\Supp3.txt", logs + "Supp3.txt"},
      {"Supp4.txt", logs + "Supp4.txt"},
      {folder + "/..", DefaultSupplicantLogPath()},
      {folder + "/", DefaultSupplicantLogPath()},
      {"", DefaultSupplicantLogPath()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    std::filesystem::remove(c.used);
    WLAN_SetSupplicantLog(c.given.c_str(), 0);
    WLAN_ConfigSupplicant(config.data());
    EXPECT_THAT(ReadFile(c.used), HasSubstr("corp-net"));
    EXPECT_EQ(Mode(c.used), 0600u);
  }
}
