// The pages' plain logic: Site Survey words, the profile list, the editor's
// checks, and the Profile page's save-twice-and-apply sequence.
#include <gtest/gtest.h>

#include "pages/model/profile_connect.h"
#include "pages/model/profile_editor_rules.h"
#include "pages/model/profile_rows.h"
#include "pages/model/site_survey_row.h"
#include "tests/manager/manager_fixture.h"
#include "tests/support/card_session_start.h"

namespace {

// Network builds one BssEntry with a fixed BSSID, the seven-byte SSID "CafeNet", infrastructure
// mode, an RSSI of -50 and the given frequency in kHz. Only the first rates.size() rate slots are
// written, so rates must not outnumber supportedRates.
BssEntry Network(uint32_t kHz, std::vector<uint8_t> rates) {
  BssEntry entry;
  entry.bssid = {0x00, 0x0c, 0x41, 0xab, 0x0d, 0xef};
  entry.ssidLength = 7;
  std::copy_n("CafeNet", 7, entry.ssid.begin());
  entry.configuration.dsConfig = kHz;
  entry.infrastructureMode = ndis::Ndis802_11Infrastructure;
  std::copy(rates.begin(), rates.end(), entry.supportedRates.begin());
  entry.rssi = -50;
  return entry;
}

// kRates11b holds the four rate bytes the tests treat as b rates. kRates11g adds higher ones after
// them, which is what turns the channel column from "(B)" into "(G)".
const std::vector<uint8_t> kRates11g = {0x82, 0x84, 0x8b, 0x96, 0x0c, 0x12,
                                        0x18, 0x24, 0x30, 0x48, 0x60, 0x6c};
const std::vector<uint8_t> kRates11b = {0x82, 0x84, 0x8b, 0x96};

}  // namespace

TEST(SiteSurveyRow, ColumnsOfOneNetwork) {
  // 2437000 kHz is read as channel 6, and the g rate set adds "(G)". The BSSID bytes come out
  // upper-case and dash-separated. Privacy is left unset, so encryption reads "None", and -50 in
  // infrastructure mode reads "Excellent".
  const SiteSurveyRow row = BuildSiteSurveyRow(Network(2437000, kRates11g), true);
  EXPECT_EQ(row.ssid, "CafeNet");
  EXPECT_EQ(row.bssid, "00-0C-41-AB-0D-EF");
  EXPECT_EQ(row.channel, "6 (G)");
  EXPECT_EQ(row.encryption, "None");
  EXPECT_EQ(row.networkType, "Infrastructure");
  EXPECT_EQ(row.signal, "Excellent");
  EXPECT_EQ(row.image, 1);

  // The same frequency with only the four b rate bytes gives "(B)".
  EXPECT_EQ(BuildSiteSurveyRow(Network(2437000, kRates11b), true).channel, "6 (B)");
  // 22 Mb/s is still a b rate; 24 Mb/s is not.
  EXPECT_EQ(BuildSiteSurveyRow(Network(2437000, {0x82, 0x84, 0x8b, 0x96, 0x2c}), true).channel,
            "6 (B)");
  // One 24 Mb/s rate after the b rates is enough to give "(G)".
  EXPECT_EQ(BuildSiteSurveyRow(Network(2437000, {0x82, 0x84, 0x8b, 0x96, 0x30}), true).channel,
            "6 (G)");
  // 5180000 kHz maps to channel 36, and the g rate set still shows "(G)".
  EXPECT_EQ(BuildSiteSurveyRow(Network(5180000, kRates11g), true).channel, "36 (G)");
  // The rate walk stops at the first zero rate.
  EXPECT_EQ(BuildSiteSurveyRow(Network(2412000, {0x82, 0x00, 0x6c}), true).channel, "1 (B)");

  // The length is set past the 32-byte SSID area and the whole area is filled, so any byte beyond
  // 32 would show as an extra 'x'.
  BssEntry hidden = Network(2412000, kRates11b);
  hidden.ssidLength = 40;  // more than the SSID holds: cut at 32
  hidden.ssid.fill('x');
  EXPECT_EQ(BuildSiteSurveyRow(hidden, true).ssid, std::string(32, 'x'));

  // Every byte of the name, a zero byte among them included.
  BssEntry zero = Network(2412000, kRates11b);
  zero.ssidLength = 5;
  // copy_n with a count of 5 copies the embedded zero too. The five-byte std::string built from
  // the same literal keeps all five bytes, where a C-string constructor would stop after "ab".
  std::copy_n("ab\0cd", 5, zero.ssid.begin());
  EXPECT_EQ(BuildSiteSurveyRow(zero, true).ssid, std::string("ab\0cd", 5));
  // The row keeps the zero byte, but ProfileCanHoldSsid refuses such a name while accepting
  // "abcd".
  EXPECT_FALSE(ProfileCanHoldSsid(BuildSiteSurveyRow(zero, true).ssid));
  EXPECT_TRUE(ProfileCanHoldSsid("abcd"));
}

