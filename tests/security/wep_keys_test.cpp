/*
 * Checks WEP passphrase key generation against fixed known answers. It also checks it against
 * independent computations written here: Lcg40 for 64-bit keys, and MD5 of a 64-byte buffer for
 * 128-bit keys. It then covers the labels and length limits of the key formats, inference of size
 * and format from stored keys, and validation messages. Last come the flags AcceptWepKeySet
 * writes, and the rule that a rejected set is left untouched.
 */
#include "security/wep_keys.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <string>

namespace {

// Writes two upper-case hex digits per byte. The 3-byte buffer holds the two digits and snprintf's
// terminator.
std::string Hex(const uint8_t* bytes, size_t count) {
  std::string text;
  char digits[3];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    text += digits;
  }
  return text;
}

// The 64-bit passphrase method written out from its description.
std::string Lcg40(const std::string& passphrase) {
  // XORs each passphrase byte into one of four bytes by position mod 4. For example, in "secret"
  // the fifth byte 'e' folds into byte 0 and 't' into byte 1.
  uint8_t seedBytes[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < passphrase.size(); ++i) seedBytes[i % 4] ^= uint8_t(passphrase[i]);
  // The bytes are put together little-endian. The top byte is widened to 64 bits first, so
  // shifting a value of 0x80 or more by 24 does not overflow int.
  uint64_t seed =
      seedBytes[0] | (seedBytes[1] << 8) | (seedBytes[2] << 16) | (uint64_t{seedBytes[3]} << 24);
  uint8_t out[20];
  for (uint8_t& byte : out) {
    // Each step keeps the seed below 2^32 and emits bits 16..23 as one byte. 20 bytes make 40 hex
    // digits, which are four 10-digit keys.
    seed = (seed * 214013 + 2531011) % (uint64_t{1} << 32);
    byte = uint8_t((seed >> 16) & 255);
  }
  return Hex(out, sizeof out);
}

// Hashes the full 64-byte buffer and keeps the first 13 of the 16 digest bytes, giving the
// 26-digit 128-bit key. EVP_Q_digest returns 1 on success.
std::string Md5Of64(const uint8_t (&buffer)[64]) {
  unsigned char digest[16];
  size_t length = 0;
  EXPECT_EQ(EVP_Q_digest(nullptr, "MD5", nullptr, buffer, 64, digest, &length), 1);
  return Hex(digest, 13);
}

// 63 characters is the longest passphrase the labels allow. Filling 64 bytes with it repeats only
// its first byte.
const std::string k63 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";

