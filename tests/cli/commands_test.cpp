// The companion's commands, one process per run: listings in both forms,
// profiles kept across runs, the dialogs' messages and the exit codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/bytes.h"
#include "platform/registry_store.h"
#include "tests/support/cli_runner.h"
#include "tests/support/test_support.h"

using nlohmann::json;

namespace {

// Each test gets its own base folder, so profiles saved by one test's runs are not seen by
// another.
class Cli : public testing::Test {
 protected:
  std::string Secret(const std::string& content) {
    // The counter gives every secret its own file name in the base folder, so later calls never
    // overwrite earlier ones.
    return WriteSecretFile(home_.path(), "secret" + std::to_string(++secrets_), content);
  }
  TempBaseFolder home_;
  int secrets_ = 0;
};

// Returns the first item whose field equals the value, or null when none does.
const json* FindBy(const json& list, const std::string& key, const std::string& value) {
  for (const json& item : list)
    if (item[key] == value) return &item;
  return nullptr;
}

}  // namespace

TEST_F(Cli, ProfileSavedInOneRunIsThereInTheNext) {
  // The passphrase reaches the run through a file, not the command line.
  const std::string psk = Secret("correct horse battery\n");
  ASSERT_EQ(RunCli({"profiles", "add", "Home", "--ssid", "Home-WPA", "--security", "wpa-psk",
                    "--psk-file", psk})
                .exitCode,
            0);

  const CliRun listed = RunCli({"--json", "profiles", "list"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  // The listing has no security field; encryption shows only On or Off.
  EXPECT_EQ(json::parse(listed.out), json::parse(R"([{"name": "Home", "ssid": "Home-WPA",
                             "networkType": "Infrastructure", "encryption": "On"}])"));

  const CliRun shown = RunCli({"--json", "profiles", "show", "Home"});
  ASSERT_EQ(shown.exitCode, 0);
  EXPECT_EQ(json::parse(shown.out)["security"], "WPA-PSK");
  // The stored passphrase does not appear in the shown profile.
  EXPECT_EQ(shown.out.find("correct horse"), std::string::npos);

  // Still connects after the restart.
  EXPECT_EQ(RunCli({"connect", "Home", "--timeout", "10"}).exitCode, 0);

  // The card stays connected after the run, and the profile in use with it.
  EXPECT_EQ(RunCli({"profiles", "remove", "Home"}).exitCode, 3);
  // The exit code 3 above is the refusal to remove the profile in use; after the disconnect the
  // same removal succeeds.
  ASSERT_EQ(RunCli({"disconnect"}).exitCode, 0);
  EXPECT_EQ(RunCli({"profiles", "remove", "Home"}).exitCode, 0);
  // 5 is the code for a profile name that matches nothing, as for Nowhere below.
  EXPECT_EQ(RunCli({"profiles", "show", "Home"}).exitCode, 5);
  EXPECT_EQ(json::parse(RunCli({"--json", "profiles", "list"}).out), json::array());
}

TEST_F(Cli, RefusedSettingsGiveTheDialogsMessages) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  };
  // Both WEP cases name Key1, --key-index 3 included, because ValidateWepKeySet stops at the first
  // key of wrong length before it looks at the default.
  const std::string fourChars = Secret("abcd\n");
  // Seven characters, one fewer than a passphrase needs.
  const std::string shortPsk = Secret("seven77\n");
  // 64 characters, so the hex rule applies and the final g fails it.
  const std::string badHexPsk = Secret(std::string(63, 'a') + "g\n");
  const std::string password = Secret("pw\n");
  // The length 22 keeps the embedded NUL; built from the literal alone, the string would end
  // before it.
  const std::string nulPsk = Secret(std::string("correct\0horse battery\n", 22));
  const std::string folder = home_.path();
  // Each case gives its arguments, its exit code and the exact standard error text: 3 for the
  // dialogs' own messages, 1 for options or secret files that cannot be used, and 5 for a missing
  // profile or certificate.
  const Case cases[] = {
      {{"profiles", "add", "", "--ssid", "x"}, 3, "Invalid Profile Name\n"},
      {{"profiles", "add", "A", "--adhoc"},
       3,
       "NULL SSID is not allowed, when apply Adhoc mode.\n"},
      {{"profiles", "add", "A", "--ssid", "x", "--security", "wep", "--key-file", fourChars},
       3,
       "\nLength of WEP Key1 is incorrect.\n"},
      {{"profiles", "add", "A", "--ssid", "x", "--security", "wep", "--key-index", "3",
        "--key-file", fourChars},
       3,
       "\nLength of WEP Key1 is incorrect.\n"},
      {{"profiles", "add", "A", "--ssid", "x", "--security", "wpa-psk", "--psk-file", shortPsk},
       3,
       "Length of Passphrase is incorrect!\n"},
      // The entry field's placeholder keeps a stored key; a new profile has none.
      {{"profiles", "add", "A", "--ssid", "x", "--security", "wpa-psk", "--psk-file",
        Secret("********\n")},
       3,
       "Length of Passphrase is incorrect!\n"},
      {{"profiles", "add", "A", "--ssid", "x", "--security", "wpa-psk", "--psk-file", badHexPsk},
       3,
       "Invalid HEX number Format for PSK when length is 64\n ...... Please input number from "
       "'0'-'9', 'A'-'F' or 'a'-'f'.\n"},
      {{"profiles", "add", "A", "--ssid", "x", "--security", "wpa", "--eap", "peap",
        "--password-file", password},
       3,
       "Invalid User Name!\n"},
      {{"profiles", "add", "A", "--ssid", "x", "--security", "wpa", "--eap", "ttls", "--user",
        "bob", "--password-file", Secret("\n")},
       3,
       "Invalid Pasword!\n"},
      {{"profiles", "add", "A", "--ssid", "x", "--security", "wpa", "--eap", "tls"},
       3,
       "Please assign a certificate.\n"},
      {{"profiles", "add", "A", "--ssid", "x", "--security", "wpa", "--eap", "tls", "--cert",
        std::string(40, 'A')},
       5,
       "No personal certificate " + std::string(40, 'A') + " with a private key.\n"},
      {{"profiles", "add", "A", "--ssid", "x", "--adhoc", "--security", "wpa-psk"},
       1,
       "WPA security is offered for infrastructure networks only.\n"},
      // No file and no terminal: nothing to read the key from.
      {{"profiles", "add", "A", "--ssid", "x", "--security", "wpa-psk"},
       1,
       "No terminal to ask for the Pre-shared key on; give it in a file instead.\n"},
      // A device named by mistake is not read without end.
      {{"profiles", "add", "A", "--ssid", "x", "--security", "wpa-psk", "--psk-file", "/dev/zero"},
       1,
       "The secret file /dev/zero is longer than 4096 bytes.\n"},
      // A key cut at a NUL byte would be stored and never connect.
      {{"profiles", "add", "A", "--ssid", "x", "--security", "wpa-psk", "--psk-file", nulPsk},
       1,
       "The secret file " + nulPsk +
           " holds a NUL byte; keys, passphrases and passwords are text.\n"},
      {{"profiles", "add", "A", "--ssid", "x", "--security", "wpa-psk", "--psk-file", folder},
       1,
       "Cannot read the secret file " + folder + ": it is a folder.\n"},
      {{"profiles", "add", "A", "--ssid", "x", "--security", "wep", "--key-format", "hex",
        "--key-file", Secret("12345\n12g45z7g90\n")},
       1,
       "WEP key 2 holds characters that are not hex digits: \"g\", \"z\".\n"},
      {{"profiles", "show", "Nowhere"}, 5, "No profile named \"Nowhere\".\n"},
      {{"connect", "Nowhere"}, 5, "No profile named \"Nowhere\".\n"},
      {{"status", "--timeout", "3"}, 1, "Option --timeout does not apply to this command.\n"},
  };
  // Every run is a separate process over the same base folder, so a case that stored a profile
  // would show up in the final listing.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const CliRun run = RunCli(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.message);
  }
  // Nothing refused was stored.
  EXPECT_EQ(json::parse(RunCli({"--json", "profiles", "list"}).out), json::array());
}

