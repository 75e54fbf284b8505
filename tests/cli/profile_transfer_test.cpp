// Profiles that travel, through the companion: export and import, the other
// tools' files, and the Wi-Fi QR text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/registry_store.h"
#include "tests/support/cli_runner.h"
#include "tests/support/test_support.h"

using nlohmann::json;

namespace {

// Reads the whole file into a string. A path that cannot be opened yields an empty string, so the
// key searches below then find nothing.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class CliTransfer : public CliTest {
 protected:
  // Runs `--json profiles show` and returns the parsed profile. On a failing exit it records the
  // failure and returns a null json instead of parsing the error text, so later comparisons fail
  // rather than throw.
  json Shown(const std::string& name) {
    const CliRun shown = RunCli({"--json", "profiles", "show", name});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    return shown.exitCode == 0 ? json::parse(shown.out) : json();
  }
};

TEST_F(CliTransfer, ExportThenImportBringsEveryProfileBackAndItStillConnects) {
  ASSERT_EQ(RunCli({"profiles", "add", "Home", "--ssid", "Home-WPA2", "--security", "wpa2-psk",
                    "--psk-file", Secret("staple-battery-2005\n")})
                .exitCode,
            0);
  ASSERT_EQ(RunCli({"profiles", "add", "Office", "--ssid", "Office-WEP64", "--security", "wep",
                    "--key-format", "hex", "--key-file", Secret("1A2B3C4D5E\n")})
                .exitCode,
            0);
  ASSERT_EQ(RunCli({"profiles", "add", "Corp", "--ssid", "Corp-8021X", "--security", "wpa2",
                    "--eap", "ttls", "--user", "alice", "--password-file", Secret("wonderland\n"),
                    "--inner", "chap"})
                .exitCode,
            0);
  // The three shown profiles, in a fixed name order, are the baseline that both the import with
  // keys and the later key-less --replace import must reproduce exactly.
  const json before = {Shown("Corp"), Shown("Home"), Shown("Office")};

  // The plain file is exported without --with-secrets and the secret file with it, so the two
  // files differ only in whether keys and passwords are written.
  const std::string plain = Path("plain.json");
  const std::string secret = Path("secret.json");
  const CliRun exported = RunCli({"profiles", "export", plain});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  // Given no names, the export takes every stored profile, here all three.
  EXPECT_EQ(exported.out,
            "Exported 3 profiles to \"" + plain + "\", without keys and passwords.\n");
  // No key or password of the three profiles may appear anywhere in the plain file.
  for (const char* key : {"staple-battery-2005", "1A2B3C4D5E", "wonderland"})
    EXPECT_EQ(ReadFile(plain).find(key), std::string::npos) << key;
  // Here the names are listed and --with-secrets is given, so every key must be found in the file.
  ASSERT_EQ(
      RunCli({"profiles", "export", secret, "Home", "Office", "Corp", "--with-secrets"}).exitCode,
      0);
  for (const char* key : {"staple-battery-2005", "1A2B3C4D5E", "wonderland"})
    EXPECT_NE(ReadFile(secret).find(key), std::string::npos) << key;
  // A file holding keys must have exactly owner read and write: the mode bits masked with 0777
  // must equal 0600.
  struct stat info {};
  ASSERT_EQ(stat(secret.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // All three are removed first, so the import stores them anew instead of meeting taken names.
  for (const char* name : {"Home", "Office", "Corp"})
    ASSERT_EQ(RunCli({"profiles", "remove", name}).exitCode, 0);
  // With --json the import reports one entry per stored profile, so three entries here.
  const CliRun imported = RunCli({"--json", "profiles", "import", secret});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(json::parse(imported.out).size(), 3u);
  EXPECT_EQ((json{Shown("Corp"), Shown("Home"), Shown("Office")}), before);
  // Connecting shows that the imported keys work, not only that the shown settings match.
  EXPECT_EQ(RunCli({"connect", "Home", "--timeout", "10"}).exitCode, 0);
  EXPECT_EQ(RunCli({"connect", "Office", "--timeout", "10"}).exitCode, 0);

  // Again: every name is taken now, and only --replace stores over them.
  const CliRun again = RunCli({"profiles", "import", plain});
  // Exit code 3 is used for records that were not imported.
  EXPECT_EQ(again.exitCode, 3);
  EXPECT_NE(again.err.find("stored already (give --replace)"), std::string::npos) << again.err;
  EXPECT_EQ(RunCli({"profiles", "import", plain, "--replace"}).exitCode, 0);
  // Replaced from a file without keys, each keeps the key it had.
  EXPECT_EQ((json{Shown("Corp"), Shown("Home"), Shown("Office")}), before);
  EXPECT_EQ(RunCli({"connect", "Home", "--timeout", "10"}).exitCode, 0);
  EXPECT_EQ(RunCli({"connect", "Office", "--timeout", "10"}).exitCode, 0);

  // A key that is not in the file and fits no stored profile: never stored
  // without it.
  std::string moved = ReadFile(plain);
  // Home's SSID is changed in the key-less file. The 9 is the length of "Home-WPA2", and
  // "Away-WPA2" has the same length. The record then has no key and no longer fits the stored
  // Home, so it is refused.
  moved.replace(moved.find("Home-WPA2"), 9, "Away-WPA2");
  std::ofstream(Path("moved.json")) << moved;
  const CliRun elsewhere = RunCli({"profiles", "import", Path("moved.json"), "--replace"});
  EXPECT_EQ(elsewhere.exitCode, 3);
  EXPECT_NE(elsewhere.err.find("(Home): its key is not in the file, and the stored profile "
                               "\"Home\" is another network or security"),
            std::string::npos)
      << elsewhere.err;
  // The refused record leaves the stored Home on its old SSID.
  EXPECT_EQ(Shown("Home")["ssid"], "Home-WPA2");
  // With Corp removed there is no stored profile whose password the key-less record could keep.
  ASSERT_EQ(RunCli({"profiles", "remove", "Corp"}).exitCode, 0);
  const CliRun fresh = RunCli({"profiles", "import", plain, "--replace"});
  EXPECT_EQ(fresh.exitCode, 3);
  EXPECT_NE(fresh.err.find("(Corp): its key is not in the file (export it with its keys)"),
            std::string::npos)
      << fresh.err;
  // Exit code 5 is used for a profile that is not stored, as for "Nobody" in the export refusals.
  EXPECT_EQ(RunCli({"profiles", "show", "Corp"}).exitCode, 5);
}

TEST_F(CliTransfer, ImportReadsOnlyARegularFileAndWithinItsBounds) {
  const std::string fifo = Path("fifo");
  // A FIFO with no writer, which a plain open for reading would block on.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = Path("folder");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  std::ofstream(Path("doc.json")) << R"({"format": "wlanutility-profiles", "version": 1,
                                        "profiles": [{"ProfileName": "A", "SSID": "A"}]})";
  const std::string link = Path("link.json");
  // The link points at a valid document, so only its kind as a symbolic link can refuse it.
  ASSERT_EQ(symlink(Path("doc.json").c_str(), link.c_str()), 0);
  // A valid document padded with trailing spaces, which JSON allows, to 1048577 bytes. Only its
  // size can refuse it.
  std::string large = R"({"format": "wlanutility-profiles", "version": 1, "profiles": []})";
  large.resize((1 << 20) + 1, ' ');
  std::ofstream(Path("large.json")) << large;
  // A FIFO without a writer: refused at once, not waited on (interrupted
  // after a while, so that a wait fails the test instead of hanging it).
  const CliRun waiting = RunCliInterrupted({"profiles", "import", fifo}, "", 3000);
  EXPECT_EQ(waiting.exitCode, 1);
  EXPECT_NE(waiting.err.find("it is not a regular file"), std::string::npos) << waiting.err;
  // Each case names a path or "-" for standard input. /dev/zero is a character device and the
  // folder is a directory, so both fail the regular-file check.
  const struct {
    std::string file;
    std::string input;
    const char* error;
  } cases[] = {
      {folder, "", "it is not a regular file"},
      {"/dev/zero", "", "it is not a regular file"},
      {link, "", "it is a symbolic link"},
      {Path("large.json"), "", "it is larger than 1048576 bytes"},
      {"-", large, "it is larger than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    const CliRun run = RunCli({"profiles", "import", c.file}, c.input);
    EXPECT_EQ(run.exitCode, 1) << c.file;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.file << ": " << run.err;
  }
  // Cut to exactly 1048576 bytes, the same text is accepted on standard input, so the bound
  // includes its own value.
  large.resize(1 << 20);
  EXPECT_EQ(RunCli({"profiles", "import", "-"}, large).exitCode, 0);

  // A QR text on standard input is one line of at most 4096 bytes; what
  // follows its line is not read.
  const std::string longest = std::string(4096 - 14, ' ') + "WIFI:S:Lobby;;";
  const CliRun at = RunCli({"profiles", "add", "--from-qr", "-"}, longest + "\n");
  EXPECT_EQ(at.exitCode, 1);
  EXPECT_NE(at.err.find("Not a Wi-Fi QR text"), std::string::npos) << at.err;
  const CliRun beyond = RunCli({"profiles", "add", "--from-qr", "-"}, " " + longest + "\n");
  EXPECT_EQ(beyond.exitCode, 1);
  EXPECT_NE(beyond.err.find("it is larger than 4096 bytes"), std::string::npos) << beyond.err;
  // A valid first line followed by 1 MiB of x succeeds, because only the first line is read.
  EXPECT_EQ(
      RunCli({"profiles", "add", "--from-qr", "-"}, "WIFI:S:Lobby;;\n" + std::string(1 << 20, 'x'))
          .exitCode,
      0);
}

// Among all profiles a damaged record is left out, said, and the rest go;
// named, it stops the export before anything is written.
TEST_F(CliTransfer, ExportOfAllLeavesADamagedRecordOutAndGoesOn) {
  // Two profiles whose names sort on either side of "Middle".
  for (const char* name : {"Alpha", "Zulu"})
    ASSERT_EQ(RunCli({"profiles", "add", name, "--ssid", name}).exitCode, 0);
  // The profiles key under HKEY_CURRENT_USER. A ten-byte REG_BINARY value named "Middle" is
  // written straight into the store, giving a record that export reports as damaged.
  const std::string key =
      "Software\\Tessaly, Inc.\\wlanutility\\{5A1C3E70-2B94-4D6F-8E21-7C0B9D4A6F13}\\Profiles";
  ASSERT_TRUE(RegistryStore::Open(HKEY_CURRENT_USER)
                  ->SetValue(key, "Middle", REG_BINARY, std::vector<uint8_t>(10)));

  const std::string file = Path("all.json");
  const CliRun all = RunCli({"profiles", "export", file});
  EXPECT_EQ(all.exitCode, 0) << all.err;
  // Exporting all profiles still exits 0, names the damaged record on standard error and writes
  // the other two in name order.
  EXPECT_EQ(all.err, "Left out the damaged record \"Middle\".\n");
  EXPECT_EQ(all.out, "Exported 2 profiles to \"" + file + "\", without keys and passwords.\n");
  const json document = json::parse(ReadFile(file));
  ASSERT_EQ(document["profiles"].size(), 2u);
  EXPECT_EQ(document["profiles"][0]["ProfileName"], "Alpha");
  EXPECT_EQ(document["profiles"][1]["ProfileName"], "Zulu");

  const std::string named = Path("named.json");
  // A damaged profile named on the command line stops the export with code 6, and the target file
  // is never created.
  const CliRun one = RunCli({"profiles", "export", named, "Alpha", "Middle"});
  EXPECT_EQ(one.exitCode, 6);
  EXPECT_EQ(one.err, "The stored profile \"Middle\" is damaged.\n");
  EXPECT_FALSE(std::ifstream(named).is_open());
}

// A name stored in another letter case is the same profile: refused without
// --replace, and replaced under the spelling it was stored with.
TEST_F(CliTransfer, ReplacingANameInAnotherCaseKeepsTheStoredSpelling) {
  // "Home" is stored first. The file's single block has the SSID "HOME" and no name of its own, so
  // it is imported under its SSID, which matches "Home" when case is ignored.
  ASSERT_EQ(RunCli({"profiles", "add", "Home", "--ssid", "Old"}).exitCode, 0);
  const std::string conf = Path("home.conf");
  std::ofstream(conf) << "network={\n\tssid=\"HOME\"\n\tkey_mgmt=NONE\n}\n";
  const CliRun refused = RunCli({"profiles", "import", conf});
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_NE(refused.err.find("a profile named \"Home\" is stored already (give --replace)"),
            std::string::npos)
      << refused.err;

  const CliRun replaced = RunCli({"profiles", "import", conf, "--replace"});
  EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
  EXPECT_EQ(replaced.out, "Imported \"Home\" from network block 1 (line 1).\n");
  const json list = json::parse(RunCli({"--json", "profiles", "list"}).out);
  ASSERT_EQ(list.size(), 1u);
  // One profile remains: its name keeps the stored spelling "Home", while its SSID is taken from
  // the file.
  EXPECT_EQ(list[0]["name"], "Home");
  EXPECT_EQ(list[0]["ssid"], "HOME");
}

// An SSID of 32 bytes is imported; one of 33 is not, and says so.
TEST_F(CliTransfer, AnSsidOfThirtyTwoBytesImportsAndThirtyThreeDoNot) {
  const std::string conf = Path("edge.conf");
  std::ofstream(conf) << "network={\n\tssid=\"" << std::string(32, 'a')
                      << "\"\n\tkey_mgmt=NONE\n}\nnetwork={\n\tssid=\"" << std::string(33, 'b')
                      << "\"\n\tkey_mgmt=NONE\n}\n";
  const CliRun run = RunCli({"profiles", "import", conf});
  // One block was imported and one refused, and the run exits 3 while still reporting the imported
  // one on standard output.
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.out, "Imported \"" + std::string(32, 'a') + "\" from network block 1 (line 1).\n");
  EXPECT_NE(run.err.find("network block 2 (line 5): line 6: ssid is longer than 32 bytes"),
            std::string::npos)
      << run.err;
}