// Each case sets privacy, WPA version and key-management value on one entry and checks
// EncryptionWord. Privacy 0 gives "None" even with WPA fields set. With the second argument false,
// every privacy-on case checked here reads "WEP", including the 1,2,32 case that otherwise reads
// "WPA3-SAE".
TEST(SiteSurveyRow, EncryptionWords) {
  struct Case {
    uint32_t privacy, wpaVersion, keyMgmt;
    bool extended;
    const char* word;
  };
  for (const Case& c : {Case{0, 2, 8, true, "None"}, Case{1, 0, 0, true, "WEP"},
                        Case{1, 2, 8, false, "WEP"}, Case{1, 1, 8, true, "WPA-PSK"},
                        Case{1, 1, 12, true, "WPA"}, Case{1, 2, 8, true, "WPA2-PSK"},
                        Case{1, 2, 4, true, "WPA2"}, Case{1, 2, 32, true, "WPA3-SAE"},
                        Case{1, 2, 32, false, "WEP"}, Case{1, 2, 64, true, "OWE"}}) {
    // Every case starts from the same b-only entry, so only the three security fields differ
    // between cases.
    BssEntry entry = Network(2412000, kRates11b);
    entry.privacy = c.privacy;
    entry.wpaVersion = c.wpaVersion;
    entry.keyMgmt = c.keyMgmt;
    EXPECT_EQ(EncryptionWord(entry, c.extended), c.word)
        << c.privacy << " " << c.wpaVersion << " " << c.keyMgmt << " " << c.extended;
  }
}

// In mode 1, -65 is the lowest "Excellent" reading, -66 through -75 read "Good", and -76 reads
// "Fair". Mode 0 at -95 still reads "Excellent", so these thresholds are only shown to apply to
// mode 1.
TEST(SiteSurveyRow, SignalWords) {
  struct Case {
    uint32_t mode;
    int32_t rssi;
    const char* word;
  };
  for (const Case& c : {Case{1, -65, "Excellent"}, Case{1, -66, "Good"}, Case{1, -75, "Good"},
                        Case{1, -76, "Fair"}, Case{0, -95, "Excellent"}}) {
    BssEntry entry = Network(2412000, kRates11b);
    entry.infrastructureMode = c.mode;
    entry.rssi = c.rssi;
    EXPECT_EQ(SignalWord(entry), c.word) << c.mode << " " << c.rssi;
  }
}

// Names are ordered by raw byte value, so "B" (0x42) comes before "a" (0x61), and the name
// starting with byte 0xC3 sorts after all the ASCII names. The empty name is dropped from a mixed
// list.
TEST(ProfileRows, SortedByByteValueWithoutEmptyNames) {
  EXPECT_EQ(SortProfileNames({"b", "", "B", "a", "\xC3\xA9t\xC3\xA9"}),
            (std::vector<std::string>{"B", "a", "b", "\xC3\xA9t\xC3\xA9"}));
  // A list holding only the empty name comes back unchanged instead of empty.
  EXPECT_EQ(SortProfileNames({""}), std::vector<std::string>{""});

  Profile profile;
  profile.ProfileName = "Lab";
  profile.SSID = "LabNet";
  profile.NetworkType = 0;
  profile.IsUsePrivacy = 1;
  // NetworkType 0 is shown as "Ad Hoc" and IsUsePrivacy 1 as "On". This profile gets image 0.
  const ProfileRow row = MakeProfileRow(profile);
  EXPECT_EQ(row.networkType, "Ad Hoc");
  EXPECT_EQ(row.encryption, "On");
  EXPECT_EQ(row.image, 0);
}