TEST(PassphraseKeys, KnownAnswers) {
  struct Case {
    std::string passphrase;
    const char* keys40;
    const char* key104;
  };
  // 64-bit answers are 40 digits, four keys run together. 128-bit answers are one 26-digit key.
  const Case cases[] = {
      {"a", "63CACE42D9F201F42A09D275059AF9B4721C60FD", "014842D480B571495A4A036379"},
      {"secret", "C9B721ED662C184CB2498CB41B0B3E279ED7E783", "1CF58820903C808D6C0242CEA0"},
      {k63, "3CDCFEC55C7E5744845EF3F41FC54D7C0DADC4C7", "C9AC2D8023FABD12FB514690AB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GeneratePassphraseKeys(c.passphrase, 40), c.keys40) << c.passphrase;
    EXPECT_EQ(GeneratePassphraseKeys(c.passphrase, 104), c.key104) << c.passphrase;
    EXPECT_EQ(Lcg40(c.passphrase), c.keys40) << c.passphrase;
  }
}

TEST(PassphraseKeys, MatchIndependentComputation) {
  // Includes bytes above 0x7F, so the char-to-byte conversion in the seed fold is exercised.
  for (const std::string& passphrase : {std::string("a"), std::string("Z"), std::string("WEP key"),
                                        std::string("\xff\x80 bytes"), k63}) {
    EXPECT_EQ(GeneratePassphraseKeys(passphrase, 40), Lcg40(passphrase)) << passphrase;
  }

  // One character fills the whole buffer.
  uint8_t single[64];
  // The 128-bit buffer repeats the passphrase until 64 bytes are filled, so "a" becomes 64 copies
  // of 'a'.
  for (uint8_t& byte : single) byte = 'a';
  EXPECT_EQ(GeneratePassphraseKeys("a", 104), Md5Of64(single));

  // 63 characters: the passphrase, then its first byte again.
  uint8_t buffer[64];
  for (size_t i = 0; i < 63; ++i) buffer[i] = uint8_t(k63[i]);
  buffer[63] = uint8_t(k63[0]);
  EXPECT_EQ(GeneratePassphraseKeys(k63, 104), Md5Of64(buffer));
}

TEST(PassphraseKeys, NothingForEmptyPassphraseOrOtherSizes) {
  EXPECT_EQ(GeneratePassphraseKeys("", 40), "");
  EXPECT_EQ(GeneratePassphraseKeys("", 104), "");
  // Only 40 and 104 bits generate anything. Other sizes, including 0, 128 and negative values,
  // give an empty string.
  for (int bits : {0, 64, 128, 41, -40}) EXPECT_EQ(GeneratePassphraseKeys("secret", bits), "");
}

TEST(PassphraseKeys, Regeneration) {
  std::array<std::string, 4> keys = {"k1", "k2", "k3", "k4"};
  // Bits64 cuts the 40-digit string into four 10-digit keys in order. Bits128 puts the same
  // 26-digit key into all four.
  RegeneratePassphraseKeys("secret", WepKeySize::Bits64, keys);
  EXPECT_EQ(keys,
            (std::array<std::string, 4>{"C93CA31ECA", "DC1124096F", "AF8C5062BF", "DD15219276"}));

  RegeneratePassphraseKeys("secret", WepKeySize::Bits128, keys);
  for (const std::string& key : keys) EXPECT_EQ(key, "1CF58820903C808D6C0242CEA0");

  // 64 bits with nothing to generate from leaves the keys; 128 bits empties them.
  RegeneratePassphraseKeys("", WepKeySize::Bits64, keys);
  EXPECT_EQ(keys[3], "1CF58820903C808D6C0242CEA0");
  RegeneratePassphraseKeys("", WepKeySize::Bits128, keys);
  EXPECT_EQ(keys, (std::array<std::string, 4>{}));
}

TEST(WepKeyFormats, LabelsAndLimits) {
  struct Case {
    WepKeyFormat format;
    WepKeySize size;
    const char* label;
    size_t limit;
  };
  // The passphrase field allows 128 characters at both sizes, though its label says 1~63.
  const Case cases[] = {
      {WepKeyFormat::Ascii, WepKeySize::Bits64, "64 bits( 5 CHARs )", 5},
      {WepKeyFormat::Ascii, WepKeySize::Bits128, "128 bits( 13 CHARs )", 13},
      {WepKeyFormat::Hex, WepKeySize::Bits64, "64 bits( 10 digits )", 10},
      {WepKeyFormat::Hex, WepKeySize::Bits128, "128 bits( 26 digits )", 26},
      {WepKeyFormat::Passphrase, WepKeySize::Bits64, "64 bits(1~63 CHARs)", 128},
      {WepKeyFormat::Passphrase, WepKeySize::Bits128, "128 bits(1~63 CHARs)", 128},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WepKeySizeLabel(c.format, c.size), c.label);
    EXPECT_EQ(KeyFieldLimit(c.format, c.size), c.limit) << c.label;
  }
  EXPECT_EQ(WepKeyFormatLabel(WepKeyFormat::Ascii), "ASCII Mode (all keyboard characters)");
  EXPECT_EQ(WepKeyFormatLabel(WepKeyFormat::Hex), "HEX Mode (0-9, A-F, a-f)");
  EXPECT_EQ(WepKeyFormatLabel(WepKeyFormat::Passphrase), "Passphrase");
}

