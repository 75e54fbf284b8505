// Setting a profile's OIDs on the card.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/frequency.h"
#include "nic/jv_adapter.h"
#include "nic/ndis.h"
#include "platform/clock.h"
#include "tests/nic/adapter_test_bytes.h"
#include "tests/support/test_support.h"

namespace {

using adapter_test::AnswerStaticRead;
using adapter_test::ConfigurationBytes;
using ::testing::ElementsAre;

// Starts each test from the adapter's default profile with SSID "Office" on channel 11. The
// scripted library logs every request in order, and each test changes only the profile fields it
// exercises.
class ApplyProfileTest : public ::testing::Test {
 protected:
  ApplyProfileTest() {
    adapter.LoadDefaultProfile(profile);
    profile.SSID = "Office";
    profile.Channel = 11;
  }

  // Turns on privacy with WEP and a text key at the given default index; callers that clear
  // IsAlpha afterwards have the same string read as hex digits.
  void UseWepTextKey(const std::string& key, uint8_t index) {
    profile.IsUsePrivacy = 1;
    profile.EncryptionStatus = ndis::Ndis802_11WEPEnabled;
    profile.IsAlpha = 1;
    profile.DefaultKeys = key;
    profile.DefaultKeyId = index;
  }

  // Collects the set requests for one OID in send order, skipping queries. The pointers point into
  // library.requests, so they are stale once that vector is cleared or grows.
  std::vector<const OidRequest*> Sets(uint32_t oid) const {
    std::vector<const OidRequest*> found;
    for (const OidRequest& request : library.requests)
      if (request.oid == oid && !request.query) found.push_back(&request);
    return found;
  }