TEST(ProfileEditorRules, NameGeneralAndSecurityChecks) {
  // Each check returns either the message text to show or std::nullopt. An empty name is refused.
  // With the second argument true, "Home" is reported as a duplicate.
  EXPECT_EQ(CheckProfileName("", false, "Home"), "Invalid Profile Name");
  EXPECT_EQ(CheckProfileName("Home", true, "Home"), "Duplicated Profile.");
  EXPECT_EQ(CheckProfileName("Home", false, "Home"), std::nullopt);
  // An empty SSID is refused only when the second argument is true; otherwise it passes.
  EXPECT_EQ(CheckGeneralPage("", true), "NULL SSID is not allowed, when apply Adhoc mode.");
  EXPECT_EQ(CheckGeneralPage("", false), std::nullopt);

  Profile wep;
  wep.IsUsePrivacy = 1;
  wep.DefaultKeys = "12345";
  EXPECT_EQ(ShownSecurityMethod(wep), SecurityMethod::kWep);
  // A WEP profile with a default key passes for item 0. Clearing DefaultKeys below makes the same
  // check fail with the configuration message.
  EXPECT_EQ(CheckSecurityPage(SecurityMethod::kWep, 0, wep), std::nullopt);
  wep.DefaultKeys.clear();
  EXPECT_EQ(CheckSecurityPage(SecurityMethod::kWep, 0, wep),
            "Invalid configuration. \nPlease check!");

  Profile eap;
  eap.IsUsePrivacy = 1;
  eap.bWPAEnabled = 1;
  eap.AuthenMode = ndis::Ndis802_11AuthModeWPA2;
  eap.EAPType = 4;
  // WPA2 with EAPType 4 is shown as the EAP method, and EapItemOf maps type 4 to kEapItemTtls. The
  // check passes only for that item.
  EXPECT_EQ(ShownSecurityMethod(eap), SecurityMethod::kWpaEap);
  EXPECT_EQ(EapItemOf(eap.EAPType), kEapItemTtls);
  EXPECT_EQ(CheckSecurityPage(SecurityMethod::kWpaEap, kEapItemTtls, eap), std::nullopt);
  // Another EAP item chosen without configuring it.
  EXPECT_NE(CheckSecurityPage(SecurityMethod::kWpaEap, kEapItemTls, eap), std::nullopt);
  // A default Profile checked as PSK is refused.
  EXPECT_NE(CheckSecurityPage(SecurityMethod::kWpaPsk, 0, Profile{}), std::nullopt);
}

TEST_F(ManagerTest, ProfileIsSavedTwiceThenAppliedUntilAuthenticated) {
  library_.nics = {MakeNicInfo(6, "wlan0", kDriverKey)};
  library_.nicCount = 1;
  ManagerSession session(library_, clock_);
  SelectFirstAdapter(session, home_.path());
  Profile profile;
  session.LoadProfile("", profile);
  profile.ProfileName = "Office";
  profile.SSID = "";

  // Right after construction the gate holds the first attempt back; the
  // second, a second later, goes through.
  const ApplyOutcome outcome = SaveAndApplyProfile(session, clock_, profile);
  // Both saves of the pair are made, first with flags (1,1) then (0,1), and packing turns the
  // empty SSID into "ANY". The clock ends 2000 ms after the start: two one-second waits, of which
  // only the second attempt acted.
  EXPECT_EQ(library_.saveFlags, (std::vector<std::pair<int, int>>{{1, 1}, {0, 1}}));
  EXPECT_EQ(profile.SSID, "ANY");
  EXPECT_EQ(outcome.attemptsActed, 1);
  EXPECT_EQ(clock_.TickCount(), kStart + 2000);

  // An authenticated supplicant ends the sequence after the first wait.
  library_.suppStatus = WLAN_SUPPLICANT_AUTHENTICATED;
  // Moving 4000 ms on puts the first attempt past the gate, so it acts at once. The authenticated
  // status then ends the sequence after a single 1000 ms wait.
  clock_.Advance(4000);
  const uint32_t before = clock_.TickCount();
  const ApplyOutcome quick = SaveAndApplyProfile(session, clock_, profile);
  EXPECT_EQ(quick.attemptsActed, 1);
  EXPECT_EQ(quick.supplicantStatus, WLAN_SUPPLICANT_AUTHENTICATED);
  EXPECT_EQ(clock_.TickCount(), before + 1000);
}