// The QR text on standard input is its first line, with or without a line
// break after it; a line of 4096 bytes is read, one of 4097 is not.
TEST_F(CliTransfer, QrTextOnStandardInputIsItsFirstLineUpToItsBound) {
  // "WIFI:T:nopass;S:Long;" is 21 bytes, so each long case is 4096 or 4097 bytes before its line
  // break. For the 4096 case only the absence of a "was not read" error is checked, not whether a
  // profile is stored.
  const struct {
    const char* name;
    std::string input;
    int exitCode;     // -1: any
    std::string err;  // a part of standard error; empty: none
  } cases[] = {
      {"no line break", "WIFI:T:nopass;S:NoBreak;;", 0, ""},
      {"CRLF and a second line", "WIFI:T:nopass;S:Crlf;;\r\nWIFI:S:Other;;\n", 0, ""},
      {"4096 bytes", "WIFI:T:nopass;S:Long;" + std::string(4096 - 21, 'x') + "\n", -1, ""},
      {"4097 bytes", "WIFI:T:nopass;S:Long;" + std::string(4097 - 21, 'x') + "\n", 1,
       "The QR text on standard input was not read: it is larger than 4096 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliRun run = RunCli({"profiles", "add", "--from-qr", "-"}, c.input);
    // A negative expected code skips the exit check for that case.
    if (c.exitCode >= 0) {
      EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    }
    if (c.err.empty()) {
      EXPECT_EQ(run.err.find("was not read"), std::string::npos) << run.err;
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
  }
  // Each profile is stored under its SSID. "Crlf" comparing equal shows that the carriage return
  // before the line break is not kept in the SSID.
  EXPECT_EQ(Shown("NoBreak")["ssid"], "NoBreak");
  EXPECT_EQ(Shown("Crlf")["ssid"], "Crlf");
}

TEST_F(CliTransfer, ExportRefusals) {
  // A named profile that is not stored gives code 5, and no file is left behind.
  EXPECT_EQ(RunCli({"profiles", "export", Path("x.json"), "Nobody"}).exitCode, 5);
  EXPECT_FALSE(std::ifstream(Path("x.json")).is_open());
  // A folder that is not there: nothing is claimed as exported.
  const CliRun unwritable = RunCli({"profiles", "export", Path("missing/x.json")});
  EXPECT_EQ(unwritable.exitCode, 6);
  EXPECT_EQ(unwritable.out, "");
  // Export without a path is a usage error, code 1.
  EXPECT_EQ(RunCli({"profiles", "export"}).exitCode, 1);
}

TEST_F(CliTransfer, ForeignFilesStoreWhatMapsAndSayWhatDidNot) {
  const std::string conf = Path("wpa_supplicant.conf");
  std::ofstream(conf)
      << "ctrl_interface=/run/wpa_supplicant\n"
         "network={\n\tssid=\"Home-WPA2\"\n\tpsk=\"staple-battery-2005\"\n}\n"
         "network={\n\tssid=\"Lobby\"\n\tkey_mgmt=NONE\n\tbssid=00:1a:2b:00:00:01\n}\n"
         "network={\n\tssid=\"Short\"\n\tpsk=\"short\"\n}\n";
  const CliRun first = RunCli({"profiles", "import", conf});
  EXPECT_EQ(first.exitCode, 3);
  EXPECT_EQ(first.out, "Imported \"Home-WPA2\" from network block 1 (line 2).\n");
  // Block 2's bssid has no mapping, and without --partial the whole block is refused. Block 3's
  // five-character passphrase is shorter than WPA allows and fails the editor's check.
  EXPECT_NE(first.err.find("network block 2 (line 6): it could not map bssid (give --partial"),
            std::string::npos)
      << first.err;
  EXPECT_NE(first.err.find("network block 3 (line 11): Length of Passphrase is incorrect!"),
            std::string::npos)
      << first.err;
  EXPECT_EQ(RunCli({"connect", "Home-WPA2", "--timeout", "10"}).exitCode, 0);

  // --partial stores Lobby without its bssid. --replace lets Home-WPA2 overwrite itself. Block 3
  // still fails, so the exit code stays 3.
  const CliRun partial = RunCli({"profiles", "import", conf, "--partial", "--replace"});
  EXPECT_EQ(partial.exitCode, 3);  // the short key still refuses its network
  EXPECT_NE(partial.out.find("Imported \"Lobby\" from network block 2 (line 6), without bssid."),
            std::string::npos)
      << partial.out;

  const std::string keyfile = Path("Home.nmconnection");
  // The profile is named by the keyfile's id. key-mgmt=wpa-psk with proto=wpa maps to the WPA-PSK
  // security.
  std::ofstream(keyfile) << "[connection]\nid=Keyfile Home\ntype=wifi\n[wifi]\nssid=Home-WPA\n"
                            "[wifi-security]\nkey-mgmt=wpa-psk\nproto=wpa;\n"
                            "psk=correct horse battery\n";
  EXPECT_EQ(RunCli({"profiles", "import", keyfile}).exitCode, 0);
  EXPECT_EQ(Shown("Keyfile Home")["security"], "WPA-PSK");

  const std::string other = Path("notes.txt");
  std::ofstream(other) << "just some notes\n";
  // A file that is neither a profile document nor any recognised foreign format is refused with
  // code 3.
  const CliRun neither = RunCli({"profiles", "import", other});
  EXPECT_EQ(neither.exitCode, 3);
  EXPECT_NE(neither.err.find("neither a profile document"), std::string::npos);
}

TEST_F(CliTransfer, SharedQrTextAddsTheSameNetworkElsewhere) {
  ASSERT_EQ(RunCli({"profiles", "add", "Home", "--ssid", "Home-WPA2", "--security", "wpa2-psk",
                    "--psk-file", Secret("staple-battery-2005\n")})
                .exitCode,
            0);
  const CliRun shared = RunCli({"--json", "profiles", "share", "Home"});
  ASSERT_EQ(shared.exitCode, 0) << shared.err;
  const std::string text = json::parse(shared.out)["text"];
  // The shared text carries the security type (T), the SSID (S) and the key (P).
  EXPECT_EQ(text, "WIFI:T:WPA;S:Home-WPA2;P:staple-battery-2005;;");
  const CliRun drawn = RunCli({"profiles", "share", "Home"});
  // U+2588 is the full-block character of the drawn QR code. The text itself is printed beside it.
  EXPECT_NE(drawn.out.find("\u2588"), std::string::npos);
  EXPECT_NE(drawn.out.find(text), std::string::npos);

  // Read from standard input, so the key stays off the command line.
  const CliRun added = RunCli({"profiles", "add", "Phone", "--from-qr", "-"}, text + "\n");
  ASSERT_EQ(added.exitCode, 0) << added.err;
  EXPECT_EQ(Shown("Phone")["ssid"], "Home-WPA2");
  EXPECT_EQ(RunCli({"connect", "Phone", "--timeout", "10"}).exitCode, 0);
  // Under its SSID when no name is given; a taken name needs --replace.
  EXPECT_EQ(RunCli({"profiles", "add", "--from-qr", "WIFI:S:Lobby;;"}).exitCode, 0);
  EXPECT_EQ(Shown("Lobby")["security"], "None");
  EXPECT_EQ(RunCli({"profiles", "add", "--from-qr", "WIFI:S:Lobby;;"}).exitCode, 3);
  EXPECT_EQ(RunCli({"profiles", "add", "--from-qr", "HTTP://x"}).exitCode, 1);
  // A key on the command line is refused, whatever its kind; nothing stored.
  for (const std::string& keyed :
       {text, std::string("WIFI:T:WEP;S:Lobby2;P:12345;;"), std::string("WIFI:T:WPA;S:x;P:;;")}) {
    SCOPED_TRACE(keyed);
    const CliRun refused = RunCli({"profiles", "add", "Argv", "--from-qr", keyed});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err,
              "The QR text holds a key, which is not taken from the command line: give "
              "--from-qr - and the text on standard input.\n");
  }
  // The refused add stored nothing under "Argv".
  EXPECT_EQ(RunCli({"profiles", "show", "Argv"}).exitCode, 5);

  ASSERT_EQ(RunCli({"profiles", "add", "Corp", "--ssid", "Corp-8021X", "--security", "wpa2",
                    "--eap", "peap", "--user", "alice", "--password-file", Secret("wonderland\n")})
                .exitCode,
            0);
  const CliRun eap = RunCli({"profiles", "share", "Corp"});
  // An 802.1X profile cannot be shared as a QR text: code 3, with 802.1X named in the error.
  EXPECT_EQ(eap.exitCode, 3);
  EXPECT_NE(eap.err.find("802.1X"), std::string::npos);
  EXPECT_EQ(RunCli({"profiles", "share", "Nobody"}).exitCode, 5);
}

// A file's own bytes in a fault (the JSON parser quotes what it read) reach
// the terminal escaped.
TEST_F(CliTransfer, FaultsQuotingAFileReachTheTerminalEscaped) {
  // The document's bytes include ESC and BEL in the middle of a JSON value, so the parser's fault
  // quotes them.
  std::ofstream(Path("escape.json")) << "{\"a\": \x1b]0;owned\x07}";
  const CliRun document = RunCli({"profiles", "import", Path("escape.json")});
  EXPECT_EQ(document.exitCode, 3);
  EXPECT_NE(document.err.find("was not imported: line 1"), std::string::npos) << document.err;
  const CliRun qr = RunCli({"profiles", "add", "--from-qr", "-"}, "WIFI:\x1b[2J;;\n");
  EXPECT_EQ(qr.exitCode, 1);
  EXPECT_NE(qr.err.find("Not a Wi-Fi QR text"), std::string::npos) << qr.err;
  // Neither error may carry a raw ESC or BEL byte.
  for (const std::string& err : {document.err, qr.err})
    EXPECT_EQ(err.find_first_of("\x1b\x07"), std::string::npos) << err;
}

// The editor's own refusal, quoted in an import's report, keeps its one
// full stop.
TEST_F(CliTransfer, ARefusalEndsWithOneFullStop) {
  ASSERT_EQ(RunCli({"profiles", "add", "Lobby", "--ssid", "Lobby"}).exitCode, 0);
  // Lobby is connected, exported, disconnected and removed before being imported again. The import
  // is then refused by the editor with "Duplicated Profile.".
  ASSERT_EQ(RunCli({"connect", "Lobby", "--timeout", "10"}).exitCode, 0);
  const std::string file = Path("lobby.json");
  ASSERT_EQ(RunCli({"profiles", "export", file}).exitCode, 0);
  ASSERT_EQ(RunCli({"disconnect"}).exitCode, 0);
  ASSERT_EQ(RunCli({"profiles", "remove", "Lobby"}).exitCode, 0);
  const CliRun imported = RunCli({"profiles", "import", file});
  EXPECT_EQ(imported.exitCode, 3);
  // Everything after the last ": " must be exactly the editor's text with its single full stop, so
  // the report adds no second one.
  EXPECT_EQ(imported.err.substr(imported.err.rfind(": ")), ": Duplicated Profile.\n");
}

}  // namespace