TEST_F(Cli, ANewProfileMayNotTakeTheNameOfTheOneAppliedLast) {
  // Connecting makes Lobby the profile applied last.
  ASSERT_EQ(RunCli({"profiles", "add", "Lobby", "--ssid", "Lobby"}).exitCode, 0);
  ASSERT_EQ(RunCli({"connect", "Lobby", "--timeout", "10"}).exitCode, 0);
  // Replacing the stored profile applied last changes it; it is no duplicate.
  const CliRun again = RunCli({"profiles", "add", "Lobby", "--ssid", "Other", "--replace"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  // Changing it in place is what the editor allows for the profile applied last.
  const std::string psk = Secret("correct horse battery\n");
  // The name is given in lower case and still finds Lobby, and the saved message uses the stored
  // spelling.
  const CliRun edited = RunCli({"profiles", "edit", "lobby", "--ssid", "Home-WPA", "--security",
                                "wpa-psk", "--psk-file", psk});
  ASSERT_EQ(edited.exitCode, 0) << edited.err;
  EXPECT_EQ(edited.out, "Profile \"Lobby\" saved.\n");
  const json shown = json::parse(RunCli({"--json", "profiles", "show", "Lobby"}).out);
  EXPECT_EQ(shown["ssid"], "Home-WPA");
  EXPECT_EQ(shown["security"], "WPA-PSK");
  // The edited profile still connects, now with WPA-PSK.
  EXPECT_EQ(RunCli({"connect", "Lobby", "--timeout", "10"}).exitCode, 0);
}

// The store compares names without regard to letter case, so a name that
// differs only in case would replace a stored profile: it needs --replace,
// and then keeps the stored spelling.
TEST_F(Cli, ANameStoredInAnyLetterCaseIsReplacedOnlyWhenAskedTo) {
  ASSERT_EQ(RunCli({"profiles", "add", "Home", "--ssid", "one"}).exitCode, 0);
  const CliRun refused = RunCli({"profiles", "add", "HOME", "--ssid", "two"});
  // Exit 3, the same code as the dialogs' refusals, and nothing changes: the stored ssid is still
  // one.
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_EQ(refused.err,
            "A profile named \"Home\" is stored already: give --replace to replace it, or "
            "change it with wlan-cli profiles edit.\n");
  EXPECT_EQ(json::parse(RunCli({"--json", "profiles", "show", "Home"}).out)["ssid"], "one");

  const CliRun replaced = RunCli({"profiles", "add", "HOME", "--ssid", "two", "--replace"});
  ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
  const json list = json::parse(RunCli({"--json", "profiles", "list"}).out);
  ASSERT_EQ(list.size(), 1u);
  // The stored spelling Home survives the replace by HOME.
  EXPECT_EQ(list[0]["name"], "Home");
  EXPECT_EQ(list[0]["ssid"], "two");

  // An edit keeps what its options do not name.
  ASSERT_EQ(RunCli({"profiles", "edit", "Home", "--adhoc"}).exitCode, 0);
  const json edited = json::parse(RunCli({"--json", "profiles", "show", "Home"}).out);
  EXPECT_EQ(edited["ssid"], "two");
  EXPECT_EQ(edited["networkType"], "Ad Hoc");
  // Editing a name that matches nothing gives the not-found code 5.
  EXPECT_EQ(RunCli({"profiles", "edit", "Nowhere", "--adhoc"}).exitCode, 5);
}

// Names from the air and the store reach the terminal escaped and aligned by
// the columns they take; JSON carries them as they are.
TEST_F(Cli, ListingsEscapeControlBytesAndAlignWideNames) {
  // The name holds an escape byte and the ssid a tab; the next profile's ssid holds a newline.
  ASSERT_EQ(RunCli({"profiles", "add", "Caf\xC3\xA9\x1b[2J", "--ssid", "tab\there"}).exitCode, 0);
  ASSERT_EQ(RunCli({"profiles", "add", "\xE6\x97\xA5\xE6\x9C\xAC", "--ssid", "n\nl"}).exitCode, 0);
  const CliRun table = RunCli({"profiles", "list"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  // In the table each control byte is written as a backslash escape, and the padding after the
  // second name follows the columns it takes rather than its bytes.
  EXPECT_EQ(table.out,
            "Profile Name  SSID       Network Type    Encryption\n"
            "Caf\xC3\xA9\\x1b[2J   tab\\there  Infrastructure  Off\n"
            "\xE6\x97\xA5\xE6\x9C\xAC          n\\nl       Infrastructure  Off\n");
  const json list = json::parse(RunCli({"--json", "profiles", "list"}).out);
  // JSON keeps the raw bytes, the escape byte included.
  EXPECT_EQ(list[0]["name"], "Caf\xC3\xA9\x1b[2J");
  EXPECT_EQ(list[0]["ssid"], "tab\there");
  const CliRun missing = RunCli({"profiles", "show", "x\x1b]0;owned\x07"});
  // Even a name that matches nothing is escaped before it reaches the error text.
  EXPECT_EQ(missing.err, "No profile named \"x\\x1b]0;owned\\x07\".\n");
}

// A record in the store that is not a profile of this program is listed as
// damaged under its name, never shown as a profile, and can be removed.
TEST_F(Cli, DamagedRecordsAreListedAsDamaged) {
  ASSERT_EQ(RunCli({"profiles", "add", "Good", "--ssid", "x"}).exitCode, 0);
  // Writes straight into the store the program reads, without going through the CLI's checks.
  auto store = RegistryStore::Open(HKEY_CURRENT_USER);
  const std::string key =
      "Software\\Tessaly, Inc.\\wlanutility\\{5A1C3E70-2B94-4D6F-8E21-7C0B9D4A6F13}\\Profiles";
  const auto good = store->GetValue(key, "Good");
  ASSERT_TRUE(good.has_value());
  // A copy of the good record with one field changed, so that field alone makes it damaged.
  std::vector<uint8_t> badIndex = good->data;
  WriteU32LE(badIndex, 732, 9);  // DefaultKeyId: keys 1-4 only
  ASSERT_TRUE(store->SetValue(key, "Bad\x1b[31m", REG_BINARY, badIndex));
  // A record of only ten bytes is also listed as damaged.
  ASSERT_TRUE(store->SetValue(key, "Short", REG_BINARY, std::vector<uint8_t>(10)));

  const CliRun table = RunCli({"profiles", "list"});
  EXPECT_NE(table.out.find("\nBad\\x1b[31m   (damaged record)\n"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("\nShort         (damaged record)\n"), std::string::npos) << table.out;
  const json list = json::parse(RunCli({"--json", "profiles", "list"}).out);
  // The damaged records are counted in the JSON list too, Bad first and Good second.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], json({{"name", "Bad\x1b[31m"}, {"damaged", true}}));
  EXPECT_EQ(list[1]["name"], "Good");
  const CliRun shown = RunCli({"profiles", "show", "Short"});
  // 6 is the code for a damaged record, apart from 5 for a missing one.
  EXPECT_EQ(shown.exitCode, 6);
  EXPECT_EQ(shown.err, "The stored profile \"Short\" is damaged.\n");
  // Removing works on a damaged record, leaving Bad and Good.
  EXPECT_EQ(RunCli({"profiles", "remove", "Short"}).exitCode, 0);
  EXPECT_EQ(json::parse(RunCli({"--json", "profiles", "list"}).out).size(), 2u);
}

TEST_F(Cli, SecretsComeFromStandardInputToo) {
  // A --psk-file of - reads the key from the run's standard input, here the second argument of
  // RunCli.
  const CliRun added = RunCli({"profiles", "add", "Home", "--ssid", "Home-WPA2", "--security",
                               "wpa2-psk", "--psk-file", "-"},
                              "staple-battery-2005\n");
  ASSERT_EQ(added.exitCode, 0) << added.err;
  EXPECT_EQ(json::parse(RunCli({"--json", "profiles", "show", "Home"}).out)["security"],
            "WPA2-PSK");
}

TEST_F(Cli, StatusAndScanShowWhatThePagesShow) {
  const CliRun status = RunCli({"--json", "status"});
  ASSERT_EQ(status.exitCode, 0) << status.err;
  const json card = json::parse(status.out);
  EXPECT_EQ(card["usable"], true);
  EXPECT_EQ(card["connected"], false);
  // Not connected, the status reports Scanning...... as the SSID and a BSSID of zeros.
  EXPECT_EQ(card["ssid"], "Scanning......");
  EXPECT_EQ(card["bssid"], "00-00-00-00-00-00");
  EXPECT_EQ(card["domain"], "United States");

  const CliRun scan = RunCli({"--json", "scan"});
  ASSERT_EQ(scan.exitCode, 0) << scan.err;
  const json networks = json::parse(scan.out);
  struct Row {
    const char* ssid;
    const char* channel;
    const char* encryption;
    const char* networkType;
  };
  // Corp-8021X, unlike the PSK networks, shows as plain WPA2.
  for (const Row& row : {Row{"Lobby", "1 (G)", "None", "Infrastructure"},
                         Row{"Office-WEP64", "6 (G)", "WEP", "Infrastructure"},
                         Row{"Home-WPA", "3 (G)", "WPA-PSK", "Infrastructure"},
                         Row{"Home-WPA2", "9 (G)", "WPA2-PSK", "Infrastructure"},
                         Row{"Corp-8021X", "6 (G)", "WPA2", "Infrastructure"},
                         Row{"Picnic", "10 (B)", "None", "Ad Hoc"}}) {
    SCOPED_TRACE(row.ssid);
    const json* found = FindBy(networks, "ssid", row.ssid);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ((*found)["channel"], row.channel);
    EXPECT_EQ((*found)["encryption"], row.encryption);
    EXPECT_EQ((*found)["networkType"], row.networkType);
  }
  // A hidden network is not listed.
  EXPECT_EQ(FindBy(networks, "ssid", "Backroom"), nullptr);

  const CliRun table = RunCli({"scan"});
  // rfind from position 0 tests that the table starts with the SSID header.
  EXPECT_EQ(table.out.rfind("SSID", 0), 0u);
  EXPECT_NE(table.out.find("CH"), std::string::npos);
}

TEST_F(Cli, RadioSwitchesAndIsRememberedInTheDriverParameters) {
  const char* driverKey =
      "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007";
  auto radioParameter = [driverKey] {
    // The Radio value sits under the adapter's driver key in the local machine's part of the
    // store; a missing value reads as (none).
    auto value = RegistryStore::Open(HKEY_LOCAL_MACHINE)->GetValue(driverKey, "Radio");
    return value ? RegistryValueText(*value) : std::string("(none)");
  };
  const CliRun off = RunCli({"radio", "off"});
  EXPECT_EQ(off.exitCode, 0) << off.err;
  // The plain form prints a sentence, the JSON form an object with a radio field.
  EXPECT_EQ(off.out, "Radio is off.\n");
  EXPECT_EQ(radioParameter(), "0");
  const CliRun on = RunCli({"--json", "radio", "on"});
  EXPECT_EQ(on.exitCode, 0) << on.err;
  EXPECT_EQ(json::parse(on.out)["radio"], "on");
  EXPECT_EQ(radioParameter(), "1");
  // An unknown switch word is a usage error, exit 1.
  EXPECT_EQ(RunCli({"radio", "sideways"}).exitCode, 1);
}

TEST_F(Cli, LinuxBackendWithoutAWirelessAdapter) {
  std::error_code error;
  // The test needs a machine with no wireless device, so it is skipped when /sys/class/ieee80211
  // lists one; a read error counts as none and does not skip.
  if (!std::filesystem::is_empty("/sys/class/ieee80211", error) && !error)
    GTEST_SKIP() << "this machine has a wireless adapter";
  const CliRun adapters = RunCli({"--backend", "linux", "adapters"});
  // The Linux backend without an adapter exits 2 with nothing on standard output.
  EXPECT_EQ(adapters.exitCode, 2);
  EXPECT_EQ(adapters.out, "");
  EXPECT_EQ(adapters.err, "No adapter found.\n");
  const CliRun status = RunCli({"--backend", "linux", "status"});
  EXPECT_EQ(status.exitCode, 2);
  EXPECT_EQ(RunCli({"--backend", "linux", "--json", "adapters"}).out, "[]\n");
  // A scenario together with the Linux backend is refused with exit 1, as is an unknown backend.
  EXPECT_EQ(RunCli({"--backend", "linux", "--scenario", "world.json", "adapters"}).exitCode, 1);
  EXPECT_EQ(RunCli({"--backend", "sideways", "adapters"}).exitCode, 1);

  // Unforced, a computer without a station interface gets the virtual card,
  // and its name says so.
  const std::string forced = std::getenv("RADURU_BACKEND") ? std::getenv("RADURU_BACKEND") : "";
  // The variable is cleared so the run chooses its backend itself, and put back afterwards for
  // later tests.
  unsetenv("RADURU_BACKEND");
  const CliRun automatic = RunCli({"adapters"});
  if (!forced.empty()) setenv("RADURU_BACKEND", forced.c_str(), 1);
  EXPECT_EQ(automatic.exitCode, 0) << automatic.err;
  EXPECT_NE(automatic.out.find("Virtual"), std::string::npos) << automatic.out;
}

TEST_F(Cli, AdaptersAndScenarios) {
  const CliRun adapters = RunCli({"--json", "adapters"});
  ASSERT_EQ(adapters.exitCode, 0);
  const json list = json::parse(adapters.out);
  ASSERT_EQ(list.size(), 1u);
  // The built-in scenario has one adapter.
  EXPECT_EQ(list[0]["entry"], "[7] Virtual 802.11a/b/g Wireless LAN Card");
  EXPECT_EQ(list[0]["kind"], 6);

  // An adapter that is not plugged in, and one of a kind without an adapter object.
  const std::string absent = home_.path() + "/absent.json";
  // An adapter marked not present counts as no adapter at all.
  std::ofstream(absent) << R"({"adapters": [{"adapterName": "wlan0", "mac": "02:00:00:00:00:01",
                                              "present": false}], "networks": []})";
  const CliRun none = RunCli({"--scenario", absent, "status"});
  EXPECT_EQ(none.exitCode, 2);
  EXPECT_EQ(none.err, "No adapter found.\n");
  const std::string older = home_.path() + "/older.json";
  std::ofstream(older) << R"({"adapters": [{"adapterName": "wlan0", "mac": "02:00:00:00:00:01"},
                                            {"adapterName": "old0", "kind": 4,
                                             "mac": "02:00:00:00:00:02"}], "networks": []})";
  // Choosing the adapter of another kind ends with exit 2, the code used when there is no adapter.
  const CliRun other = RunCli({"--scenario", older, "--adapter", "1", "scan"});
  EXPECT_EQ(other.exitCode, 2);
  EXPECT_NE(other.err.find("is not of a kind this program drives"), std::string::npos);

  const CliRun missing = RunCli({"--scenario", home_.path() + "/nowhere.json", "adapters"});
  EXPECT_EQ(missing.exitCode, 2);
  // A scenario file that does not exist also gives exit 2.
  EXPECT_NE(missing.err.find("Scenario not loaded: "), std::string::npos);

  // With the built-in scenario's single adapter, --adapter 1 gives exit 2 as well.
  EXPECT_EQ(RunCli({"--adapter", "1", "scan"}).exitCode, 2);
  // No command at all is a usage error; --help succeeds.
  EXPECT_EQ(RunCli({}).exitCode, 1);
  EXPECT_EQ(RunCli({"--help"}).exitCode, 0);
}