// Switching networks: the supplicant still reports the previous network as
// authenticated when the gate holds the first attempt back, and the second
// attempt must still be made.
TEST_F(ManagerTest, AnAuthenticatedPreviousNetworkDoesNotSkipTheAttemptAfterTheGate) {
  library_.nics = {MakeNicInfo(6, "wlan0", kDriverKey)};
  library_.nicCount = 1;
  // The status is authenticated from the start, before any attempt, which stands for the previous
  // network.
  library_.suppStatus = WLAN_SUPPLICANT_AUTHENTICATED;
  ManagerSession session(library_, clock_);
  SelectFirstAdapter(session, home_.path());
  Profile profile;
  session.LoadProfile("", profile);
  profile.ProfileName = "Other";
  const ApplyOutcome outcome = SaveAndApplyProfile(session, clock_, profile);
  EXPECT_EQ(outcome.attemptsActed, 1);
  EXPECT_EQ(outcome.supplicantStatus, WLAN_SUPPLICANT_AUTHENTICATED);
  // The same 2000 ms as in the unauthenticated run shows that the held-back first attempt did not
  // end the sequence.
  EXPECT_EQ(clock_.TickCount(), kStart + 2000);
}

TEST_F(ManagerTest, AProfileThatCouldNotBeSavedIsNotApplied) {
  library_.nics = {MakeNicInfo(6, "wlan0", kDriverKey)};
  library_.nicCount = 1;
  ManagerSession session(library_, clock_);
  SelectFirstAdapter(session, home_.path());
  Profile profile;
  session.LoadProfile("", profile);
  profile.ProfileName = "Office";
  // Profile writes are refused. The clock is moved past the gate so that the refusal, not the
  // gate, is what stops the apply.
  library_.refuseProfileWrites = true;
  clock_.Advance(4000);
  // Requests from setup are cleared, so any request left afterwards could only come from
  // SaveAndApplyProfile.
  library_.requests.clear();
  const ApplyOutcome outcome = SaveAndApplyProfile(session, clock_, profile);
  EXPECT_FALSE(outcome.saved);
  EXPECT_EQ(outcome.attemptsActed, 0);
  EXPECT_TRUE(library_.requests.empty());
}

// Either of the two saves refused is a failure: the other is still made (the
// library expects the pair), nothing is applied and no one is told of a
// stored profile.
TEST_F(ManagerTest, StoringToApplyFailsWhenEitherSaveIsRefused) {
  library_.nics = {MakeNicInfo(6, "wlan0", kDriverKey)};
  library_.nicCount = 1;
  ManagerSession session(library_, clock_);
  SelectFirstAdapter(session, home_.path());
  // The listener only counts ProfileStored, so the loop can check that no refused pair reports a
  // stored profile.
  struct Listener : CardSessionListener {
    void ProfileStored(const Profile&) override { ++stored; }
    void ProfileApplied(const Profile&) override {}
    int stored = 0;
  } listener;
  session.SetListener(&listener);
  const struct {
    std::pair<int, int> refused;
    std::vector<std::pair<int, int>> made;
  } cases[] = {{{1, 1}, {{0, 1}}}, {{0, 1}, {{1, 1}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.refused));
    Profile profile;
    session.LoadProfile("", profile);
    profile.ProfileName = "Office";
    // saveFlags is cleared every round, so each case sees only its own save calls.
    library_.saveFlags.clear();
    library_.refuseSaveFlags = c.refused;
    EXPECT_FALSE(session.StoreProfileToApply(profile));
    EXPECT_EQ(library_.saveFlags, c.made);
    EXPECT_EQ(listener.stored, 0);
    // Advancing 4000 ms each round keeps the gate out of the way, so an empty request list comes
    // from the failed save alone.
    clock_.Advance(4000);
    library_.requests.clear();
    const ApplyOutcome outcome = SaveAndApplyProfile(session, clock_, profile);
    EXPECT_FALSE(outcome.saved);
    EXPECT_TRUE(library_.requests.empty());
  }
  // With no refusal left, the pair succeeds and the listener is told exactly once.
  library_.refuseSaveFlags.reset();
  Profile profile;
  session.LoadProfile("", profile);
  profile.ProfileName = "Office";
  EXPECT_TRUE(session.StoreProfileToApply(profile));
  EXPECT_EQ(listener.stored, 1);
}