TEST(WepKeyFormats, InferredFromStoredKeys) {
  // Only lengths 13 and 26 mean 128 bits. Every other length, empty and 27 included, falls back to
  // 64.
  for (size_t length : {13u, 26u})
    EXPECT_EQ(InferKeySize(std::string(length, 'a')), WepKeySize::Bits128);
  for (size_t length : {0u, 5u, 10u, 27u})
    EXPECT_EQ(InferKeySize(std::string(length, 'a')), WepKeySize::Bits64);
  // A passphrase set's size is read from the 26 or 13 characters of its stored keys.
  EXPECT_EQ(InferPassphraseKeySize(std::string(26, 'A')), WepKeySize::Bits128);
  EXPECT_EQ(InferPassphraseKeySize(std::string(13, 'A')), WepKeySize::Bits64);

  WepKeySet set;
  // Passphrase wins over IsAlpha, and IsAlpha wins over a hex-looking default key. With no flags
  // and no default key, the result is Ascii.
  EXPECT_EQ(InferKeyFormat(set), WepKeyFormat::Ascii);  // no keys at all
  set.DefaultKeyId = 1;
  set.Keys[1] = "0123456789";
  EXPECT_EQ(InferKeyFormat(set), WepKeyFormat::Hex);
  set.IsAlpha = 1;
  EXPECT_EQ(InferKeyFormat(set), WepKeyFormat::Ascii);
  set.IsUsePassphrase = 1;
  EXPECT_EQ(InferKeyFormat(set), WepKeyFormat::Passphrase);
  set = WepKeySet{};
  set.DefaultKeyId = 9;  // names no key
  set.Keys[0] = "0123456789";
  // A default index outside 0..3 gives Ascii even when a key looks like hex.
  EXPECT_EQ(InferKeyFormat(set), WepKeyFormat::Ascii);
  set.DefaultKeyId = 4;  // one past the four keys
  set.Keys[3] = "0123456789";
  EXPECT_EQ(InferKeyFormat(set), WepKeyFormat::Ascii);
}

TEST(WepKeyValidation, Messages) {
  using S = WepKeySize;
  constexpr WepKeySizes all64 = {S::Bits64, S::Bits64, S::Bits64, S::Bits64};
  constexpr WepKeySizes all128 = {S::Bits128, S::Bits128, S::Bits128, S::Bits128};
  struct Case {
    const char* name;
    WepKeyFormat format;
    WepKeySizes sizes;
    int32_t defaultKey;
    std::array<std::string, 4> keys;
    const char* message;  // empty: accepted
  };
  // Keys are checked from Key1 to Key4 against their own sizes, and the first fault is reported.
  // An empty key passes unless it is the default. A non-default key that is not empty must have
  // the right length. Messages count keys from 1.
  const Case cases[] = {
      {"ascii 5 at 64", WepKeyFormat::Ascii, all64, 0, {"abcde"}, ""},
      {"ascii 13 at 128", WepKeyFormat::Ascii, all128, 0, {"abcdefghijklm"}, ""},
      {"ascii 13 at 64",
       WepKeyFormat::Ascii,
       all64,
       0,
       {"abcdefghijklm"},
       "\nLength of WEP Key1 is incorrect."},
      {"ascii 5 at 128",
       WepKeyFormat::Ascii,
       all128,
       0,
       {"abcde"},
       "\nLength of WEP Key1 is incorrect."},
      {"hex 10 and 26",
       WepKeyFormat::Hex,
       {S::Bits64, S::Bits128, S::Bits64, S::Bits64},
       1,
       {"0123456789", "0123456789abcdef0123456789"},
       ""},
      {"hex key typed as ascii length",
       WepKeyFormat::Hex,
       all64,
       0,
       {"abcde"},
       "\nLength of WEP Key1 is incorrect."},
      {"empty default key",
       WepKeyFormat::Ascii,
       all64,
       2,
       {"abcde", "", "", ""},
       "\nLength of WEP Key3 is incorrect."},
      {"wrong non-default key",
       WepKeyFormat::Ascii,
       all64,
       0,
       {"abcde", "abc", "", ""},
       "\nLength of WEP Key2 is incorrect."},
      {"first fault wins",
       WepKeyFormat::Ascii,
       all64,
       3,
       {"abcdef", "", "ab", ""},
       "\nLength of WEP Key1 is incorrect."},
      {"mixed sizes per key",
       WepKeyFormat::Ascii,
       {S::Bits128, S::Bits64, S::Bits64, S::Bits64},
       3,
       {"abcdefghijklm", "", "", "12345"},
       ""},
      {"empty passphrase",
       WepKeyFormat::Passphrase,
       all64,
       0,
       {},
       "Length of Passphrase is incorrect!"},
  };
  for (const Case& c : cases) {
    WepKeySet set;
    set.DefaultKeyId = c.defaultKey;
    set.Keys = c.keys;
    const WepKeyCheck check = ValidateWepKeySet(set, c.format, c.sizes);
    EXPECT_EQ(check.accepted, std::string(c.message).empty()) << c.name;
    EXPECT_EQ(check.message, c.message) << c.name;
  }

  // An index that names no key is refused, the largest one included.
  for (const int32_t outside : {-1, 4, INT32_MAX}) {
    WepKeySet noDefault;
    noDefault.DefaultKeyId = outside;
    noDefault.Keys = {"abcde", "abcde", "abcde", "abcde"};
    const WepKeyCheck check = ValidateWepKeySet(noDefault, WepKeyFormat::Ascii, all64);
    EXPECT_FALSE(check.accepted) << outside;
    EXPECT_EQ(check.message,
              "\nLength of WEP Key" + std::to_string(int64_t{outside} + 1) + " is incorrect.");
  }
}

