// Where the companion keeps profile secrets, and moving them. The keyring
// cases run under scripts/with-keyring-session.sh (a private session bus with
// an unlocked keyring) and skip elsewhere; the keyring is reset between runs
// with secret-tool, as its user would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "tests/support/cli_runner.h"
#include "tests/support/test_support.h"

using nlohmann::json;

namespace {

bool KeyringSession() { return std::getenv("WLAN_TEST_KEYRING") != nullptr; }

class CliSecrets : public testing::Test {
 protected:
  void AddHome(bool replace = false) {
    const std::string psk = WriteSecretFile(home_.path(), "psk", "cli-keyring-psk\n");
    std::vector<std::string> words = {"profiles",   "add",      "Home",       "--ssid", "Home-WPA2",
                                      "--security", "wpa2-psk", "--psk-file", psk};
    if (replace) words.emplace_back("--replace");
    ASSERT_EQ(RunCli(words).exitCode, 0);
  }
  TempBaseFolder home_;
};

TEST_F(CliSecrets, UsageIsCheckedBeforeTheStoreIsAsked) {
  for (const auto& words :
       std::vector<std::vector<std::string>>{{"profiles", "secrets", "--to-keyring", "--to-file"},
                                             {"profiles", "secrets", "extra"},
                                             {"profiles", "secrets", "--ssid", "x"},
                                             {"profiles", "list", "--to-file"}}) {
    const CliRun run = RunCli(words);
    EXPECT_EQ(run.exitCode, 1) << words.back() << ": " << run.err;
  }
}

TEST_F(CliSecrets, WithoutAKeyringTheFileKeepsThemAndAMoveSaysWhy) {
  if (KeyringSession()) GTEST_SKIP() << "a keyring runs in this session";
  AddHome();
  EXPECT_EQ(RunCli({"profiles", "secrets"}).out,
            "New profile secrets are kept in the registry file (readable by you only).\n");
  const CliRun moved = RunCli({"profiles", "secrets", "--to-keyring"});
  EXPECT_EQ(moved.exitCode, 6);
  EXPECT_EQ(moved.err, "Profile secrets not moved: no keyring answers on the session bus.\n");
  // Moving to the file is nothing to do, and done.
  EXPECT_EQ(RunCli({"profiles", "secrets", "--to-file"}).exitCode, 0);
  EXPECT_EQ(RunCli({"profiles", "show", "Home"}).exitCode, 0);
}

TEST_F(CliSecrets, KeyringSecretsMoveBothWaysAndAMissingOneIsNamed) {
  if (!KeyringSession()) GTEST_SKIP() << "needs scripts/with-keyring-session.sh";
  AddHome();
  EXPECT_EQ(RunCli({"profiles", "secrets"}).out,
            "New profile secrets are kept in the desktop keyring.\n");
  EXPECT_EQ(RunCli({"profiles", "secrets", "--to-file"}).out,
            "Moved the secrets of 1 profiles to the registry file (readable by you only).\n");
  EXPECT_EQ(RunCli({"profiles", "secrets", "--to-keyring"}).out,
            "Moved the secrets of 1 profiles to the desktop keyring.\n");

  // The keyring reset: the profile needs its key, and says so.
  ASSERT_EQ(std::system("secret-tool clear copy stored"), 0);
  const CliRun shown = RunCli({"profiles", "show", "Home"});
  EXPECT_EQ(shown.exitCode, 6);
  EXPECT_NE(shown.err.find("is not in the keyring"), std::string::npos) << shown.err;
  EXPECT_EQ(json::parse(RunCli({"--json", "profiles", "list"}).out),
            json::parse(R"([{"name": "Home", "needsKey": true}])"));
  EXPECT_NE(RunCli({"connect", "Home"}).exitCode, 0);
  AddHome(/*replace=*/true);
  EXPECT_EQ(RunCli({"profiles", "show", "Home"}).exitCode, 0);
}

}  // namespace
