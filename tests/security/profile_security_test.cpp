/*
 * Tests how ResetSecurity, StoreWepKeySet, StoreEapSettings and EapSettingsForDialog rewrite the
 * security fields of a Profile. Each test starts from a profile in which every security field
 * holds a non-default value. Any field a function clears, keeps or overwrites therefore shows up
 * in the comparisons. EapSettingsForDialog and StoreEapSettings are also checked as a pair: what
 * the dialog is given, once stored, reads back unchanged.
 */
#include "security/profile_security.h"

#include <gtest/gtest.h>

#include "profiles/profile_defaults.h"

namespace {

// Starts from the defaults so that non-security fields compare equal. It then gives each security
// field a recognisable non-default value. b8021XEnabled stays at its default, so each test decides
// whether 802.1X was on.
Profile WithEverySecurityField() {
  Profile p;
  LoadDefaultProfile(p);
  p.IsUsePrivacy = 1;
  p.AuthenMode = 6;
  p.EncryptionStatus = 6;
  p.DefaultKeys = "abcde";
  p.Keys = {"abcde", "b", "c", "d"};
  p.WEPPassphrase = "phrase";
  p.WEPPassphraseKeyBit = 104;
  p.IsUsePassphrase = 1;
  p.DefaultKeyId = 2;
  p.bWPAEnabled = 1;
  p.PSKKey = "psk";
  p.UserCertificateName = "cert";
  p.CAName = "ca";
  p.DomainName = "domain";
  p.LoginName = "login";
  p.UserName = "user";
  p.WPAPassword = "password";
  p.EAPType = 2;
  p.EAPPhase2 = 3;
  return p;
}

// The expected result of ResetSecurity when 802.1X was off. Privacy, authentication, encryption,
// the WEP keys and the passphrase go back to fixed values, and the WPA, PSK and EAP fields are
// left as they were.
Profile Unsecured(Profile p) {
  p.IsUsePrivacy = 0;
  p.AuthenMode = 0;
  p.EncryptionStatus = 1;
  p.DefaultKeys.clear();
  p.Keys = {};
  p.WEPPassphrase.clear();
  p.WEPPassphraseKeyBit = 40;
  p.IsUsePassphrase = 0;
  p.DefaultKeyId = 0;
  return p;
}

TEST(ResetSecurity, ClearsEapMaterialOnlyWhen8021XWasOn) {
  Profile without8021X = WithEverySecurityField();
  ResetSecurity(without8021X);
  EXPECT_EQ(without8021X, Unsecured(WithEverySecurityField()));

  // With 802.1X on, the reset is expected to give the whole default profile, so the EAP and PSK
  // material goes too. EAPPhase2 is pinned to 0 whatever LoadDefaultProfile gives it.
  Profile with8021X = WithEverySecurityField();
  with8021X.b8021XEnabled = 1;
  ResetSecurity(with8021X);
  Profile want;
  LoadDefaultProfile(want);
  want.EAPPhase2 = 0;
  EXPECT_EQ(with8021X, want);
}

// WEPPassphraseKeyBit becomes 104 only for the 26-character default key. The 13-character key
// still gives 40, and so does a default index outside 0..3, which also stores an empty
// DefaultKeys.
TEST(StoreWepKeySet, WritesTheAcceptedSet) {
  struct Case {
    int32_t defaultKey;
    std::string defaultKeyText;
    std::string defaultKeys;
    uint32_t keyBits;
  };
  const std::string key26 = "0123456789ABCDEF0123456789";
  const Case cases[] = {
      {1, key26, key26, 104},
      {0, "abcde", "abcde", 40},
      {3, "abcdefghijklm", "abcdefghijklm", 40},
      // An index naming no key stores no default key instead of reading past the four.
      {-1, "", "", 40},
      {7, "", "", 40},
  };
  for (const Case& c : cases) {
    WepKeySet set;
    set.DefaultKeyId = c.defaultKey;
    set.Passphrase = "pass";
    set.Keys = {"k1", "k2", "k3", "k4"};
    // The guard keeps the out-of-range cases from writing outside the array, so their keys stay
    // k1..k4.
    if (c.defaultKey >= 0 && c.defaultKey < 4) set.Keys[c.defaultKey] = c.defaultKeyText;
    set.IsAlpha = 1;
    set.IsUsePassphrase = 1;

    // Starting with 802.1X, EAP and PSK all set shows that storing a WEP set switches each of them
    // off and zeroes encryption and authentication.
    Profile p = WithEverySecurityField();
    p.b8021XEnabled = 1;
    StoreWepKeySet(p, set);
    EXPECT_EQ(p.IsUsePrivacy, 1u);
    EXPECT_EQ(p.EAPType, 0u);
    EXPECT_EQ(p.EncryptionStatus, 0u);
    EXPECT_EQ(p.AuthenMode, 0u);
    EXPECT_EQ(p.b8021XEnabled, 0u);
    EXPECT_EQ(p.PSKKey, "");
    EXPECT_EQ(p.Keys, set.Keys);
    EXPECT_EQ(p.WEPPassphrase, "pass");
    // DefaultKeyId is narrowed to uint8_t, so -1 is expected as 255 and 7 as 7.
    EXPECT_EQ(p.DefaultKeyId, static_cast<uint8_t>(c.defaultKey));
    EXPECT_EQ(p.IsAlpha, 1u);
    EXPECT_EQ(p.IsUsePassphrase, 1u);
    EXPECT_EQ(p.DefaultKeys, c.defaultKeys) << c.defaultKey;
    EXPECT_EQ(p.WEPPassphraseKeyBit, c.keyBits) << c.defaultKey;
  }
}

// TLS with wpa2 gives EAPType 3 with AuthenMode and EncryptionStatus 6. TTLS without wpa2 gives
// EAPType 4, AuthenMode 3 and EncryptionStatus 4.
TEST(StoreEapSettings, WritesMethodModesAndOnlyTheDialogsFields) {
  Profile p = WithEverySecurityField();
  p.b8021XEnabled = 1;
  EapSettings tls;
  tls.method = EapMethod::Tls;
  tls.wpa2 = true;
  tls.UserCertificateName = "thumb";
  tls.CAName = "";
  tls.DomainName = "radius";
  tls.LoginName = "me";
  StoreEapSettings(p, tls);
  EXPECT_EQ(p.IsUsePrivacy, 1u);
  EXPECT_EQ(p.b8021XEnabled, 1u);
  EXPECT_EQ(p.bWPAEnabled, 1u);
  EXPECT_EQ(p.EAPType, 3u);
  EXPECT_EQ(p.AuthenMode, 6u);
  EXPECT_EQ(p.EncryptionStatus, 6u);
  EXPECT_EQ(p.UserCertificateName, "thumb");
  EXPECT_EQ(p.DomainName, "radius");
  EXPECT_EQ(p.LoginName, "me");
  // Earlier method's material is gone, and the TLS dialog did not bring it back.
  EXPECT_EQ(p.PSKKey, "");
  // Fields the TLS dialog does not carry are cleared, not kept from the starting profile.
  EXPECT_EQ(p.UserName, "");
  EXPECT_EQ(p.WPAPassword, "");
  EXPECT_EQ(p.Keys[0], "");

  EapSettings ttls;
  ttls.method = EapMethod::Ttls;
  ttls.UserName = "u";
  ttls.WPAPassword = "pw";
  ttls.EAPPhase2 = 2;
  StoreEapSettings(p, ttls);
  EXPECT_EQ(p.EAPType, 4u);
  EXPECT_EQ(p.AuthenMode, 3u);
  EXPECT_EQ(p.EncryptionStatus, 4u);
  EXPECT_EQ(p.EAPPhase2, 2u);
  // Switching to TTLS clears the certificate that TLS stored.
  EXPECT_EQ(p.UserCertificateName, "");
}

TEST(StoreEapSettings, DialogGetsTheFieldsOfItsMethod) {
  Profile p = WithEverySecurityField();  // EAPType 2 (PEAP), AuthenMode 6

  // wpa2 is read from AuthenMode 6. Fields the method does not use come back as empty optionals.
  const EapSettings peap = EapSettingsForDialog(p, EapMethod::Peap);
  EXPECT_TRUE(peap.wpa2);
  EXPECT_EQ(peap.UserName, "user");
  EXPECT_EQ(peap.WPAPassword, "password");
  EXPECT_EQ(peap.CAName, "ca");
  EXPECT_FALSE(peap.UserCertificateName.has_value());
  EXPECT_FALSE(peap.EAPPhase2.has_value());

  // Credentials of another method are not offered.
  const EapSettings leap = EapSettingsForDialog(p, EapMethod::Leap);
  // LEAP gets empty strings for the user name and password, while a field it lacks altogether,
  // such as DomainName, has no value.
  EXPECT_EQ(leap.UserName, "");
  EXPECT_EQ(leap.WPAPassword, "");
  EXPECT_FALSE(leap.DomainName.has_value());

  const EapSettings ttls = EapSettingsForDialog(p, EapMethod::Ttls);
  EXPECT_EQ(ttls.UserName, "user");
  EXPECT_EQ(ttls.EAPPhase2, 3u);

  const EapSettings tls = EapSettingsForDialog(p, EapMethod::Tls);
  EXPECT_EQ(tls.UserCertificateName, "cert");
  EXPECT_FALSE(tls.UserName.has_value());

  // Storing what the dialog was given keeps the method's fields.
  p.b8021XEnabled = 1;
  StoreEapSettings(p, peap);
  // The round trip proves that storing and reading the PEAP settings loses nothing.
  EXPECT_EQ(EapSettingsForDialog(p, EapMethod::Peap), peap);

  p.AuthenMode = 3;
  // Any AuthenMode other than 6, here 3, reads as not WPA2.
  EXPECT_FALSE(EapSettingsForDialog(p, EapMethod::Tls).wpa2);
}

}  // namespace
