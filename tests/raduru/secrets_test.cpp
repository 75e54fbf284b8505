// No key, passphrase or password, nor its hex form, is written anywhere under
// the base folder but the profile store that must keep it (and with a keyring
// open, not even there), whatever its length and whatever the method: every
// secret goes through save, apply and the card's connection attempt, then
// every file is searched.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "platform/ascii_case.h"
#include "platform/bytes.h"
#include "security/profile_security.h"
#include "security/psk.h"
#include "security/wep_keys.h"
#include "tests/raduru/card_fixture.h"

using ::testing::HasSubstr;

namespace {

// Printable, and with a head ("~^`|") that no log line holds otherwise, so
// that even a one-character secret can be searched for.
std::string MadeSecret(size_t length, char salt) {
  static constexpr std::string_view kHead = "~^`|";
  std::string secret;
  for (size_t i = 0; i < length; ++i)
    secret += i < kHead.size() ? kHead[i] : static_cast<char>('!' + (salt + i * 7) % 94);
  return secret;
}

std::string HexText(size_t digits, int salt) {
  std::string hex;
  for (size_t i = 0; i < digits; ++i) hex += "0123456789ABCDEF"[(salt + i * 5) % 16];
  return hex;
}

std::vector<uint8_t> HexBytes(std::string_view hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

std::string Lower(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

// One profile to apply, and the secrets it carries.
struct SecretCase {
  std::string ssid;
  std::function<void(Profile&)> secure;
  std::vector<std::string> secrets;
};

SecretCase WepKey(const std::string& ssid, const std::string& key, bool text) {
  return {ssid,
          [key, text](Profile& p) {
            WepKeySet set;
            set.DefaultKeyId = 1;
            set.Keys[1] = key;
            set.IsAlpha = text ? 1 : 0;
            StoreWepKeySet(p, set);
          },
          {key}};
}

SecretCase WepPassphrase(const std::string& passphrase, WepKeySize size) {
  WepKeySet set;
  set.Passphrase = passphrase;
  set.IsUsePassphrase = 1;
  RegeneratePassphraseKeys(passphrase, size, set.Keys);
  std::vector<std::string> secrets = {passphrase};
  for (const std::string& key : set.Keys)
    if (!key.empty()) secrets.push_back(key);
  return {size == WepKeySize::Bits64 ? "Office-WEP64" : "Lab-WEP128",
          [set](Profile& p) { StoreWepKeySet(p, set); }, secrets};
}

SecretCase Psk(const std::string& key, bool wpa2) {
  return {wpa2 ? "Home-WPA2" : "Home-WPA",
          [key, wpa2](Profile& p) { StorePreSharedKey(p, key, wpa2); },
          {key}};
}

SecretCase EapPassword(const std::string& password, EapMethod method) {
  return {"Corp-8021X",
          [password, method](Profile& p) {
            EapSettings eap;
            eap.method = method;
            eap.wpa2 = true;
            eap.UserName = "alice";
            eap.WPAPassword = password;
            eap.EAPPhase2 = 4;
            StoreEapSettings(p, eap);
          },
          {password}};
}

// Every length from 1 to 64 in each method that takes it, the fixed-length
// WEP keys in text and hex, and the right credentials of the built-in
// networks, so the connection paths run too.
std::vector<SecretCase> AllCases() {
  std::vector<SecretCase> cases;
  for (size_t length = 1; length <= 64; ++length) {
    const char salt = static_cast<char>(length);
    if (length <= kWepPassphraseMaxChars) {
      cases.push_back(WepPassphrase(MadeSecret(length, salt),
                                    length % 2 != 0 ? WepKeySize::Bits64 : WepKeySize::Bits128));
    }
    if (length <= 32)
      cases.push_back(EapPassword(MadeSecret(length, salt + 1),
                                  length % 2 != 0 ? EapMethod::Peap : EapMethod::Ttls));
    if (length >= 8 && length <= 63)
      cases.push_back(Psk(MadeSecret(length, salt + 2), length % 2 != 0));
  }
  cases.push_back(Psk(HexText(64, 3), true));
  cases.push_back(Psk(HexText(64, 7), false));
  cases.push_back(WepKey("Office-WEP64", MadeSecret(5, 1), true));
  cases.push_back(WepKey("Lab-WEP128", MadeSecret(13, 2), true));
  cases.push_back(WepKey("Office-WEP64", HexText(10, 1), false));
  cases.push_back(WepKey("Lab-WEP128", Lower(HexText(26, 2)), false));
  // The built-in networks' own keys: these connect.
  cases.push_back(WepKey("Office-WEP64", "1A2B3C4D5E", false));
  cases.push_back(WepKey("Lab-WEP128", "0102030405060708090a0b0c0d", false));
  cases.push_back(Psk("correct horse battery", false));
  cases.push_back(Psk("staple-battery-2005", true));
  cases.push_back(EapPassword("wonderland", EapMethod::Peap));
  return cases;
}

// The forms a secret could take in a file: its text, its hex in either case,
// and for hex keys the key bytes.
std::vector<std::string> Forms(const std::string& secret) {
  const ByteSpan bytes(reinterpret_cast<const uint8_t*>(secret.data()), secret.size());
  std::vector<std::string> forms = {secret, UpperHex(bytes), Lower(UpperHex(bytes))};
  const bool hex = secret.size() % 2 == 0 && std::all_of(secret.begin(), secret.end(),
                                                         [](char c) { return IsHexKeyChar(c); });
  if (hex && secret.size() >= 10) {
    const std::vector<uint8_t> key = HexBytes(secret);
    forms.emplace_back(key.begin(), key.end());
  }
  return forms;
}

constexpr size_t kShortestFormInStore = 4;

class SecretsTest : public CardTest {};

TEST_F(SecretsTest, NoSecretOfAnyLengthOrMethodIsWrittenOutsideTheProfileStore) {
  Select();
  const std::vector<SecretCase> cases = AllCases();
  int connected = 0;
  for (const SecretCase& c : cases) {
    Profile profile = Network(c.ssid);
    profile.ProfileName = "P-" + c.ssid;
    c.secure(profile);
    Apply(profile);
    bool up = false;
    for (int step = 0; step < 12 && !up; ++step) {
      RaduruControl_AdvanceTime(250);
      up = MediaConnected() && (profile.bWPAEnabled == 0 || Authenticated());
    }
    connected += up ? 1 : 0;
  }
  EXPECT_EQ(connected, 5);

  const bool keyring = std::getenv("WLAN_TEST_KEYRING") != nullptr;
  if (keyring) {
    // Through the file and back: the copies the file held must not stay in
    // its freed pages or its write-ahead log.
    char reason[128] = {};
    ASSERT_GT(RaduruControl_MoveProfileSecrets(0, reason, sizeof reason), 0) << reason;
    ASSERT_GT(RaduruControl_MoveProfileSecrets(1, reason, sizeof reason), 0) << reason;
  }
  std::string logs;
  std::vector<std::pair<std::string, std::string>> files;  // path, content
  for (const auto& entry : std::filesystem::recursive_directory_iterator(base_.path())) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().string();
    // The profile store keeps the profiles, keys included, as it must, unless
    // a keyring holds the keys (scripts/with-keyring-session.sh runs this
    // test with one too): then not one byte of the files, free or not, holds one.
    if (!keyring && path.find("/registry/") != std::string::npos) continue;
    files.emplace_back(path, ReadFile(path));
    if (path.find("/logs/") != std::string::npos) logs += files.back().second;
  }
  for (const SecretCase& c : cases) {
    for (const std::string& secret : c.secrets) {
      for (const std::string& form : Forms(secret)) {
        for (const auto& [path, content] : files) {
          // The store's pages are binary: a few bytes can match there by chance.
          if (form.size() < kShortestFormInStore && path.find("/registry/") != std::string::npos)
            continue;
          ASSERT_EQ(content.find(form), std::string::npos)
              << "secret " << secret << " of " << c.ssid << " in " << path;
        }
      }
    }
  }
  // The lines that describe the settings name the secrets they leave out,
  // and the log's own words are whole.
  for (const char* words :
       {"Selected adapter ", "Applying profile P-Home-WPA: ProfileName=\"P-Home-WPA\"",
        "PSKKey=********", "WEPPassphrase=********", "WPAPassword=********",
        "Configure supplicant: SSID=\"Corp-8021X\"", "Password=********", "DefaultKeys=********",
        "Authenticated with "})
    EXPECT_THAT(logs, HasSubstr(words));
}

}  // namespace