TEST(WepKeyValidation, AcceptanceSetsFlags) {
  constexpr WepKeySizes all64 = {};
  WepKeySet passphraseSet;
  passphraseSet.Passphrase = "x";
  passphraseSet.IsAlpha = 1;
  passphraseSet.Keys = {"A1", "A2", "A3", "A4"};  // whatever the fields hold is kept
  // Accepting a passphrase set sets IsUsePassphrase and clears IsAlpha, and the keys and
  // passphrase are kept as typed.
  ASSERT_TRUE(AcceptWepKeySet(passphraseSet, WepKeyFormat::Passphrase, all64).accepted);
  EXPECT_EQ(passphraseSet.IsUsePassphrase, 1u);
  EXPECT_EQ(passphraseSet.IsAlpha, 0u);
  EXPECT_EQ(passphraseSet.Passphrase, "x");
  EXPECT_EQ(passphraseSet.Keys[3], "A4");

  WepKeySet hexSet;
  hexSet.Passphrase = "left over";
  hexSet.IsUsePassphrase = 1;
  hexSet.Keys[0] = "abcdef0123";  // lower case stays lower case
  // Hex acceptance clears the passphrase and its flag and does not change the case of the keys.
  ASSERT_TRUE(AcceptWepKeySet(hexSet, WepKeyFormat::Hex, all64).accepted);
  EXPECT_EQ(hexSet.IsUsePassphrase, 0u);
  EXPECT_EQ(hexSet.Passphrase, "");
  EXPECT_EQ(hexSet.IsAlpha, 0u);
  EXPECT_EQ(hexSet.Keys[0], "abcdef0123");

  WepKeySet asciiSet;
  asciiSet.Keys[0] = "abcde";
  ASSERT_TRUE(AcceptWepKeySet(asciiSet, WepKeyFormat::Ascii, all64).accepted);
  EXPECT_EQ(asciiSet.IsAlpha, 1u);

  WepKeySet rejected;
  rejected.Passphrase = "kept";
  rejected.Keys[0] = "abc";
  const WepKeySet before = rejected;
  // A rejected set compares equal to its copy from before, so no flag or field was touched.
  EXPECT_FALSE(AcceptWepKeySet(rejected, WepKeyFormat::Ascii, all64).accepted);
  EXPECT_EQ(rejected, before);
}

}  // namespace
