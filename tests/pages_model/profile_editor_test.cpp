// The profile editor's rules: the profile applied last, the General page's
// type and SSID, the Security page's methods and checks, the WPA_PSK dialog.
#include "pages/model/profile_editor.h"

#include <gtest/gtest.h>

#include "pages/model/general_page.h"
#include "pages/model/pre_shared_key_dialog.h"
#include "pages/model/security_page.h"
#include "profiles/profile_defaults.h"
#include "security/psk.h"

namespace {

// NetworkType 1 is infrastructure; 0, used elsewhere here, is ad hoc. The SSID is set equal to the
// name.
Profile Infrastructure(const std::string& name) {
  Profile profile;
  LoadDefaultProfile(profile);
  profile.ProfileName = name;
  profile.SSID = name;
  profile.NetworkType = 1;
  return profile;
}

// Stores "abcde" as the first key, marked as alphanumeric text, through the same store the
// Security page uses.
Profile WithWepKey(Profile profile) {
  WepKeySet set;
  set.Keys[0] = "abcde";
  set.IsAlpha = 1;
  StoreWepKeySet(profile, set);
  return profile;
}

struct FixedFieldsCase {
  const char* name;
  bool isNew;
  std::optional<std::string> lastApplied;
  uint32_t networkType;
  bool current;
  bool nameEnabled;
  bool typeEnabled;
};
void PrintTo(const FixedFieldsCase& c, std::ostream* out) { *out << c.name; }

class FixedFields : public testing::TestWithParam<FixedFieldsCase> {};

// Only the editor decides whether the profile counts as current. The General page is then built
// from that answer, so the two checks stay consistent.
TEST_P(FixedFields, OfTheProfileAppliedLastAndOfAdHocProfiles) {
  const FixedFieldsCase& c = GetParam();
  Profile profile = Infrastructure("Home");
  profile.NetworkType = c.networkType;
  ProfileEditorModel editor(profile, c.isNew, c.lastApplied);
  EXPECT_EQ(editor.current(), c.current);
  EXPECT_EQ(editor.NameEditEnabled(), c.nameEnabled);
  GeneralPageModel general(editor.profile(), editor.isNew(), editor.current());
  EXPECT_EQ(general.TypeListEnabled(), c.typeEnabled);
}

// By these rows, the name edit is off when modifying the profile applied last and for any ad hoc
// profile. The type list is off only for a modified profile that is applied last or ad hoc, and a
// new profile always has it on. A new profile whose name matches the one applied last still counts
// as current.
INSTANTIATE_TEST_SUITE_P(
    ProfileEditor, FixedFields,
    testing::Values(FixedFieldsCase{"ModifyOther", false, "Office", 1, false, true, true},
                    FixedFieldsCase{"ModifyLastApplied", false, "Home", 1, true, false, false},
                    FixedFieldsCase{"NewWithLastAppliedName", true, "Home", 1, true, true, true},
                    FixedFieldsCase{"ModifyAdHoc", false, "Office", 0, false, false, false},
                    FixedFieldsCase{"NewAdHoc", true, std::nullopt, 0, false, false, true},
                    FixedFieldsCase{"NoLastApplied", false, std::nullopt, 1, false, true, true}),
    [](const auto& info) { return info.param.name; });

// TakeName returns an error text or nullopt. Only on success does it write the name into the
// editor's profile.
TEST(ProfileEditor, NameChecksOnOk) {
  const std::optional<std::string> home = "Home";
  ProfileEditorModel modify(Infrastructure("Office"), false, home);
  // An empty name is refused before any duplicate check.
  EXPECT_EQ(modify.TakeName("", home), "Invalid Profile Name");
  EXPECT_EQ(modify.TakeName("Home", home), "Duplicated Profile.");
  EXPECT_EQ(modify.TakeName("Work", home), std::nullopt);
  EXPECT_EQ(modify.profile().ProfileName, "Work");

  // The profile applied last keeps its own name; a new one may not take it.
  ProfileEditorModel current(Infrastructure("Home"), false, home);
  EXPECT_EQ(current.TakeName("Home", home), std::nullopt);
  ProfileEditorModel fresh(Infrastructure("Home"), true, home);
  EXPECT_EQ(fresh.TakeName("Home", home), "Duplicated Profile.");
  // Without a profile applied last nothing collides.
  ProfileEditorModel unknown(Infrastructure(""), true, std::nullopt);
  EXPECT_EQ(unknown.TakeName("Anything", std::nullopt), std::nullopt);
  // The check reads the profile applied at OK, not at opening.
  ProfileEditorModel later(Infrastructure("Lab"), true, std::nullopt);
  EXPECT_EQ(later.TakeName("Lab", "Lab"), "Duplicated Profile.");
  ProfileEditorModel earlier(Infrastructure("Lab"), true, "Lab");
  EXPECT_EQ(earlier.TakeName("Lab", "Home"), std::nullopt);
  // Modifying a profile that the automatic connection applied meanwhile
  // changes that profile: it keeps its name; another still may not take it.
  ProfileEditorModel rotated(Infrastructure("Lab"), false, "Home");
  // The edited profile's own stored name equals the one applied now, so it may keep it.
  EXPECT_EQ(rotated.TakeName("Lab", "Lab"), std::nullopt);
  ProfileEditorModel other(Infrastructure("Office"), false, "Home");
  EXPECT_EQ(other.TakeName("Lab", "Lab"), "Duplicated Profile.");
}

TEST(ProfileEditor, UnchangedNameKeepsItsStoredBytes) {
  // The stored name holds a control byte and a 0xff byte, so the shown text differs from the
  // stored bytes.
  const std::string stored = std::string("Lab\x01") + "\xff";
  ProfileEditorModel editor(Infrastructure(stored), false, std::nullopt);
  EXPECT_EQ(editor.Caption("Profile"), "Profile : " + editor.ShownName());
  EXPECT_NE(editor.ShownName(), stored);
  // Handing back the unchanged shown name keeps the stored bytes rather than the shown form.
  EXPECT_EQ(editor.TakeName(editor.ShownName(), std::nullopt), std::nullopt);
  EXPECT_EQ(editor.profile().ProfileName, stored);
}

TEST(GeneralPage, GoingAdHocDropsSecurityAtOnce) {
  Profile profile = WithWepKey(Infrastructure("Home"));
  // The page works on the profile passed in, so its changes show on profile itself.
  GeneralPageModel page(profile, false, false);
  EXPECT_EQ(page.ShownTypeItem(), kNetworkTypeInfrastructureItem);
  // Choosing the ad hoc item clears privacy and the WEP keys at once, while NetworkType waits for
  // Leave.
  page.ChooseTypeItem(kNetworkTypeAdHocItem);
  EXPECT_EQ(profile.IsUsePrivacy, 0u);
  EXPECT_TRUE(profile.DefaultKeys.empty());
  EXPECT_EQ(profile.NetworkType, 1u);  // taken on leaving

  // An ad hoc profile keeps its WEP keys when ad hoc is picked again.
  Profile adHoc = WithWepKey(Infrastructure("Peer"));
  adHoc.NetworkType = 0;
  GeneralPageModel adHocPage(adHoc, false, false);
  // The profile is already ad hoc, so choosing ad hoc again leaves privacy on and the keys kept.
  adHocPage.ChooseTypeItem(kNetworkTypeAdHocItem);
  EXPECT_EQ(adHoc.IsUsePrivacy, 1u);
}

TEST(GeneralPage, LeavingTakesTypeAndSsid) {
  Profile profile = Infrastructure("Home");
  GeneralPageModel page(profile, true, false);
  // An empty SSID is refused only when the chosen type is ad hoc.
  EXPECT_EQ(page.Leave("", kNetworkTypeAdHocItem),
            "NULL SSID is not allowed, when apply Adhoc mode.");
  EXPECT_EQ(page.Leave("", kNetworkTypeInfrastructureItem), std::nullopt);
  EXPECT_EQ(profile.SSID, "");
  EXPECT_EQ(page.Leave("Peer", kNetworkTypeAdHocItem), std::nullopt);
  EXPECT_EQ(profile.NetworkType, 0u);
  EXPECT_EQ(profile.SSID, "Peer");
  // 33 bytes with a two-byte character across the limit: cut before it.
  EXPECT_EQ(page.Leave(std::string(31, 'a') + "\xc3\xa9", kNetworkTypeAdHocItem), std::nullopt);
  // 31 one-byte characters plus a two-byte one make 33 bytes. The cut drops the whole two-byte
  // character, leaving 31 bytes.
  EXPECT_EQ(profile.SSID, std::string(31, 'a'));
  // A picked SSID keeps its bytes although the edit shows their pictures.
  page.TakePickedSsid("Cafe\x07");
  EXPECT_EQ(page.Leave(page.ShownSsid(), kNetworkTypeInfrastructureItem), std::nullopt);
  EXPECT_EQ(profile.SSID, "Cafe\x07");
}

struct ShownMethodCase {
  const char* name;
  uint32_t privacy;
  uint32_t authenMode;
  uint32_t eapType;
  SecurityMethod method;
  int eapItem;
  SecurityDialog dialog;
};
void PrintTo(const ShownMethodCase& c, std::ostream* out) { *out << c.name; }

class ShownMethod : public testing::TestWithParam<ShownMethodCase> {};

// Show reads the method and EAP item from the profile. Configure is enabled for every method but
// none, and the EAP list only for WPA-EAP.
TEST_P(ShownMethod, FromTheProfile) {
  const ShownMethodCase& c = GetParam();
  Profile profile = Infrastructure("Home");
  profile.IsUsePrivacy = c.privacy;
  profile.AuthenMode = c.authenMode;
  profile.EAPType = c.eapType;
  SecurityPageModel page(profile);
  page.Show();
  EXPECT_EQ(page.method(), c.method);
  EXPECT_EQ(page.eapItem(), c.eapItem);
  EXPECT_EQ(page.ConfigureEnabled(), c.method != SecurityMethod::kNone);
  EXPECT_EQ(page.EapListEnabled(), c.method == SecurityMethod::kWpaEap);
  if (c.method != SecurityMethod::kNone) {
    EXPECT_EQ(page.ConfigureDialog(), c.dialog);
  }
}

// Privacy 0 gives no method even with AuthenMode 6 and EAPType 3. AuthenMode 0 and 1 both give
// WEP. The PSK rows pair AuthenMode 4 or 7 with EAPType 6. The EAP rows follow EAPType (3 TLS, 2
// PEAP, 4 TTLS, 1 LEAP), and an unknown type 9 falls back to item 0 and the TLS dialog.
INSTANTIATE_TEST_SUITE_P(
    SecurityPage, ShownMethod,
    testing::Values(
        ShownMethodCase{"None", 0, 6, 3, SecurityMethod::kNone, 0, SecurityDialog::kWepKeys},
        ShownMethodCase{"Wep", 1, 0, 0, SecurityMethod::kWep, 0, SecurityDialog::kWepKeys},
        ShownMethodCase{"WepShared", 1, 1, 0, SecurityMethod::kWep, 0, SecurityDialog::kWepKeys},
        ShownMethodCase{"WpaPsk", 1, 4, 6, SecurityMethod::kWpaPsk, 0,
                        SecurityDialog::kPreSharedKey},
        ShownMethodCase{"Wpa2Psk", 1, 7, 6, SecurityMethod::kWpaPsk, 0,
                        SecurityDialog::kPreSharedKey},
        ShownMethodCase{"Tls", 1, 3, 3, SecurityMethod::kWpaEap, 0, SecurityDialog::kTls},
        ShownMethodCase{"Peap", 1, 6, 2, SecurityMethod::kWpaEap, 1, SecurityDialog::kPeap},
        ShownMethodCase{"Ttls", 1, 3, 4, SecurityMethod::kWpaEap, 2, SecurityDialog::kTtls},
        ShownMethodCase{"Leap", 1, 6, 1, SecurityMethod::kWpaEap, 3, SecurityDialog::kLeap},
        ShownMethodCase{"UnknownEap", 1, 3, 9, SecurityMethod::kWpaEap, 0, SecurityDialog::kTls}),
    [](const auto& info) { return info.param.name; });

TEST(SecurityPage, ClickingAMethodSetsPrivacyByTheMaterialPresent) {
  struct Case {
    uint32_t eapType;
    SecurityMethod method;
    uint32_t privacy;
  };
  // Privacy comes on only when EAPType fits the chosen method: 0 for WEP, 6 for WPA-PSK, 3 for
  // WPA-EAP. Any other pairing turns it off.
  for (const Case c : {Case{0, SecurityMethod::kWep, 1}, Case{6, SecurityMethod::kWep, 0},
                       Case{6, SecurityMethod::kWpaPsk, 1}, Case{3, SecurityMethod::kWpaPsk, 0},
                       Case{3, SecurityMethod::kWpaEap, 1}, Case{0, SecurityMethod::kWpaEap, 0},
                       Case{6, SecurityMethod::kWpaEap, 0}}) {
    Profile profile = Infrastructure("Home");
    profile.EAPType = c.eapType;
    // Privacy starts at the opposite value, so every case shows Choose changing it.
    profile.IsUsePrivacy = 1 - c.privacy;
    SecurityPageModel page(profile);
    page.Choose(c.method);
    EXPECT_EQ(profile.IsUsePrivacy, c.privacy) << c.eapType;
  }
}

TEST(SecurityPage, AMethodPassesOnlyOnceConfigured) {
  Profile profile = Infrastructure("Home");
  SecurityPageModel page(profile);
  page.Show();
  page.Choose(SecurityMethod::kWpaEap);
  // WPA-EAP without stored EAP settings is refused on leaving.
  EXPECT_EQ(page.Leave(), "Invalid configuration. \nPlease check!");

  page.ChooseEapItem(kEapItemPeap);
  // The settings handed out carry the method of the chosen item, here PEAP. Storing them back
  // makes the page pass.
  EapSettings settings = page.EapSettingsForChosenMethod();
  EXPECT_EQ(settings.method, EapMethod::Peap);
  settings.UserName = "alice";
  settings.WPAPassword = "secret";
  page.StoreEap(settings);
  EXPECT_EQ(page.Leave(), std::nullopt);
  // Another EAP item without configuring it again.
  page.ChooseEapItem(kEapItemTtls);
  EXPECT_EQ(page.Leave(), "Invalid configuration. \nPlease check!");

  // WPA-PSK passes only after a key is stored. The true argument is kept as the WPA2 flag.
  page.Choose(SecurityMethod::kWpaPsk);
  EXPECT_EQ(page.Leave(), "Invalid configuration. \nPlease check!");
  page.StorePreSharedKeyOf("correct horse", true);
  EXPECT_EQ(page.Leave(), std::nullopt);
  EXPECT_TRUE(page.StoredWpa2PreSharedKey());

  // Choosing none clears privacy, the WPA flag and the pre-shared key on the profile.
  page.Choose(SecurityMethod::kNone);
  EXPECT_EQ(page.Leave(), std::nullopt);
  EXPECT_EQ(profile.IsUsePrivacy, 0u);
  EXPECT_EQ(profile.bWPAEnabled, 0u);
  EXPECT_TRUE(profile.PSKKey.empty());
}

TEST(SecurityPage, WepKeysRoundTripThroughTheDialogSet) {
  Profile profile = WithWepKey(Infrastructure("Home"));
  profile.DefaultKeyId = 0;
  SecurityPageModel page(profile);
  page.Show();
  // The dialog set comes from the profile's stored keys, including the alphanumeric flag.
  WepKeySet set = page.WepKeysForDialog();
  EXPECT_EQ(set.Keys[0], "abcde");
  EXPECT_EQ(set.IsAlpha, 1u);
  set.Keys[1] = "0123456789";
  set.IsAlpha = 0;
  set.DefaultKeyId = 1;
  // With default key 1 and hex input, the profile's DefaultKeys takes the second key's ten hex
  // digits.
  page.StoreWepKeys(set);
  EXPECT_EQ(profile.DefaultKeys, "0123456789");
  EXPECT_EQ(page.Leave(), std::nullopt);
}

TEST(SecurityPage, AdHocProfilesOfferNoWpa) {
  Profile profile = Infrastructure("Peer");
  SecurityPageModel page(profile);
  EXPECT_TRUE(page.WpaMethodsEnabled());
  // The answer follows the profile's current NetworkType, read after the page was built.
  profile.NetworkType = 0;
  EXPECT_FALSE(page.WpaMethodsEnabled());
}

TEST(PreSharedKeyDialog, PlaceholderKeepsOnlyAValidStoredKey) {
  // A stored key of valid length is shown as eight asterisks.
  PreSharedKeyDialogModel stored("correct horse", false);
  EXPECT_EQ(stored.ShownText(), "********");
  // Accepting the asterisks unchanged keeps the stored key, and the flag given here sets wpa2.
  EXPECT_EQ(stored.Accept("********", true), std::nullopt);
  EXPECT_EQ(stored.key(), "correct horse");
  EXPECT_TRUE(stored.wpa2());

  PreSharedKeyDialogModel shortKey("abc", false);
  // A stored key too short to be valid is shown as it is, so asterisks typed later are taken as a
  // passphrase and fail the length check.
  EXPECT_EQ(shortKey.ShownText(), "abc");
  EXPECT_EQ(shortKey.Accept("********", false), "Length of Passphrase is incorrect!");
  PreSharedKeyDialogModel none("", false);
  EXPECT_EQ(none.Accept("********", false), "Length of Passphrase is incorrect!");

  const std::string hex(64, 'a');
  PreSharedKeyDialogModel typed("", false);
  EXPECT_EQ(typed.Accept("short", false), "Length of Passphrase is incorrect!");
  EXPECT_EQ(typed.Accept(hex, false), std::nullopt);
  // 64 hex characters are accepted and stored in upper case.
  EXPECT_EQ(typed.key(), std::string(64, 'A'));
}

}  // namespace
