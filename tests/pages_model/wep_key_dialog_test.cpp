// The WEP key dialog's rules: format and sizes on opening, what a format or
// bit size change does to the fields, keys generated from a passphrase, and
// the format remembered for the run.
#include "pages/model/wep_key_dialog.h"

#include <gtest/gtest.h>

namespace {

using Keys = std::array<std::string, 4>;
constexpr auto k64 = WepKeySize::Bits64;
constexpr auto k128 = WepKeySize::Bits128;

// Builds a key set as a stored profile gives it: alpha 1 marks ASCII keys, and defaultKey is a
// zero-based key index.
WepKeySet Set(Keys keys, uint32_t alpha, int defaultKey = 0) {
  WepKeySet set;
  set.Keys = std::move(keys);
  set.IsAlpha = alpha;
  set.DefaultKeyId = defaultKey;
  return set;
}

// The keys come from RegeneratePassphraseKeys, so the dialog opens on keys that match the
// passphrase; 104 picks the 128-bit size and any other value 64.
WepKeySet PassphraseSet(const std::string& passphrase, int bits) {
  WepKeySet set;
  set.Passphrase = passphrase;
  set.IsUsePassphrase = 1;
  RegeneratePassphraseKeys(passphrase, bits == 104 ? k128 : k64, set.Keys);
  return set;
}

// Format and sizes are read from the keys: 5 characters open as a 64-bit ASCII key and 13 as
// 128-bit, so key 1's limit is 13; a 26-digit key read as hex gives 26. Each opening also records
// its format in the shared memory.
TEST(WepKeyDialog, OpeningInfersFormatAndSizes) {
  WepFormatMemory memory;
  WepKeyDialogModel ascii(Set({"abcde", "0123456789abc", "", ""}, 1), memory);
  EXPECT_EQ(ascii.format(), WepKeyFormat::Ascii);
  EXPECT_EQ(ascii.keySizes(), (WepKeySizes{k64, k128, k64, k64}));
  EXPECT_EQ(ascii.KeySizeLabels(), WepKeyFormat::Ascii);
  EXPECT_EQ(ascii.KeyLimit(1), 13u);
  EXPECT_TRUE(ascii.KeysEnabled());
  EXPECT_EQ(memory.last, WepKeyFormat::Ascii);

  // IsAlpha 0 opens these keys as Hex, and the third argument makes key 1 the chosen index.
  WepKeyDialogModel hex(Set({"", "0123456789abcdef0123456789", "", ""}, 0, 1), memory);
  EXPECT_EQ(hex.format(), WepKeyFormat::Hex);
  EXPECT_EQ(hex.keyIndex(), 1);
  EXPECT_EQ(hex.KeyLimit(1), 26u);
  EXPECT_FALSE(hex.KeysAllowAny());

  // Without keys a profile opens in ASCII.
  WepKeyDialogModel empty(WepKeySet{}, memory);
  EXPECT_EQ(empty.format(), WepKeyFormat::Ascii);

  // A passphrase set opens with every size at the bit size and hex labels, with the key fields
  // locked; KeyLimit(0) gives 128 in this format, not a key length.
  WepKeyDialogModel phrase(PassphraseSet("secret", 104), memory);
  EXPECT_EQ(phrase.format(), WepKeyFormat::Passphrase);
  EXPECT_EQ(phrase.bitSize(), k128);
  EXPECT_EQ(phrase.keySizes(), (WepKeySizes{k128, k128, k128, k128}));
  EXPECT_EQ(phrase.KeySizeLabels(), WepKeyFormat::Hex);
  EXPECT_EQ(phrase.KeyLimit(0), 128u);
  EXPECT_TRUE(phrase.PassphraseEnabled());
  EXPECT_FALSE(phrase.KeysEnabled());
  EXPECT_EQ(memory.last, WepKeyFormat::Passphrase);
}

// Choosing a different format empties all four keys and records the new format, but the size
// selectors stay, so key 1's limit moves from 13 ASCII characters to 26 hex digits.
TEST(WepKeyDialog, PickingAnotherFormatClearsPassphraseAndKeys) {
  WepFormatMemory memory;
  WepKeyDialogModel dialog(Set({"abcde", "fghij", "", ""}, 1), memory);
  // The same format again clears nothing.
  dialog.ChooseFormat(WepKeyFormat::Ascii);
  EXPECT_EQ(dialog.keys()[0], "abcde");
  dialog.ChooseKeySize(1, k128);
  dialog.ChooseFormat(WepKeyFormat::Hex);
  EXPECT_EQ(dialog.keys(), Keys{});
  EXPECT_EQ(memory.last, WepKeyFormat::Hex);
  // ASCII to HEX keeps each size selector's position.
  EXPECT_EQ(dialog.keySizes(), (WepKeySizes{k64, k128, k64, k64}));
  EXPECT_EQ(dialog.KeyLimit(1), 26u);
  EXPECT_EQ(dialog.KeySizeLabels(), WepKeyFormat::Hex);
}

// Entering passphrase format leaves the sizes and labels the user chose;
// a bit size resets them to its own size under the hex labels.
TEST(WepKeyDialog, PassphraseFormatKeepsTheKeySizesUntilABitSizeIsChosen) {
  WepFormatMemory memory;
  WepKeyDialogModel dialog(Set({"abcde", "", "", ""}, 1), memory);
  dialog.ChooseKeySize(1, k128);
  dialog.ChooseFormat(WepKeyFormat::Passphrase);
  EXPECT_EQ(dialog.keySizes(), (WepKeySizes{k64, k128, k64, k64}));
  EXPECT_EQ(dialog.KeySizeLabels(), WepKeyFormat::Ascii);
  dialog.ChangePassphrase("secret");
  EXPECT_EQ(dialog.keySizes(), (WepKeySizes{k64, k128, k64, k64}));
  dialog.ChooseBitSize(k64);
  EXPECT_EQ(dialog.keySizes(), (WepKeySizes{k64, k64, k64, k64}));
  EXPECT_EQ(dialog.KeySizeLabels(), WepKeyFormat::Hex);
  // Leaving passphrase format brings back the labels of the format chosen.
  dialog.ChooseFormat(WepKeyFormat::Ascii);
  EXPECT_EQ(dialog.KeySizeLabels(), WepKeyFormat::Ascii);
}

// At 64 bits one generated 40-digit string is cut into four 10-digit keys, one per slot; at 128
// bits every slot gets the whole 104-bit string.
TEST(WepKeyDialog, PassphraseAndBitSizeRegenerateTheKeys) {
  WepFormatMemory memory;
  WepKeyDialogModel dialog(Set({"abcde", "", "", ""}, 1), memory);
  dialog.ChooseFormat(WepKeyFormat::Passphrase);
  EXPECT_TRUE(dialog.ChangePassphrase("secret"));
  const std::string forty = GeneratePassphraseKeys("secret", 40);
  EXPECT_EQ(dialog.keys(), (Keys{forty.substr(0, 10), forty.substr(10, 10), forty.substr(20, 10),
                                 forty.substr(30, 10)}));

  // Key 2's own size change is overridden, since ChooseBitSize sets all four sizes.
  dialog.ChooseKeySize(2, k128);
  dialog.ChooseBitSize(k128);
  const std::string key = GeneratePassphraseKeys("secret", 104);
  EXPECT_EQ(dialog.keys(), (Keys{key, key, key, key}));
  EXPECT_EQ(dialog.keySizes(), (WepKeySizes{k128, k128, k128, k128}));

  // With 128 bits an empty passphrase empties the keys; with 64 it leaves them.
  EXPECT_TRUE(dialog.ChangePassphrase(""));
  EXPECT_EQ(dialog.keys(), Keys{});
  dialog.ChangePassphrase("other");
  dialog.ChooseBitSize(k64);
  const Keys before = dialog.keys();
  // ChangePassphrase reports whether the keys changed: it returned true on each change above, and
  // false here, where the keys stay as they were.
  EXPECT_FALSE(dialog.ChangePassphrase(""));
  EXPECT_EQ(dialog.keys(), before);
}

// Accept names the first fault as a message. In hex format it checks the default key: index 2 is
// reported as Key3, and filling key 0 does not help. Once that key is filled, it is accepted with
// DefaultKeyId 2 and IsAlpha 0.
TEST(WepKeyDialog, AcceptanceByFormat) {
  WepFormatMemory memory;
  WepKeyDialogModel phrase(WepKeySet{}, memory);
  phrase.ChooseFormat(WepKeyFormat::Passphrase);
  EXPECT_EQ(phrase.Accept().message, "Length of Passphrase is incorrect!");
  phrase.ChangePassphrase("secret");
  ASSERT_TRUE(phrase.Accept().accepted);
  EXPECT_EQ(phrase.keySet().IsUsePassphrase, 1u);
  EXPECT_EQ(phrase.keySet().IsAlpha, 0u);

  WepKeyDialogModel hex(WepKeySet{}, memory);
  hex.ChooseFormat(WepKeyFormat::Hex);
  hex.ChooseKeyIndex(2);
  hex.ChangeKey(0, "0123456789");
  EXPECT_EQ(hex.Accept().message, "\nLength of WEP Key3 is incorrect.");
  hex.ChangeKey(2, "abcdef0123");
  ASSERT_TRUE(hex.Accept().accepted);
  EXPECT_EQ(hex.keySet().IsAlpha, 0u);
  EXPECT_EQ(hex.keySet().DefaultKeyId, 2);
}

}  // namespace
