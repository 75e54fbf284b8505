// The Wi-Fi QR text: escaping of the format's special characters, checked by
// reading the text back into a profile, and the code drawn from it.
#include "transfer/wifi_qr.h"

#include <gtest/gtest.h>

#include "pages/model/profile_editor_rules.h"
#include "profiles/profile_defaults.h"
#include "security/profile_security.h"
#include "security/psk.h"
#include "tests/support/test_support.h"
#include "transfer/qr_code.h"

namespace {

// The SSID doubles as the profile name, so each case needs only two texts.
Profile PskProfile(const std::string& ssid, const std::string& key) {
  Profile profile;
  LoadDefaultProfile(profile);
  profile.ProfileName = ssid;
  profile.SSID = ssid;
  StorePreSharedKey(profile, key, true);
  return profile;
}

TEST(WifiQr, TrickySsidsAndKeysAreEscapedAndReadBackUnchanged) {
  const struct {
    const char* ssid;
    const char* key;
    const char* text;
  } cases[] = {
      {"Plain", "correct horse", "WIFI:T:WPA;S:Plain;P:correct horse;;"},
      {"a;b", "k;ey;;;;", R"(WIFI:T:WPA;S:a\;b;P:k\;ey\;\;\;\;;;)"},
      {"x,y:z", "p:a,ss:word", R"(WIFI:T:WPA;S:x\,y\:z;P:p\:a\,ss\:word;;)"},
      {R"(back\slash)", R"(\\\\\\\\)", R"(WIFI:T:WPA;S:back\\slash;P:\\\\\\\\\\\\\\\\;;)"},
      {R"("quoted")", R"(say "hi")", R"(WIFI:T:WPA;S:\"quoted\";P:say \"hi\";;)"},
      {R"(;,:\")", R"(";,:\ pad)", R"(WIFI:T:WPA;S:\;\,\:\\\";P:\"\;\,\:\\ pad;;)"},
      {"ABCDEF12", "0123456789", "WIFI:T:WPA;S:ABCDEF12;P:0123456789;;"},
  };
  for (const auto& c : cases) {
    std::string why;
    const auto text = WifiQrText(PskProfile(c.ssid, c.key), why);
    ASSERT_TRUE(text) << c.ssid << ": " << why;
    EXPECT_EQ(*text, c.text);
    const auto network = ReadWifiQrText(*text, why);
    ASSERT_TRUE(network) << c.text << ": " << why;
    // The stores are built from two empty texts and a clock fixed at 0. They only feed the matcher
    // that MapForeignNetwork needs.
    CertificateStores stores("", "", [] { return std::time_t{0}; });
    const ImportedNetwork imported = MapForeignNetwork(*network, CertificateMatcher(stores));
    ASSERT_FALSE(imported.refused) << *imported.refused;
    EXPECT_EQ(imported.profile.SSID, c.ssid);
    EXPECT_EQ(imported.profile.PSKKey, c.key);
    // T:WPA maps to WPA2 with a pre-shared key.
    EXPECT_EQ(imported.profile.AuthenMode, kAuthWpa2Psk);
    EXPECT_TRUE(imported.unmapped.empty());
  }
}

TEST(WifiQr, SecurityKindsBothWays) {
  Profile open;
  LoadDefaultProfile(open);
  open.SSID = "Lobby";
  Profile wep = open;
  WepKeySet set;
  set.DefaultKeyId = 2;
  set.Keys[2] = "0102030405";
  StoreWepKeySet(wep, set);
  Profile eap = open;
  StoreEapSettings(eap, EapSettings{});

  std::string why;
  // An open network is written as T:nopass with no P field.
  EXPECT_EQ(WifiQrText(open, why), "WIFI:T:nopass;S:Lobby;;");
  EXPECT_EQ(WifiQrText(wep, why), "WIFI:T:WEP;S:Lobby;P:0102030405;;");
  // An 802.1X profile cannot be written, and the reason names 802.1X.
  EXPECT_FALSE(WifiQrText(eap, why));
  EXPECT_NE(why.find("802.1X"), std::string::npos);

  // A missing T means no security, and H:true is taken without a fault. A quoted WEP key loses its
  // quotes, a five-character key that is not hex sets IsAlpha, and fields may come in any order.
  // "WIFI:S:Lobby;H:" is 15 bytes and ";;" adds 2, so the last text is exactly 4096 bytes long.
  const struct {
    std::string text;
    SecurityMethod method;
    const char* key;  // the default WEP key
    uint32_t isAlpha;
  } reads[] = {
      {"WIFI:S:Lobby;;", SecurityMethod::kNone, "", 0},
      {"WIFI:T:nopass;S:Lobby;H:true;;", SecurityMethod::kNone, "", 0},
      {"WIFI:T:WEP;S:Lobby;P:0102030405;;", SecurityMethod::kWep, "0102030405", 0},
      {"WIFI:T:WEP;S:Lobby;P:abcde;;", SecurityMethod::kWep, "abcde", 1},
      {"WIFI:P:\"0102030405\";T:WEP;S:Lobby;;", SecurityMethod::kWep, "0102030405", 0},
      // The longest SSID, and a text of the most bytes read.
      {"WIFI:S:" + std::string(32, 's') + ";;", SecurityMethod::kNone, "", 0},
      {"WIFI:S:Lobby;H:" + std::string(4096 - 17, 'x') + ";;", SecurityMethod::kNone, "", 0},
  };
  CertificateStores stores("", "", [] { return std::time_t{0}; });
  for (const auto& r : reads) {
    const auto network = ReadWifiQrText(r.text, why);
    ASSERT_TRUE(network) << r.text << ": " << why;
    const ImportedNetwork imported = MapForeignNetwork(*network, CertificateMatcher(stores));
    ASSERT_FALSE(imported.refused) << r.text << ": " << *imported.refused;
    EXPECT_EQ(ShownSecurityMethod(imported.profile), r.method) << r.text;
    EXPECT_EQ(imported.profile.DefaultKeys, r.key) << r.text;
    EXPECT_EQ(imported.profile.IsAlpha, r.isAlpha) << r.text;
  }
}

TEST(WifiQr, TextsThatAreNotWifiQrTextsSayWhy) {
  // Some faults come from the reader and some only from mapping. In the last case the prefix
  // "WIFI:T:WPA;S:Home;X:" is 20 bytes; with 4075 x's and ";;" the text is 4097 bytes, one past
  // the bound. Passphrases of 5 and of 65 bytes are both refused.
  const struct {
    std::string text;
    const char* why;
  } cases[] = {
      {"HTTP://example.org", "WIFI:"},
      {"WIFI:T:WPA;S:Home;P:long enough", ";;"},
      {"WIFI:T:WPA;S:Home;S:Other;;", "twice"},
      {"WIFI:T:WPA;Home;;", "no value"},
      {"WIFI:T:WPA;S:Home;P:short;;", "Length of Passphrase"},
      {"WIFI:T:SAE;S:Home;P:long enough;;", "T:SAE"},
      {"WIFI:T:WPA;P:long enough;;", "no SSID"},
      {"WIFI:T:WEP;S:Home;;", "its WEP key is not in the text"},
      {"WIFI:T:WPA;S:" + std::string(33, 's') + ";P:long enough;;",
       "its SSID is longer than 32 bytes"},
      {"WIFI:T:WPA;S:Home;P:" + std::string(65, 'x') + ";;", "Length of Passphrase"},
      {"WIFI:T:WPA;S:Home;X:" + std::string(4096 - 21, 'x') + ";;", "longer than 4096 bytes"},
  };
  CertificateStores stores("", "", [] { return std::time_t{0}; });
  for (const auto& c : cases) {
    std::string why;
    const auto network = ReadWifiQrText(c.text, why);
    // When the reader accepts the text, the fault must come from mapping, and its refusal becomes
    // `why`.
    if (network) {
      ASSERT_TRUE(network->unmapped.empty()) << c.text;
      const ImportedNetwork imported = MapForeignNetwork(*network, CertificateMatcher(stores));
      ASSERT_TRUE(imported.refused) << c.text;
      why = *imported.refused;
    }
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << ": " << why;
  }
}

TEST(QrCode, DrawsTheSmallestVersionThatHoldsTheTextAndRefusesWhatNone) {
  const auto small = EncodeQrCode("WIFI:T:WPA;S:Home;P:correct horse;;");
  ASSERT_TRUE(small);
  // A QR code's side is 17 + 4 × version, so a side of at most 33 means version 4 or lower.
  EXPECT_EQ((small->size - 17) % 4, 0);
  EXPECT_LE(small->size, 33);
  // Finder pattern in the top-left corner: a dark ring around a light one.
  EXPECT_TRUE(small->Dark(0, 0) && small->Dark(6, 6) && !small->Dark(1, 1) && small->Dark(3, 3));
  // Coordinates outside the code read as light.
  EXPECT_FALSE(small->Dark(-1, 0));
  // With a side of 25, the rows of the code and its quiet zone give (25 + 8 + 1) / 2 = 17 lines.
  const std::string terminal = QrCodeTerminalText(*small);
  // The quiet zone's rows and the code's, two modules a line.
  EXPECT_EQ(static_cast<int>(std::count(terminal.begin(), terminal.end(), '\n')),
            (small->size + 8 + 1) / 2);
  // 3000 bytes are more than any QR version holds, so no code is drawn.
  EXPECT_FALSE(EncodeQrCode(std::string(3000, 'x')));
}

}  // namespace
