/*
 * Checks ApplyConnection on the manager over the scripted library. A time gate refuses calls until
 * a second after construction, then until four seconds after the last accepted call, and it keeps
 * counting correctly across the wrap of the 32-bit tick counter. A refused call reaches the
 * library not at all. The supplicant mode and the profile's 802.1X flag decide the supplicant
 * calls and whether the card is told the SSID. Address settings go out only when the profile asks,
 * and the supplicant record carries the last capabilities option and the applied authentication
 * mode.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "nic/ndis.h"
#include "tests/manager/manager_fixture.h"

namespace {

// The supplicant and address calls of the library, in order.
std::vector<std::string> SupplicantCalls(const std::vector<std::string>& calls) {
  // Keeps only the five supplicant and address call names, in order, and drops log lines and every
  // other call.
  std::vector<std::string> picked;
  for (const std::string& call : calls) {
    if (call == "CreateSupplicant" || call == "ReleaseSupplicant" || call == "SupplicantEnd" ||
        call == "ConfigSupplicant" || call == "ApplyIPSetting")
      picked.push_back(call);
  }
  return picked;
}

// True when any set request, not a query, carried the SSID OID, which marks that the profile
// reached the card.
bool SsidWasSet(const ScriptedNicLibrary& library) {
  return std::any_of(library.requests.begin(), library.requests.end(), [](const OidRequest& r) {
    return r.oid == ndis::OID_802_11_SSID && !r.query;
  });
}

}  // namespace

TEST_F(ManagerTest, ApplyGateOpensASecondAfterConstructionThenEveryFourSeconds) {
  Select(6);
  Profile profile;
  manager_->GetProfile("", profile);

  struct Step {
    uint32_t at;  // ms after construction
    int result;
  };
  // Traced: refused at 999, accepted at 1000, refused at 4999 because only 3999 ms had passed,
  // accepted at 5000, refused at 6000, and accepted at 9000, four seconds after 5000. So a refused
  // call does not restart the wait.
  for (const Step& step :
       {Step{999, 0}, Step{1000, 1}, Step{4999, 0}, Step{5000, 1}, Step{6000, 0}, Step{9000, 1}}) {
    SCOPED_TRACE(step.at);
    clock_.Set(kStart + step.at);
    library_.calls.clear();
    library_.requests.clear();
    EXPECT_EQ(manager_->ApplyConnection(profile), step.result);
    // A refused call sends nothing at all.
    EXPECT_EQ(library_.requests.empty(), step.result == 0);
    EXPECT_EQ(library_.calls.empty(), step.result == 0);
  }
}

TEST(ApplyGate, SurvivesTheTickCounterWrapping) {
  TempBaseFolder home;
  ScriptedNicLibrary library;
  // The clock starts 201 below the wrap. After 999 ms it reads 798 and the call is still refused;
  // after one more it reads 799, 1000 ms have passed, and the call is accepted. Elapsed time must
  // therefore be taken modulo 2^32.
  FakeClock clock(0xFFFFFFFFu - 200);
  CUINICManager manager(library, clock, [](std::string_view) { return true; });
  manager.SetSelectedNIC("wlan0", 6, "\\Software\\x", 0, 4);
  Profile profile;
  manager.GetProfile("", profile);
  clock.Advance(999);
  EXPECT_EQ(manager.ApplyConnection(profile), 0);
  clock.Advance(1);
  EXPECT_EQ(manager.ApplyConnection(profile), 1);
}

TEST_F(ManagerTest, SupplicantModesDecideWhatTheSupplicantAndTheCardAreTold) {
  using Calls = std::vector<std::string>;
  struct Case {
    int32_t mode;
    bool dot1x;
    Calls calls;
    bool oids;
  };
  // Modes 4 and 0 with 802.1X create and configure the supplicant. Modes 4, 3 and 6 without 802.1X
  // release it. Modes 1 and 2 only configure it and leave the card untouched. Modes 5 and 7 end it
  // and then configure it, and -1 only ends it.
  const Case cases[] = {
      {4, true, {"CreateSupplicant", "SupplicantEnd", "ConfigSupplicant"}, true},
      {4, false, {"ReleaseSupplicant", "SupplicantEnd"}, true},
      {0, true, {"CreateSupplicant", "SupplicantEnd", "ConfigSupplicant"}, true},
      {3, false, {"ReleaseSupplicant", "SupplicantEnd"}, true},
      {6, false, {"ReleaseSupplicant", "SupplicantEnd"}, true},
      {1, false, {"ConfigSupplicant"}, false},
      {2, true, {"ConfigSupplicant"}, false},
      {5, false, {"SupplicantEnd", "ConfigSupplicant"}, true},
      {7, true, {"SupplicantEnd", "ConfigSupplicant"}, true},
      {-1, false, {"SupplicantEnd"}, true},
  };
  Select(6);
  uint32_t at = kStart;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.dot1x ? " 802.1X" : " open"));
    Profile profile;
    manager_->GetProfile("", profile);
    profile.SSID = "CorpNet";
    profile.b8021XEnabled = c.dot1x ? 1 : 0;
    manager_->SetSupplicantMode(c.mode);
    // Four seconds between cases keeps every call past the gate.
    at += 4000;
    clock_.Set(at);
    library_.calls.clear();
    library_.requests.clear();
    ASSERT_EQ(manager_->ApplyConnection(profile), 1);
    EXPECT_EQ(SupplicantCalls(library_.calls), c.calls);
    EXPECT_EQ(SsidWasSet(library_), c.oids);
  }
}

TEST_F(ManagerTest, AddressSettingsGoFirstAndOnlyWhenAsked) {
  Select(6);
  manager_->SetSupplicantMode(kSupplicantModeDefault);
  Profile profile;
  manager_->GetProfile("", profile);
  // The address is stored so that its little-endian bytes are C0 A8 01 02; the mask's bytes are FF
  // FF FF 00.
  profile.IP[0] = 0x0201A8C0;
  profile.IPMask[0] = 0x00FFFFFF;

  // One second after construction opens the gate. No address is sent because bChangeCurrentIP is
  // still 0.
  clock_.Advance(1000);
  manager_->ApplyConnection(profile);
  EXPECT_FALSE(Called("ApplyIPSetting"));

  profile.bChangeCurrentIP = 1;
  clock_.Advance(4000);
  library_.calls.clear();
  manager_->ApplyConnection(profile);
  // Once asked, the address settings come after the supplicant is released and before it is ended.
  EXPECT_EQ(SupplicantCalls(library_.calls),
            (std::vector<std::string>{"ReleaseSupplicant", "ApplyIPSetting", "SupplicantEnd"}));
  // Address 1 and its mask at 64 and 68, everything else zero.
  std::vector<uint8_t> expected(WLAN_IP_SETTINGS_SIZE, 0);
  const uint8_t pair[] = {0xC0, 0xA8, 0x01, 0x02, 0xFF, 0xFF, 0xFF, 0x00};
  std::copy(std::begin(pair), std::end(pair), expected.begin() + 64);
  EXPECT_EQ(library_.lastIpSettings, expected);
}

// The supplicant is told what the card was told: the option of the
// capabilities read last, and the authentication mode as ApplyProfile left
// it (a WEP profile goes out with automatic open/shared).
TEST_F(ManagerTest, SupplicantRecordCarriesTheCapabilitiesOptionAndTheAppliedAuthenticationMode) {
  Select(6);
  StaticProperty capabilities;
  capabilities.supplicantOption = 0x5A;  // the card's read leaves it as the caller set it
  manager_->RefreshStaticProperty(capabilities);
  manager_->SetSupplicantMode(kSupplicantModeDefault);
  Profile profile;
  manager_->GetProfile("", profile);
  profile.b8021XEnabled = 1;
  profile.IsUsePrivacy = 1;
  profile.EncryptionStatus = ndis::Ndis802_11WEPEnabled;
  profile.AuthenMode = ndis::Ndis802_11AuthModeShared;
  clock_.Advance(4000);
  ASSERT_EQ(manager_->ApplyConnection(profile), 1);
  ASSERT_EQ(library_.lastSupplicantConfig.size(), size_t{WLAN_SUPPLICANT_CONFIG_SIZE});
  // Offsets 60 and 256 of the supplicant record hold the capabilities option and the
  // authentication mode as little-endian words.
  EXPECT_EQ(ReadU32LE(library_.lastSupplicantConfig, 60), 0x5Au);
  EXPECT_EQ(ReadU32LE(library_.lastSupplicantConfig, 256), ndis::Ndis802_11AuthModeAutoSwitch);
}
