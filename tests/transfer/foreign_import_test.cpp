// Networks from hand-written wpa_supplicant and NetworkManager files become
// the profiles the editor would have made, and say what did not carry over.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "pages/model/profile_editor_rules.h"
#include "security/profile_security.h"
#include "tests/support/certificate_store_fixture.h"
#include "tests/support/test_support.h"
#include "transfer/keyfile_network.h"
#include "transfer/text_values.h"
#include "transfer/wpa_supplicant_networks.h"

namespace {

// Reads a fixture from the source tree and replaces each @ROOT@ and @MY@ mark with the certificate
// fixture's folders, so the files can name certificates that exist only in this test's temporary
// base folder.
std::string Fixture(const std::string& name, const CertificateStoreFixture& certificates) {
  std::ifstream file(std::string(WLAN_SOURCE_DIR) + "/tests/transfer/fixtures/" + name);
  std::stringstream text;
  text << file.rdbuf();
  std::string content = text.str();
  // Each search starts again from the beginning after a replacement, so every occurrence of a mark
  // is replaced, not just the first.
  for (const auto& [mark, folder] :
       {std::pair<std::string, std::string>{"@ROOT@", certificates.rootFolder},
        {"@MY@", certificates.personalFolder}})
    for (size_t at; (at = content.find(mark)) != std::string::npos;)
      content.replace(at, mark.size(), folder);
  return content;
}

// What a test expects of one imported network.
struct Expected {
  // The defaults describe an open network that is accepted with nothing reported, so a
  // two-argument case such as {"Lobby", "Lobby"} is complete.
  Expected(std::string name, std::string ssid, SecurityMethod method = SecurityMethod::kNone,
           uint32_t authenMode = kAuthOpen, std::string secret = "", bool refused = false,
           std::vector<std::string> unmapped = {})
      : name(std::move(name)),
        ssid(std::move(ssid)),
        method(method),
        authenMode(authenMode),
        secret(std::move(secret)),
        refused(refused),
        unmapped(std::move(unmapped)) {}
  std::string name;
  std::string ssid;
  SecurityMethod method;
  uint32_t authenMode;
  std::string secret;  // the PSK, the default WEP key or the EAP password
  // When true, only the refusal and the unmapped report are checked, because a refused network's
  // profile carries nothing to compare.
  bool refused;
  std::vector<std::string> unmapped;  // each must appear in one report line
};

// Compares one mapped network with its expectation: refusal first, then the report of settings
// that did not carry over, then the profile fields and the one secret field that its security
// method uses.
void ExpectNetwork(const ImportedNetwork& imported, const Expected& expected) {
  SCOPED_TRACE(imported.source + " " + expected.name);
  // This is an ASSERT, so a refusal mismatch ends this check before any profile fields are read;
  // value_or prints the refusal text when a refusal was not expected.
  ASSERT_EQ(imported.refused.has_value(), expected.refused) << imported.refused.value_or("");
  for (const std::string& part : expected.unmapped) {
    bool found = false;
    for (const std::string& line : imported.unmapped)
      found = found || line.find(part) != std::string::npos;
    EXPECT_TRUE(found) << "no report of " << part;
  }
  // Each expected fragment must have been found above, and the counts must also match, so any
  // extra report line the test did not name fails.
  EXPECT_EQ(imported.unmapped.size(), expected.unmapped.size());
  if (expected.refused) return;
  const Profile& profile = imported.profile;
  EXPECT_EQ(profile.ProfileName, expected.name);
  EXPECT_EQ(profile.SSID, expected.ssid);
  EXPECT_EQ(ShownSecurityMethod(profile), expected.method);
  EXPECT_EQ(profile.AuthenMode, expected.authenMode);
  // The secret is looked up where the method keeps it. EAP-TLS authenticates with a certificate,
  // so its password is not compared; that is why the Corp-TLS case gives no secret.
  switch (expected.method) {
    case SecurityMethod::kWpaPsk:
      EXPECT_EQ(profile.PSKKey, expected.secret);
      break;
    case SecurityMethod::kWep:
      EXPECT_EQ(profile.DefaultKeys, expected.secret);
      break;
    case SecurityMethod::kWpaEap:
      if (profile.EAPType != static_cast<uint32_t>(EapMethod::Tls)) {
        EXPECT_EQ(profile.WPAPassword, expected.secret);
      }
      break;
    case SecurityMethod::kNone:
      break;
  }
}

// Members are built in declaration order, and that order is required: certificates_ reads
// base_.path(), and matcher_ keeps a reference to stores_, so each must follow the member it uses.
class ForeignImport : public testing::Test {
 protected:
  TempBaseFolder base_;
  CertificateStoreFixture certificates_{base_.path()};
  CertificateStores stores_;
  CertificateMatcher matcher_{stores_};
};

// The nine blocks are matched to `expected` by position. The later checks index networks[1], [4],
// [5], [6] and [8] by that same order. Index 7 is the SAE block: it is refused, and both of its
// settings are reported.
TEST_F(ForeignImport, WpaSupplicantBlocksOfEveryKind) {
  std::string fault;
  const auto networks =
      ReadWpaSupplicantNetworks(Fixture("wpa_supplicant.conf", certificates_), fault);
  // Checked before the loop, because the loop indexes `expected` and the code below indexes
  // networks[8].
  ASSERT_EQ(networks.size(), 9u) << fault;
  const std::string hexPsk("0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF");
  const Expected expected[] = {
      {"Lobby", "Lobby"},
      {"Office-WEP", "Office-WEP", SecurityMethod::kWep, kAuthOpen, "0102030405"},
      {"home", "Home-WPA2", SecurityMethod::kWpaPsk, kAuthWpa2Psk, "staple#battery 2005"},
      {"Cafe WPA", "Cafe WPA", SecurityMethod::kWpaPsk, kAuthWpaPsk, hexPsk},
      {"Corp-PEAP", "Corp-PEAP", SecurityMethod::kWpaEap, kAuthWpa2, "wonderland"},
      {"Corp TTLS",
       "Corp TTLS",
       SecurityMethod::kWpaEap,
       kAuthWpa2,
       "builder",
       false,
       {"CA certificate: no certificate can be read from /nonexistent/ca.pem"}},
      {"Corp-TLS", "Corp-TLS", SecurityMethod::kWpaEap, kAuthWpa2},
      {"", "", SecurityMethod::kNone, kAuthOpen, "", true, {"key_mgmt SAE", "sae_password"}},
      {"Picnic", "Picnic"},
  };
  for (size_t i = 0; i < networks.size(); ++i)
    ExpectNetwork(MapForeignNetwork(networks[i], matcher_), expected[i]);

  // The fields beyond the secret, for the 802.1X blocks.
  const Profile peap = MapForeignNetwork(networks[4], matcher_).profile;
  // ExpectNetwork does not check the 802.1X fields beyond the secret, so they are compared here
  // against the 802.1X blocks' settings and the fixture's certificate names.
  EXPECT_EQ(peap.EAPType, static_cast<uint32_t>(EapMethod::Peap));
  EXPECT_EQ(peap.UserName, "alice@example.org");
  EXPECT_EQ(peap.LoginName, "anonymous@example.org");
  EXPECT_EQ(peap.CAName, certificates_.labRoot);
  EXPECT_EQ(peap.DomainName, "radius.example.org");
  const Profile ttls = MapForeignNetwork(networks[5], matcher_).profile;
  EXPECT_EQ(ttls.EAPPhase2, 1u);
  EXPECT_EQ(ttls.LoginName, "bob");
  EXPECT_EQ(ttls.CAName, "");
  const Profile tls = MapForeignNetwork(networks[6], matcher_).profile;
  EXPECT_EQ(tls.UserCertificateName, certificates_.alice);
  EXPECT_EQ(tls.LoginName, "alice@example.org");
  const Profile wep = MapForeignNetwork(networks[1], matcher_).profile;
  EXPECT_EQ(wep.DefaultKeyId, 1);
  EXPECT_EQ(wep.Keys[0], "6162636465");  // "abcde" as hex, beside a hex key
  const Profile adHoc = MapForeignNetwork(networks[8], matcher_).profile;
  EXPECT_EQ(adHoc.NetworkType, 0u);
  EXPECT_EQ(adHoc.Channel, 11);
}

// Each keyfile must be recognised as a keyfile and not as a wpa_supplicant config, then read and
// mapped. The open network keeps its SSID's trailing space while its name does not, and the
// ethernet connection is read but refused by the mapping.
TEST_F(ForeignImport, KeyfilesOfEveryKind) {
  const struct {
    const char* file;
    Expected expected;
  } cases[] = {
      {"wifi-open.nmconnection", {"Lobby", "Lobby "}},
      {"wifi-wep.nmconnection",
       {"Office WEP", "Office", SecurityMethod::kWep, kAuthOpen, "0102030405060708090A0B0C0D"}},
      {"wifi-wpa2.nmconnection",
       {"Home WPA2", "Home-WPA2", SecurityMethod::kWpaPsk, kAuthWpa2Psk, "staple-battery-2005"}},
      {"wifi-wpa-hex.nmconnection",
       {"Cafe", "Cafe WPA", SecurityMethod::kWpaPsk, kAuthWpaPsk,
        "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF"}},
      {"wifi-peap.nmconnection",
       {"Corp PEAP", "Corp-PEAP", SecurityMethod::kWpaEap, kAuthWpa2, "wonderland"}},
      {"wifi-ttls.nmconnection",
       {"Corp TTLS",
        "Corp TTLS",
        SecurityMethod::kWpaEap,
        kAuthWpa2,
        "builder",
        false,
        {"CA certificate"}}},
      {"ethernet.nmconnection", {"", "", SecurityMethod::kNone, kAuthOpen, "", true}},
  };
  for (const auto& c : cases) {
    std::string fault;
    const std::string text = Fixture(c.file, certificates_);
    // Both detectors are checked, so a file never looks like both formats at once.
    EXPECT_TRUE(LooksLikeKeyfile(text)) << c.file;
    EXPECT_FALSE(LooksLikeWpaSupplicantConfig(text)) << c.file;
    const auto network = ReadKeyfileNetwork(text, c.file, fault);
    ASSERT_TRUE(network) << c.file << ": " << fault;
    ExpectNetwork(MapForeignNetwork(*network, matcher_), c.expected);
  }
  std::string fault;
  // Read again to check the 802.1X fields. The loop above has already asserted that this file
  // reads, so dereferencing the result here depends on that.
  const auto peap =
      ReadKeyfileNetwork(Fixture("wifi-peap.nmconnection", certificates_), "peap", fault);
  const Profile profile = MapForeignNetwork(*peap, matcher_).profile;
  EXPECT_EQ(profile.CAName, certificates_.labRoot);
  EXPECT_EQ(profile.LoginName, "anonymous@example.org");
  EXPECT_EQ(profile.UserName, "alice@example.org");
  EXPECT_EQ(profile.DomainName, "radius.example.org");
}

// Each case wraps one block in network={...}. Reading must give exactly one network, so each
// refusal comes from the mapping and not from the parser, and the refusal must contain the quoted
// reason.
TEST_F(ForeignImport, SettingsTheEditorRefusesRefuseTheNetwork) {
  const struct {
    const char* name;
    std::string block;
    const char* reason;
  } cases[] = {
      {"short passphrase", "ssid=\"A\"\nkey_mgmt=WPA-PSK\npsk=\"seven77\"", "Length of Passphrase"},
      {"psk elsewhere", "ssid=\"A\"\nkey_mgmt=WPA-PSK\npsk=ext:home", "not in the file"},
      {"WEP key of 6 bytes", "ssid=\"A\"\nkey_mgmt=NONE\nwep_key0=\"abcdef\"",
       "Length of WEP Key1"},
      {"hex key with a stranger", "ssid=\"A\"\nkey_mgmt=NONE\nwep_key0=01020304zz", "hex digits"},
      {"key index 4", "ssid=\"A\"\nkey_mgmt=NONE\nwep_key0=\"abcde\"\nwep_tx_keyidx=4", "0 to 3"},
      {"SSID of 33 bytes", "ssid=\"123456789012345678901234567890123\"\nkey_mgmt=NONE", "32 bytes"},
      {"no SSID", "key_mgmt=NONE", "no SSID"},
      {"NUL in the SSID", "ssid=P\"a\\x00b\"\nkey_mgmt=NONE", "holds a NUL byte"},
      {"password beyond its row",
       "ssid=\"A\"\nkey_mgmt=WPA-EAP\neap=PEAP\nidentity=\"u\"\npassword=\"" +
           std::string(65, 'p') + "\"",
       "WPAPassword is longer than 64 bytes"},
      {"WPA ad hoc", "ssid=\"A\"\nmode=1\nkey_mgmt=WPA-PSK\npsk=\"long enough\"", "infrastructure"},
      {"PEAP without password", "ssid=\"A\"\nkey_mgmt=WPA-EAP\neap=PEAP\nidentity=\"u\"",
       "password"},
      {"EAP-MD5 only", "ssid=\"A\"\nkey_mgmt=WPA-EAP\neap=MD5", "EAP method"},
      {"TLS without a certificate of ours",
       "ssid=\"A\"\nkey_mgmt=WPA-EAP\neap=TLS\nidentity=\"u\"\nclient_cert=\"/nonexistent.pem\"",
       "client certificate"},
  };
  for (const auto& c : cases) {
    std::string fault;
    const auto networks =
        ReadWpaSupplicantNetworks(std::string("network={\n") + c.block + "\n}\n", fault);
    ASSERT_EQ(networks.size(), 1u) << c.name << ": " << fault;
    const ImportedNetwork imported = MapForeignNetwork(networks[0], matcher_);
    ASSERT_TRUE(imported.refused) << c.name;
    EXPECT_NE(imported.refused->find(c.reason), std::string::npos)
        << c.name << ": " << *imported.refused;
  }
}

// A value no profile can hold refuses the network, named with its line
// and setting, and is never cut or wrapped into another value: the last
// value accepted and the first refused.
TEST_F(ForeignImport, ValuesNoProfileCanHoldNameTheirLine) {
  // 32 bytes is the longest SSID that is taken; the cases add one byte to reach the first one
  // refused.
  const std::string ssid32(32, 's');
  const struct {
    const char* name;
    std::string block;   // from line 2 of a network block
    std::string result;  // the refusal, or "channel N" when stored
  } blocks[] = {
      {"2.4 GHz centre", "ssid=\"A\"\nmode=1\nkey_mgmt=NONE\nfrequency=2412", "channel 1"},
      {"near a centre", "ssid=\"A\"\nfrequency=2413",
       "line 3: frequency 2413 is the centre of none of the card's channels"},
      {"5 GHz centre", "ssid=\"A\"\nkey_mgmt=NONE\nfrequency=5180", "channel 36"},
      {"wraps onto 2412 MHz", "ssid=\"A\"\nfrequency=536873324", "line 3: frequency 536873324"},
      {"mode 2", "ssid=\"A\"\nmode=2", "line 3: mode 2 is neither 0 (infrastructure) nor 1"},
      {"key index 3", "ssid=\"A\"\nkey_mgmt=NONE\nwep_key3=\"abcde\"\nwep_tx_keyidx=3",
       "channel 1"},
      {"key index 4", "ssid=\"A\"\nkey_mgmt=NONE\nwep_tx_keyidx=4",
       "line 4: wep_tx_keyidx 4 is not 0 to 3"},
      {"SSID of 32 bytes", "ssid=\"" + ssid32 + "\"\nkey_mgmt=NONE", "channel 1"},
      {"SSID of 33 bytes", "ssid=\"" + ssid32 + "s\"", "line 2: ssid is longer than 32 bytes"},
  };
  for (const auto& c : blocks) {
    std::string fault;
    const auto networks = ReadWpaSupplicantNetworks("network={\n" + c.block + "\n}\n", fault);
    ASSERT_EQ(networks.size(), 1u) << c.name << ": " << fault;
    const ImportedNetwork imported = MapForeignNetwork(networks[0], matcher_);
    EXPECT_EQ(imported.refused ? imported.refused->substr(0, c.result.size())
                               : "channel " + std::to_string(imported.profile.Channel),
              c.result)
        << c.name;
  }

  const std::string head = "[connection]\nid=A\ntype=wifi\n[wifi]\n";
  const struct {
    const char* name;
    std::string settings;  // from line 5
    std::string result;
  } keyfiles[] = {
      {"channel 196", "ssid=A\nchannel=196", "channel 196"},
      {"channel 200", "ssid=A\nchannel=200", "line 6: channel 200 is none of the card's channels"},
      {"channel that wraps", "ssid=A\nchannel=262", "line 6: channel 262 is none of the card's"},
      {"channel in words", "ssid=A\nchannel=six", "line 6: channel six is none of the card's"},
      {"any channel", "ssid=A\nchannel=0", "channel 1"},
      {"access point", "ssid=A\nmode=ap", "line 6: mode ap is neither infrastructure nor adhoc"},
      {"SSID of 32 bytes", "ssid=" + ssid32, "channel 1"},
      {"SSID of 33 bytes", "ssid=" + ssid32 + "s", "line 5: ssid is longer than 32 bytes"},
      {"key index 3", "ssid=A\n[wifi-security]\nkey-mgmt=none\nwep-key3=abcde\nwep-tx-keyidx=3",
       "channel 1"},
      {"key index 4", "ssid=A\n[wifi-security]\nkey-mgmt=none\nwep-key0=abcde\nwep-tx-keyidx=4",
       "line 9: wep-tx-keyidx 4 is not 0 to 3"},
      {"WEP key kept by an agent", "ssid=A\n[wifi-security]\nkey-mgmt=none\nwep-key-flags=1",
       "its WEP key is not in the file"},
  };
  // Channel 262 is 256 + 6, so it is refused rather than taken as channel 6. Channel 0 and an
  // absent channel both come out as channel 1.
  for (const auto& c : keyfiles) {
    std::string fault;
    const auto network = ReadKeyfileNetwork(head + c.settings + "\n", "k", fault);
    ASSERT_TRUE(network) << c.name << ": " << fault;
    const ImportedNetwork imported = MapForeignNetwork(*network, matcher_);
    EXPECT_EQ(imported.refused ? imported.refused->substr(0, c.result.size())
                               : "channel " + std::to_string(imported.profile.Channel),
              c.result)
        << c.name;
  }
}

// The bounds of the secrets and of an SSID in hex: taken at the edge, refused one past.
TEST_F(ForeignImport, BoundsAreTakenAtTheEdgeAndRefusedOnePast) {
  // Each pair sits at a limit and one past it. 64 hex digits make a 32-byte SSID and are taken,
  // while 66 digits are refused. Passphrases of 8 and 63 are taken, 7 and 64 refused. A 64-byte
  // password is taken, and the 65-byte one in the test above is refused.
  const struct {
    const char* name;
    std::string block;
    bool refused;
  } cases[] = {
      {"SSID of 32 bytes in hex", "ssid=" + std::string(64, 'a') + "\nkey_mgmt=NONE", false},
      {"SSID of 33 bytes in hex", "ssid=" + std::string(66, 'a') + "\nkey_mgmt=NONE", true},
      {"passphrase of 8", "ssid=\"A\"\nkey_mgmt=WPA-PSK\npsk=\"" + std::string(8, 'p') + "\"",
       false},
      {"passphrase of 7", "ssid=\"A\"\nkey_mgmt=WPA-PSK\npsk=\"" + std::string(7, 'p') + "\"",
       true},
      {"passphrase of 63", "ssid=\"A\"\nkey_mgmt=WPA-PSK\npsk=\"" + std::string(63, 'p') + "\"",
       false},
      {"passphrase of 64", "ssid=\"A\"\nkey_mgmt=WPA-PSK\npsk=\"" + std::string(64, 'p') + "\"",
       true},
      {"password of 64",
       "ssid=\"A\"\nkey_mgmt=WPA-EAP\neap=PEAP\nidentity=\"u\"\npassword=\"" +
           std::string(64, 'p') + "\"",
       false},
  };
  for (const auto& c : cases) {
    std::string fault;
    const auto networks =
        ReadWpaSupplicantNetworks(std::string("network={\n") + c.block + "\n}\n", fault);
    ASSERT_EQ(networks.size(), 1u) << c.name << ": " << fault;
    const ImportedNetwork imported = MapForeignNetwork(networks[0], matcher_);
    // On a wrong outcome, the message shows the refusal, or "taken" when there was none.
    EXPECT_EQ(imported.refused.has_value(), c.refused)
        << c.name << ": " << imported.refused.value_or("taken");
  }
}

// A structural fault gives no networks at all plus a fault text, never a partial list.
TEST(ForeignFiles, BrokenStructureIsAFaultNotAGuess) {
  const struct {
    const char* name;
    const char* text;
    const char* fault;
  } cases[] = {
      {"block left open", "network={\nssid=\"A\"\n", "not closed"},
      {"block in a block", "network={\nnetwork={\n}\n}\n", "inside"},
      {"line without a sign", "network={\nssid\n}\n", "line 2"},
  };
  for (const auto& c : cases) {
    std::string fault;
    EXPECT_TRUE(ReadWpaSupplicantNetworks(c.text, fault).empty()) << c.name;
    EXPECT_NE(fault.find(c.fault), std::string::npos) << c.name << ": " << fault;
  }
  std::string many;
  // The loop runs from 0 to kMaxForeignNetworks inclusive, giving one block more than the limit,
  // which refuses the whole file.
  for (size_t i = 0; i <= kMaxForeignNetworks; ++i) many += "network={\nssid=\"A\"\n}\n";
  std::string fault;
  EXPECT_TRUE(ReadWpaSupplicantNetworks(many, fault).empty());
  EXPECT_NE(fault.find("more than"), std::string::npos);
  // Removing the first block leaves exactly kMaxForeignNetworks, and all of them must be read.
  many.erase(0, std::string("network={\nssid=\"A\"\n}\n").size());
  EXPECT_EQ(ReadWpaSupplicantNetworks(many, fault).size(), kMaxForeignNetworks);

  EXPECT_FALSE(ReadKeyfileNetwork("ssid=before any section\n", "k", fault));
  EXPECT_NE(fault.find("line 1"), std::string::npos);
}

}  // namespace

namespace {

// The same escapes decode differently by style. In C style an unknown escape such as \s keeps its
// letter, \x with no hex digit gives "x", and octal \777 (511) keeps its low byte 0xff before the
// trailing 7. In keyfile style \s is a space, \x41 stays as "x41", and a final backslash is kept.
// The expected literal is split after \xff so that the C++ hex escape does not absorb the 7.
TEST(TextValues, EscapesOfBothStyles) {
  const struct {
    const char* text;
    EscapeStyle style;
    std::string decoded;
  } cases[] = {
      {R"(a\x20b\101\e\"\\)", EscapeStyle::kC, std::string("a bA\x1b\"\\")},
      {R"(\x\xZ\7777)", EscapeStyle::kC,
       "xxZ\xff"
       "7"},
      {R"(\s\n\t\;\x41)", EscapeStyle::kC, "s\n\t;A"},
      {R"(\s\n\t\;\x41)", EscapeStyle::kKeyFile, " \n\t;x41"},
      {"ends\\", EscapeStyle::kKeyFile, "ends\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeEscapes(c.text, c.style), c.decoded) << c.text;
}

}  // namespace
