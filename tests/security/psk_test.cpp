/*
 * Tests three things: how typed pre-shared key text is validated, how an accepted key replaces
 * earlier security in a profile, and the masked text the field shows. The shown text is eight
 * asterisks, and validation treats exactly that text as "keep the stored key". So a field left
 * untouched does not overwrite the key with asterisks.
 */
#include "security/psk.h"

#include <gtest/gtest.h>

#include "profiles/profile_defaults.h"

namespace {

using Outcome = PreSharedKeyCheck::Outcome;

const char kLengthMessage[] = "Length of Passphrase is incorrect!";
const char kHexMessage[] =
    "Invalid HEX number Format for PSK when length is 64\n ...... Please input number from "
    "'0'-'9', 'A'-'F' or 'a'-'f'.";

TEST(PreSharedKey, Validation) {
  // The two strings differ only in letter case, so an accepted 64-digit key is stored upper-cased.
  const std::string lowerHex64 = std::string(32, 'a') + std::string(32, '9');
  const std::string upperHex64 = std::string(32, 'A') + std::string(32, '9');
  struct Case {
    std::string text;
    Outcome outcome;
    std::string result;  // key to store, or message
  };
  // Lengths 8 to 63 accept any characters. Length 64 must be ASCII hex. Any other length, empty
  // included, gets the length message. Nine asterisks is an ordinary passphrase.
  const Case cases[] = {
      {"********", Outcome::KeepStored, ""},
      {"*********", Outcome::Accept, "*********"},
      {lowerHex64, Outcome::Accept, upperHex64},
      {std::string(63, 'x'), Outcome::Accept, std::string(63, 'x')},
      {"pass word with spaces & stuff", Outcome::Accept, "pass word with spaces & stuff"},
      {"abcdefgh", Outcome::Accept, "abcdefgh"},
      {"abcdefg", Outcome::Reject, kLengthMessage},
      {"", Outcome::Reject, kLengthMessage},
      {std::string(63, 'a') + "g", Outcome::Reject, kHexMessage},
      {std::string(62, 'a') + "\xd9\xa3", Outcome::Reject, kHexMessage},  // a non-ASCII digit
      // Longer than the stored key row: refused instead of being cut short.
      {std::string(65, 'a'), Outcome::Reject, kLengthMessage},
  };
  for (const Case& c : cases) {
    const PreSharedKeyCheck check = ValidatePreSharedKey(c.text);
    EXPECT_EQ(check.outcome, c.outcome) << c.text;
    EXPECT_EQ(check.text, c.result) << c.text;
  }
}

TEST(PreSharedKey, StoreReplacesEarlierSecurity) {
  struct Case {
    bool wpa2;
    uint32_t authenMode;
    uint32_t encryption;
  };
  // WPA gives AuthenMode 4 with EncryptionStatus 4, and WPA2 gives 7 with 6. Both set EAPType 6
  // and clear the WEP keys.
  for (const Case c : {Case{false, 4, 4}, Case{true, 7, 6}}) {
    Profile p;
    LoadDefaultProfile(p);
    p.IsUsePrivacy = 1;
    p.Keys[0] = "abcde";
    p.DefaultKeys = "abcde";
    p.EncryptionStatus = 0;
    StorePreSharedKey(p, "my passphrase", c.wpa2);
    EXPECT_EQ(p.b8021XEnabled, 1u);
    EXPECT_EQ(p.IsUsePrivacy, 1u);
    EXPECT_EQ(p.bWPAEnabled, 1u);
    EXPECT_EQ(p.PSKKey, "my passphrase");
    EXPECT_EQ(p.EAPType, 6u);
    EXPECT_EQ(p.AuthenMode, c.authenMode);
    EXPECT_EQ(p.EncryptionStatus, c.encryption);
    EXPECT_EQ(p.Keys[0], "");
    EXPECT_EQ(p.DefaultKeys, "");
    EXPECT_EQ(UsesWpa2Psk(p), c.wpa2);
  }
}

TEST(PreSharedKey, ShownText) {
  // Any non-empty key, short or 64 digits, shows as the same eight asterisks that validation reads
  // as "keep stored". An empty key shows nothing.
  EXPECT_EQ(PreSharedKeyShownText("abcdefgh"), "********");
  EXPECT_EQ(PreSharedKeyShownText(std::string(64, 'A')), "********");
  EXPECT_EQ(PreSharedKeyShownText(""), "");
}

}  // namespace