  FakeClock clock{1000};
  ScriptedNicLibrary library;
  // Declared after clock and library because the adapter is built from both, and members are
  // constructed in declaration order.
  CJVAdapter adapter{library, clock};
  Profile profile;
};

// The configuration is queried first and then set back with the new channel. All four key slots
// are removed before the single key is added, and encryption, authentication and SSID are sent
// last.
TEST_F(ApplyProfileTest, WepProfileSetsEveryOidInOrder) {
  library.Answer(ndis::OID_802_11_CONFIGURATION, ConfigurationBytes(2412000));
  UseWepTextKey("abcde", 2);
  profile.AuthenMode = ndis::Ndis802_11AuthModeShared;
  profile.PowerMode = ndis::Ndis802_11PowerModeMAX_PSP;

  EXPECT_TRUE(adapter.ApplyProfile(profile));

  EXPECT_THAT(library.RequestedOids(),
              ElementsAre(ndis::OID_802_11_CONFIGURATION, ndis::OID_802_11_CONFIGURATION,
                          ndis::OID_802_11_DESIRED_RATES, ndis::OID_802_11_INFRASTRUCTURE_MODE,
                          ndis::OID_802_11_POWER_MODE, ndis::OID_802_11_FRAGMENTATION_THRESHOLD,
                          ndis::OID_802_11_RTS_THRESHOLD, ndis::OID_802_11_REMOVE_WEP,
                          ndis::OID_802_11_REMOVE_WEP, ndis::OID_802_11_REMOVE_WEP,
                          ndis::OID_802_11_REMOVE_WEP, ndis::OID_802_11_ADD_WEP,
                          ndis::OID_802_11_ENCRYPTION_STATUS, ndis::OID_802_11_AUTHENTICATION_MODE,
                          ndis::OID_802_11_SSID));
  EXPECT_TRUE(library.requests[0].query);

  const OidRequest& configuration = library.requests[1];
  // Only the DS config field is replaced by ChannelToFrequency(11); the beacon period of 100 comes
  // from the configuration the card answered.
  EXPECT_EQ(ReadU32LE(configuration.bytes, ndis::kConfigDsConfig), ChannelToFrequency(11));
  EXPECT_EQ(ReadU32LE(configuration.bytes, ndis::kConfigBeaconPeriod), 100u)
      << "the rest of the card's configuration is kept";

  auto removed = Sets(ndis::OID_802_11_REMOVE_WEP);
  // REMOVE_WEP is sent once for each key index from 0 to 3, in that order.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(ReadU32LE(removed[i]->bytes, 0), i);

  const OidRequest& wep = *Sets(ndis::OID_802_11_ADD_WEP).at(0);
  // The ADD_WEP record is always 64 bytes. Offset 0 holds its used length, 12 header bytes plus 5
  // key bytes = 17; offset 4 holds key index 2 with bit 31 set; offset 8 holds the key length; the
  // key starts at 12 and zeros fill the rest.
  EXPECT_EQ(wep.length, 64u);
  EXPECT_EQ(ReadU32LE(wep.bytes, 0), 17u);
  EXPECT_EQ(ReadU32LE(wep.bytes, 4), 0x80000002u);
  EXPECT_EQ(ReadU32LE(wep.bytes, 8), 5u);
  EXPECT_EQ(std::string(wep.bytes.begin() + 12, wep.bytes.begin() + 17), "abcde");
  EXPECT_THAT(std::vector<uint8_t>(wep.bytes.begin() + 17, wep.bytes.end()), ::testing::Each(0));

  // MAX_PSP goes out as 1. The thresholds 2346 and 2347 come from the default profile, which this
  // test leaves alone.
  EXPECT_EQ(ReadU32LE(Sets(ndis::OID_802_11_POWER_MODE)[0]->bytes, 0), 1u);
  EXPECT_EQ(ReadU32LE(Sets(ndis::OID_802_11_FRAGMENTATION_THRESHOLD)[0]->bytes, 0), 2346u);
  EXPECT_EQ(ReadU32LE(Sets(ndis::OID_802_11_RTS_THRESHOLD)[0]->bytes, 0), 2347u);
  // Shared-key authentication with WEP is sent as AutoSwitch, and ApplyProfile writes that mode
  // back into the caller's profile.
  EXPECT_EQ(ReadU32LE(Sets(ndis::OID_802_11_AUTHENTICATION_MODE)[0]->bytes, 0),
            ndis::Ndis802_11AuthModeAutoSwitch);
  EXPECT_EQ(profile.AuthenMode, ndis::Ndis802_11AuthModeAutoSwitch) << "written back";

  const OidRequest& ssid = *Sets(ndis::OID_802_11_SSID)[0];
  // The SSID record is 36 bytes: a 32-bit length, then 32 bytes of text.
  EXPECT_EQ(ssid.length, 36u);
  EXPECT_EQ(ReadU32LE(ssid.bytes, 0), 6u);
  EXPECT_EQ(ReadFixedText(ssid.bytes, 4, 32), "Office");
}

TEST_F(ApplyProfileTest, HexKeyBecomesOneBytePerDigitPair) {
  // The ten digits "0aB1c2D3e4", in either case, pack two to a byte into 5 key bytes; key index 0
  // still carries bit 31.
  UseWepTextKey("0aB1c2D3e4", 0);
  profile.IsAlpha = 0;
  adapter.ApplyProfile(profile);
  const OidRequest& wep = *Sets(ndis::OID_802_11_ADD_WEP).at(0);
  EXPECT_EQ(ReadU32LE(wep.bytes, 8), 5u);
  EXPECT_EQ(ReadU32LE(wep.bytes, 4), 0x80000000u);
  EXPECT_THAT(std::vector<uint8_t>(wep.bytes.begin() + 12, wep.bytes.begin() + 17),
              ElementsAre(0x0a, 0xb1, 0xc2, 0xd3, 0xe4));
}

TEST_F(ApplyProfileTest, KeyIsReadToItsStoredLengthAndSentOnlyWhenItFits) {
  // At most 64 characters count, as the stored row holds; a text key longer
  // than the record's 52 key bytes is not sent at all.
  struct Case {
    bool text;
    size_t characters;
    std::optional<uint32_t> keyLength;
  };
  for (const Case& c :
       {Case{true, 52, 52}, Case{true, 53, std::nullopt}, Case{true, 64, std::nullopt},
        Case{true, 70, std::nullopt}, Case{false, 64, 32}, Case{false, 104, 32}}) {
    library.requests.clear();
    // Hex keys use 'A', so each digit pair reads as 0xAA. 104 hex characters are cut to 64 and
    // give 32 bytes, the same as 64 characters do.
    UseWepTextKey(std::string(c.characters, c.text ? 'k' : 'A'), 1);
    profile.IsAlpha = c.text ? 1 : 0;

    EXPECT_TRUE(adapter.ApplyProfile(profile)) << c.characters;
    const auto added = Sets(ndis::OID_802_11_ADD_WEP);
    ASSERT_EQ(added.size(), c.keyLength ? 1u : 0u) << c.characters << (c.text ? " text" : " hex");
    if (c.keyLength) {
      EXPECT_EQ(added[0]->length, 64u);
      // Offset 0 is the key length plus 12 header bytes, so a 52-character text key fills the
      // 64-byte record exactly, and 53 would not fit.
      EXPECT_EQ(ReadU32LE(added[0]->bytes, 0), *c.keyLength + 12);
      EXPECT_EQ(ReadU32LE(added[0]->bytes, 8), *c.keyLength);
      const uint8_t expected = c.text ? 'k' : 0xAA;
      EXPECT_THAT(std::vector<uint8_t>(added[0]->bytes.begin() + 12,
                                       added[0]->bytes.begin() + 12 + *c.keyLength),
                  ::testing::Each(expected));
    }
    // The old keys are still removed and the remaining steps still run.
    EXPECT_EQ(Sets(ndis::OID_802_11_REMOVE_WEP).size(), 4u);
    EXPECT_EQ(library.requests.back().oid, ndis::OID_802_11_SSID);
  }
}

// Only "ANY" in capitals is sent with length zero; lower-case "any" is sent as written, and 40
// characters are cut to the record's 32.
TEST_F(ApplyProfileTest, SsidAnyIsSentEmptyAndLongSsidsAreCut) {
  struct Case {
    std::string ssid;
    uint32_t length;
  };
  for (const Case& c : {Case{"ANY", 0}, Case{"any", 3}, Case{std::string(40, 's'), 32}}) {
    library.requests.clear();
    profile.SSID = c.ssid;
    adapter.ApplyProfile(profile);
    const OidRequest& ssid = *Sets(ndis::OID_802_11_SSID).at(0);
    EXPECT_EQ(ReadU32LE(ssid.bytes, 0), c.length) << c.ssid;
    EXPECT_EQ(ReadFixedText(ssid.bytes, 4, 32), c.ssid.substr(0, c.length));
  }
}

TEST_F(ApplyProfileTest, DesiredRatesAreTheChosenRateOrAllTheCardsRates) {
  // Once GetStaticProperty has stored the card's rates, the default profile sends each of them
  // with the high bit cleared (0x82 becomes 2, 0x8B becomes 11), zero-padded to 16 bytes. A chosen
  // DataRate of 22 is sent alone.
  AnswerStaticRead(library);  // 0x82 0x84 0x8B 0x96 0x0C 0x12
  StaticProperty capabilities;
  adapter.GetStaticProperty(capabilities);

  library.requests.clear();
  adapter.ApplyProfile(profile);
  EXPECT_THAT(Sets(ndis::OID_802_11_DESIRED_RATES).at(0)->bytes,
              ElementsAre(2, 4, 11, 22, 12, 18, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));

  library.requests.clear();
  profile.DataRate = 22;
  adapter.ApplyProfile(profile);
  EXPECT_THAT(Sets(ndis::OID_802_11_DESIRED_RATES).at(0)->bytes,
              ElementsAre(22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
}

// A non-WEP encryption status sends no REMOVE_WEP or ADD_WEP and leaves AuthenMode at WPAPSK,
// unlike the shared-key case, which is rewritten to AutoSwitch.
TEST_F(ApplyProfileTest, OpenProfileSendsNoKeysAndKeepsItsAuthentication) {
  profile.EncryptionStatus = ndis::Ndis802_11Encryption2Enabled;
  profile.IsUsePrivacy = 1;
  profile.AuthenMode = ndis::Ndis802_11AuthModeWPAPSK;
  EXPECT_TRUE(adapter.ApplyProfile(profile));
  EXPECT_TRUE(Sets(ndis::OID_802_11_REMOVE_WEP).empty());
  EXPECT_TRUE(Sets(ndis::OID_802_11_ADD_WEP).empty());
  EXPECT_EQ(profile.AuthenMode, ndis::Ndis802_11AuthModeWPAPSK);
}

// Even without the card's configuration, the set carries channel 11 as 2462000 in the DS config
// field, and ApplyProfile still succeeds.
TEST_F(ApplyProfileTest, FailedConfigurationQueryStillSetsTheChannel) {
  library.FailQuery(ndis::OID_802_11_CONFIGURATION);
  EXPECT_TRUE(adapter.ApplyProfile(profile));
  const OidRequest& set = *Sets(ndis::OID_802_11_CONFIGURATION).at(0);
  EXPECT_EQ(ReadU32LE(set.bytes, ndis::kConfigDsConfig), 2462000u);
}

// A failed set of infrastructure mode, encryption status, authentication mode or SSID makes
// ApplyProfile return false, and that OID is the last request sent.
TEST_F(ApplyProfileTest, FailedModeEncryptionOrAuthenticationStopsTheSequence) {
  struct Case {
    uint32_t failing;
    uint32_t lastSent;
  };
  for (const Case c :
       {Case{ndis::OID_802_11_INFRASTRUCTURE_MODE, ndis::OID_802_11_INFRASTRUCTURE_MODE},
        Case{ndis::OID_802_11_ENCRYPTION_STATUS, ndis::OID_802_11_ENCRYPTION_STATUS},
        Case{ndis::OID_802_11_AUTHENTICATION_MODE, ndis::OID_802_11_AUTHENTICATION_MODE},
        Case{ndis::OID_802_11_SSID, ndis::OID_802_11_SSID}}) {
    // A fresh library and adapter for each case keeps earlier failures and logged requests from
    // leaking into the next case.
    ScriptedNicLibrary lib;
    CJVAdapter chip(lib, clock);
    UseWepTextKey("abcde", 0);
    lib.FailSet(c.failing);
    EXPECT_FALSE(chip.ApplyProfile(profile)) << std::hex << c.failing;
    EXPECT_EQ(lib.requests.back().oid, c.lastSent) << std::hex << c.failing;
  }
}

// Failures of power mode, RTS threshold or desired rates are passed over: ApplyProfile still
// returns true and goes on to the SSID.
TEST_F(ApplyProfileTest, FailedPowerOrThresholdIsSkipped) {
  library.FailSet(ndis::OID_802_11_POWER_MODE);
  library.FailSet(ndis::OID_802_11_RTS_THRESHOLD);
  library.FailSet(ndis::OID_802_11_DESIRED_RATES);
  EXPECT_TRUE(adapter.ApplyProfile(profile));
  EXPECT_EQ(library.requests.back().oid, ndis::OID_802_11_SSID);
}

}  // namespace
