#include "security/key_entry_filter.h"

#include <gtest/gtest.h>

namespace {

constexpr bool kFocus = true;
constexpr bool kNoFocus = false;
constexpr bool kEnabled = true;

struct Expect {
  const char* accepted;
  bool rewrite;
  bool beep;
  bool unmasked;
};

void Check(const KeyEntryReaction& r, const Expect& e, const char* step) {
  EXPECT_EQ(r.accepted, e.accepted) << step;
  EXPECT_EQ(r.rewrite, e.rewrite) << step;
  EXPECT_EQ(r.beep, e.beep) << step;
  EXPECT_EQ(r.unmasked, e.unmasked) << step;
}

TEST(KeyEntryFilter, HexKeyField) {
  KeyEntryFilter f(KeyEntryKind::KeyEdit);
  f.SetAllowAny(false);
  // The program's text is recorded (cut at the first non-hex) but not rewritten.
  Check(f.OnTextChanged("12zz34", kNoFocus, kEnabled), {"12", false, false, false}, "program");
  // Typing: rewritten every time, beeps only when something was cut.
  Check(f.OnTextChanged("12a", kFocus, kEnabled), {"12a", true, false, false}, "hex typed");
  Check(f.OnTextChanged("12ag", kFocus, kEnabled), {"12a", true, true, false}, "non-hex typed");
  Check(f.OnTextChanged("x12a", kFocus, kEnabled), {"", true, true, false}, "non-hex first");
  EXPECT_EQ(f.accepted(), "");
}

TEST(KeyEntryFilter, AsciiKeyFieldTakesAnything) {
  KeyEntryFilter f(KeyEntryKind::KeyEdit);
  f.SetAllowAny(true);
  Check(f.OnTextChanged("a b\tc\xe9", kFocus, kEnabled), {"a b\tc\xe9", false, false, false},
        "typed");
  // Turning to hex forgets the accepted text.
  f.SetAllowAny(false);
  EXPECT_EQ(f.accepted(), "");
}

TEST(KeyEntryFilter, MaskedKeyFieldUnmasksWhenTypedOver) {
  struct Case {
    const char* name;
    bool allowAny;
    const char* typed;
    Expect expect;
  };
  const Case cases[] = {
      // Everything selected and replaced: shorter than the hidden key.
      {"ascii replace", true, "x", {"x", true, false, true}},
      // Hex beeps on this path even when nothing was cut.
      {"hex replace", false, "a", {"a", true, true, true}},
      {"hex replace cut", false, "g", {"", true, true, true}},
      // As long as the hidden key: still a replacement, not growth.
      {"ascii same length", true, "abcdefghij", {"abcdefghij", true, false, true}},
      {"hex same length", false, "abcdef0123", {"abcdef0123", true, true, true}},
      // Grew while masked: unmasked, then handled as ordinary typing.
      {"ascii grew", true, "0123456789x", {"0123456789x", false, false, true}},
      {"hex grew", false, "0123456789a", {"0123456789a", true, false, true}},
      {"hex grew cut", false, "0123456789z", {"0123456789", true, true, true}},
  };
  for (const Case& c : cases) {
    KeyEntryFilter f(KeyEntryKind::KeyEdit);
    f.SetAllowAny(c.allowAny);
    f.Mask();
    // The dialog fills in the stored key while the field has no focus.
    f.OnTextChanged("0123456789", kNoFocus, kEnabled);
    EXPECT_TRUE(f.masked()) << c.name;
    Check(f.OnTextChanged(c.typed, kFocus, kEnabled), c.expect, c.name);
    EXPECT_FALSE(f.masked()) << c.name;
  }
}

TEST(KeyEntryFilter, DisabledOrUnfocusedChangesKeepTheMask) {
  KeyEntryFilter f(KeyEntryKind::KeyEdit);
  f.SetAllowAny(false);
  f.Mask();
  Check(f.OnTextChanged("ABCDEF0123", kFocus, !kEnabled), {"ABCDEF0123", false, false, false},
        "disabled");
  Check(f.OnTextChanged("0123", kNoFocus, kEnabled), {"0123", false, false, false}, "program");
  EXPECT_TRUE(f.masked());
  f.Unmask();  // e.g. keys generated from a passphrase the user typed
  EXPECT_FALSE(f.masked());
}

TEST(KeyEntryFilter, OwnRewriteIsIgnored) {
  KeyEntryFilter f(KeyEntryKind::KeyEdit);
  f.SetAllowAny(false);
  const KeyEntryReaction r = f.OnTextChanged("12g", kFocus, kEnabled);
  ASSERT_TRUE(r.rewrite);
  f.BeginRewrite();
  Check(f.OnTextChanged("zz", kFocus, kEnabled), {"12", false, false, false}, "during rewrite");
  f.EndRewrite();
  EXPECT_EQ(f.accepted(), "12");
}

TEST(KeyEntryFilter, SelectAllOnlyWhileMasked) {
  KeyEntryFilter f(KeyEntryKind::KeyEdit);
  EXPECT_FALSE(f.SelectAllOnFocus());
  f.Mask();
  EXPECT_TRUE(f.SelectAllOnFocus());
  EXPECT_TRUE(f.SelectAllOnClick());
  for (EditKey key :
       {EditKey::Home, EditKey::End, EditKey::Left, EditKey::Right, EditKey::Up, EditKey::Down}) {
    EXPECT_TRUE(f.SelectAllOnKey(key));
  }
  EXPECT_FALSE(f.SelectAllOnKey(EditKey::Other));
  f.SetAllowAny(true);
  f.OnTextChanged("typed", kFocus, kEnabled);
  EXPECT_FALSE(f.SelectAllOnClick());
  EXPECT_FALSE(f.SelectAllOnKey(EditKey::Home));
}

TEST(KeyEntryFilter, SecretFieldStaysMasked) {
  KeyEntryFilter f(KeyEntryKind::SecretEdit);
  EXPECT_TRUE(f.masked());
  f.SetAllowAny(true);
  Check(f.OnTextChanged("any text at all", kFocus, kEnabled),
        {"any text at all", false, false, false}, "allow any");
  f.Unmask();
  EXPECT_TRUE(f.masked());
  EXPECT_FALSE(f.SelectAllOnFocus());

  f.SetAllowAny(false);
  // Unlike a key field it is rewritten only when something was cut.
  Check(f.OnTextChanged("abc", kFocus, kEnabled), {"abc", false, false, false}, "hex ok");
  Check(f.OnTextChanged("abcx", kFocus, kEnabled), {"abc", true, true, false}, "hex cut");
  Check(f.OnTextChanged("abcx", kNoFocus, kEnabled), {"abc", false, false, false}, "program cut");
}

TEST(KeyEntryFilter, HexPrefixIsAsciiOnly) {
  struct Case {
    const char* text;
    const char* prefix;
  };
  const Case cases[] = {
      {"0123456789abcdefABCDEF", "0123456789abcdefABCDEF"},
      {"", ""},
      {"G", ""},
      {"12\xd9\xa3", "12"},      // an Arabic-Indic digit
      {"ab\xef\xbc\x91", "ab"},  // a full-width digit
      {"9 9", "9"},
  };
  for (const Case& c : cases) EXPECT_EQ(HexPrefix(c.text), c.prefix) << c.text;
}

}  // namespace
