// Which settings and credentials get the card onto which network.
#include <gtest/gtest.h>

#include <optional>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "platform/ip_addresses.h"
#include "raduru/virtual_card.h"
#include "tests/raduru_card/card_harness.h"

namespace {

using cardtest::Harness;
using cardtest::Hex;
using Join = Harness::Join;
using Credential = Harness::Credential;

// Short names for the NDIS authentication and WEP status values the table uses.
constexpr uint32_t kOpen = ndis::Ndis802_11AuthModeOpen;
constexpr uint32_t kShared = ndis::Ndis802_11AuthModeShared;
constexpr uint32_t kAuto = ndis::Ndis802_11AuthModeAutoSwitch;
constexpr uint32_t kWep = ndis::Ndis802_11WEPEnabled;
constexpr uint32_t kNoWep = ndis::Ndis802_11WEPDisabled;

// A WEP join whose key is given as hex text and turned into bytes by Hex; the key goes to slot
// `index`, 0 unless given.
Join Wep(std::string ssid, uint32_t authentication, std::string key, uint32_t index = 0) {
  return {.ssid = std::move(ssid),
          .authenticationMode = authentication,
          .encryptionStatus = kWep,
          .wepKeyIndex = index,
          .wepKey = Hex(key)};
}

// A join carrying only the WPA mode pair; the key or identity comes separately as a Credential.
Join Wpa(std::string ssid, uint32_t authentication, uint32_t encryption) {
  return {.ssid = std::move(ssid),
          .authenticationMode = authentication,
          .encryptionStatus = encryption};
}

// A pre-shared key credential, eapType 6; the same builder takes passphrases and 64-digit hex
// keys, and its mode pair may differ from the join's, which is how the refusal cases are made.
Credential Psk(std::string key, uint32_t authentication, uint32_t encryption) {
  return {.eapType = 6,
          .psk = std::move(key),
          .authenticationMode = authentication,
          .encryptionStatus = encryption};
}

// Password login with eapType 2, always on the WPA2 enterprise mode pair.
Credential Peap(std::string user, std::string password) {
  return {.eapType = 2,
          .userName = std::move(user),
          .password = std::move(password),
          .authenticationMode = ndis::Ndis802_11AuthModeWPA2,
          .encryptionStatus = ndis::Ndis802_11Encryption3Enabled};
}

// Certificate login with eapType 3, naming the user certificate by its thumbprint.
Credential Tls(std::string thumbprint) {
  return {.eapType = 3,
          .userCertificate = std::move(thumbprint),
          .authenticationMode = ndis::Ndis802_11AuthModeWPA2,
          .encryptionStatus = ndis::Ndis802_11Encryption3Enabled};
}

// The three built-in WPA networks with the mode pair each of them accepts.
const Join kWpaPsk =
    Wpa("Home-WPA", ndis::Ndis802_11AuthModeWPAPSK, ndis::Ndis802_11Encryption2Enabled);
const Join kWpa2Psk =
    Wpa("Home-WPA2", ndis::Ndis802_11AuthModeWPA2PSK, ndis::Ndis802_11Encryption3Enabled);
const Join kCorp =
    Wpa("Corp-8021X", ndis::Ndis802_11AuthModeWPA2, ndis::Ndis802_11Encryption3Enabled);

// One row of the matrix: the join sent, the credential if the profile needs a supplicant, and the
// state the card must show 1000 ms later.
struct Attempt {
  const char* name;
  Join join;
  std::optional<Credential> credential;
  bool connects;
  int supplicantStatus;  // after the attempt; 0 when no supplicant was made
  const char* bssid;     // the network joined, when it connects
};

// Lets gtest print a failing parameter by its name rather than as raw bytes.
void PrintTo(const Attempt& c, std::ostream* out) { *out << c.name; }

class AssociationTest : public testing::TestWithParam<Attempt> {};

// What the utility sends for the attempt: the supplicant first when the
// profile needs one.
void MakeAttempt(Harness& harness, const Attempt& attempt) {
  // The supplicant has to exist before Configure, which fails without one; the join goes in
  // between, as the utility sends them.
  if (attempt.credential) {
    ASSERT_TRUE(harness.card().CreateSupplicant());
  }
  harness.ApplyJoin(attempt.join);
  if (attempt.credential) {
    ASSERT_TRUE(harness.Configure(*attempt.credential));
  }
}

void ExpectOutcome(Harness& harness, const Attempt& attempt) {
  // Every attempt is given 1000 ms before the verdict, the same span the other tests use.
  harness.Advance(1000);
  EXPECT_EQ(harness.MediaConnected(), attempt.connects);
  EXPECT_EQ(harness.card().SupplicantStatus(), attempt.supplicantStatus);
  if (attempt.connects) {
    // The BSSID query only succeeds once associated, so it is asked only for attempts that
    // connect; HexOf gives lowercase digits, as the table holds them.
    const auto bssid = harness.Query(ndis::OID_802_11_BSSID, 6);
    ASSERT_TRUE(bssid.ok);
    EXPECT_EQ(cardtest::HexOf(bssid.data), attempt.bssid);
  }
}

TEST_P(AssociationTest, ConnectsOnlyWithMatchingSettings) {
  Harness harness;
  MakeAttempt(harness, GetParam());
  ExpectOutcome(harness, GetParam());
}

// The same attempt made by one process and looked at from another: the
// card's verdicts on the keys, not the keys, travel between them.
TEST_P(AssociationTest, AnotherProcessSeesTheSameOutcome) {
  // A shared card: OtherProcess gives a second harness on it that makes the attempt, while this
  // one only looks, so the outcome has to reach it through the sharing.
  Harness looker("", 1000, raduru::CardSharing::kShared);
  MakeAttempt(*looker.OtherProcess(), GetParam());
  ExpectOutcome(looker, GetParam());
}

// The thumbprint that Corp-8021X accepts; the unknown-certificate case swaps its first two digits
// for "00".
const std::string kCorpCertificate = "3c1f0e8a9b7d6c5e4f3a2b1c0d9e8f7a6b5c4d3e";

// The supplicant status follows the timing test: 5 once authenticated, 4 after a refused
// credential, 2 when the join never associated, as with WPA settings on the WPA2 network, and 0
// when no supplicant was made. The names also serve as test names, so each must be a unique
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Matrix, AssociationTest,
    testing::Values(
        Attempt{"Open", {.ssid = "Lobby"}, std::nullopt, true, 0, "001a2b000001"},
        Attempt{"OpenNetworkRefusesWepSettings", Wep("Lobby", kOpen, "1A2B3C4D5E"), std::nullopt,
                false, 0, ""},
        Attempt{
            "AnyTakesStrongestOpenNetwork", {.ssid = ""}, std::nullopt, true, 0, "001a2b000001"},
        Attempt{"HiddenJoinedByName", {.ssid = "Backroom"}, std::nullopt, true, 0, "001a2b000008"},
        Attempt{"Wep64RightKey", Wep("Office-WEP64", kAuto, "1A2B3C4D5E"), std::nullopt, true, 0,
                "001a2b000002"},
        Attempt{"Wep64WrongKeyOpenAuth", Wep("Office-WEP64", kOpen, "1A2B3C4D5F"), std::nullopt,
                false, 0, ""},
        Attempt{"Wep64WithoutPrivacy",
                {.ssid = "Office-WEP64", .encryptionStatus = kNoWep},
                std::nullopt,
                false,
                0,
                ""},
        Attempt{"Wep128SharedRightKeyAtIndex2",
                Wep("Lab-WEP128", kAuto, "0102030405060708090A0B0C0D", 2), std::nullopt, true, 0,
                "001a2b000003"},
        Attempt{"Wep128SharedWrongKey", Wep("Lab-WEP128", kShared, "0102030405060708090A0B0C0E"),
                std::nullopt, false, 0, ""},
        Attempt{"Wep128SharedOnlyRefusesOpenAuth",
                Wep("Lab-WEP128", kOpen, "0102030405060708090A0B0C0D"), std::nullopt, false, 0, ""},
        Attempt{"WpaPskRightPassphrase", kWpaPsk,
                Psk("correct horse battery", ndis::Ndis802_11AuthModeWPAPSK,
                    ndis::Ndis802_11Encryption2Enabled),
                true, 5, "001a2b000004"},
        Attempt{"WpaPskWrongPassphrase", kWpaPsk,
                Psk("correct horse battery!", ndis::Ndis802_11AuthModeWPAPSK,
                    ndis::Ndis802_11Encryption2Enabled),
                false, 4, ""},
        Attempt{"Wpa2PskHexKey", kWpa2Psk,
                Psk("FB7A10C702168311D426CAF84333DE6E1804A7D16C79597DE150FECD083F9933",
                    ndis::Ndis802_11AuthModeWPA2PSK, ndis::Ndis802_11Encryption3Enabled),
                true, 5, "001a2b000005"},
        Attempt{
            "Wpa2NetworkRefusesWpaSettings",
            Wpa("Home-WPA2", ndis::Ndis802_11AuthModeWPAPSK, ndis::Ndis802_11Encryption2Enabled),
            Psk("staple-battery-2005", ndis::Ndis802_11AuthModeWPAPSK,
                ndis::Ndis802_11Encryption2Enabled),
            false, 2, ""},
        Attempt{"PeapRightPassword", kCorp, Peap("alice", "wonderland"), true, 5, "001a2b000006"},
        Attempt{"PeapWrongPassword", kCorp, Peap("alice", "Wonderland"), false, 4, ""},
        Attempt{"PeapUnknownUser", kCorp, Peap("bob", "wonderland"), false, 4, ""},
        Attempt{"TlsCertificateThumbprint", kCorp, Tls(kCorpCertificate), true, 5, "001a2b000006"},
        Attempt{"TlsUnknownCertificate", kCorp, Tls("00" + kCorpCertificate.substr(2)), false, 4,
                ""},
        Attempt{"PskCredentialOnEapNetwork", kCorp,
                Psk("wonderland", ndis::Ndis802_11AuthModeWPA2, ndis::Ndis802_11Encryption3Enabled),
                false, 4, ""},
        Attempt{"AdHocJoin",
                {.ssid = "Picnic", .infrastructureMode = 0},
                std::nullopt,
                true,
                0,
                "021a2b000007"},
        Attempt{
            "AdHocNotJoinedInInfrastructureMode", {.ssid = "Picnic"}, std::nullopt, false, 0, ""},
        Attempt{"AdHocCreatedWithOwnAddress",
                {.ssid = "Party", .infrastructureMode = 0},
                std::nullopt,
                true,
                0,
                "024a56001001"}),
    [](const testing::TestParamInfo<Attempt>& info) { return info.param.name; });

// The published IEEE 802.11i vector (passphrase "password", SSID "IEEE"),
// both ways round: the network holds one form, the supplicant the other.
TEST(PreSharedKeyTest, Ieee80211iVectorConnectsBothWays) {
  // The key this vector derives from "password" and "IEEE"; each loop pass puts one form in the
  // network and supplies the other.
  const std::string hexKey = "f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e";
  for (const auto& [networkKey, suppliedKey] :
       {std::pair<std::string, std::string>{"password", hexKey}, {hexKey, "password"}}) {
    SCOPED_TRACE(networkKey);
    // A scenario with a single RSN network whose psk field is spliced in from `networkKey`.
    Harness harness(R"({"adapters": [{"adapterName": "A", "mac": "02:00:00:00:00:01"}],
                        "networks": [{"bssid": "00:00:00:00:00:01", "ssid": "IEEE", "channel": 1,
                                      "rsn": {"group": "ccmp", "pairwise": ["ccmp"], "keyManagement": ["psk"]},
                                      "psk": ")" +
                    networkKey + R"("}]})");
    // The return values go unchecked here; only the final link state decides the pass.
    harness.card().CreateSupplicant();
    harness.ApplyJoin(
        Wpa("IEEE", ndis::Ndis802_11AuthModeWPA2PSK, ndis::Ndis802_11Encryption3Enabled));
    harness.Configure(
        Psk(suppliedKey, ndis::Ndis802_11AuthModeWPA2PSK, ndis::Ndis802_11Encryption3Enabled));
    harness.Advance(1000);
    EXPECT_TRUE(harness.MediaConnected());
  }
}

// The status steps 2, 3, 5: configured but not associated, then associated after
// kAssociationDelayMs, then authenticated after a further kAuthenticationDelayMs.
TEST(AssociationTimingTest, JoiningAndHandshakeTakeTheirDelays) {
  Harness harness;
  harness.card().CreateSupplicant();
  harness.ApplyJoin(kWpa2Psk);
  harness.Configure(Psk("staple-battery-2005", ndis::Ndis802_11AuthModeWPA2PSK,
                        ndis::Ndis802_11Encryption3Enabled));
  EXPECT_EQ(harness.card().SupplicantStatus(), 2);
  // One millisecond short of the association delay, no access point is known yet; the next
  // millisecond brings it.
  harness.Advance(raduru::VirtualCard::kAssociationDelayMs - 1);
  EXPECT_FALSE(harness.Query(ndis::OID_802_11_BSSID, 6).ok);
  harness.Advance(1);
  // Associated: the access point is known, but the ports stay closed.
  EXPECT_TRUE(harness.Query(ndis::OID_802_11_BSSID, 6).ok);
  EXPECT_FALSE(harness.MediaConnected());
  EXPECT_EQ(harness.card().SupplicantStatus(), 3);
  harness.Advance(raduru::VirtualCard::kAuthenticationDelayMs);
  EXPECT_TRUE(harness.MediaConnected());
  EXPECT_EQ(harness.card().SupplicantStatus(), 5);

  // Ending the authentication closes the ports; releasing forgets the supplicant.
  EXPECT_TRUE(harness.card().EndAuthentication());
  EXPECT_FALSE(harness.MediaConnected());
  EXPECT_EQ(harness.card().SupplicantStatus(), 1);
  EXPECT_TRUE(harness.card().ReleaseSupplicant());
  EXPECT_EQ(harness.card().SupplicantStatus(), 0);
}

TEST(AssociationTimingTest, SupplicantNeedsToBeCreatedFirst) {
  Harness harness;
  // Without a supplicant even a well-formed credential is refused.
  EXPECT_FALSE(harness.Configure(Psk("staple-battery-2005", ndis::Ndis802_11AuthModeWPA2PSK,
                                     ndis::Ndis802_11Encryption3Enabled)));
  harness.card().CreateSupplicant();
  // A configuration buffer one byte short of WLAN_SUPPLICANT_CONFIG_SIZE is refused as well.
  EXPECT_FALSE(
      harness.card().ConfigureSupplicant(std::vector<uint8_t>(WLAN_SUPPLICANT_CONFIG_SIZE - 1)));
}

TEST(LinkStateTest, ConnectedLinkReportsTheNetwork) {
  Harness harness;
  harness.ApplyJoin({.ssid = "Roof-5GHz"});  // WPA2 network: open settings do not fit
  // This second join replaces the failed one; the key sits at index 1.
  harness.ApplyJoin({.ssid = "Office-WEP64",
                     .authenticationMode = kAuto,
                     .encryptionStatus = kWep,
                     .wepKeyIndex = 1,
                     .wepKey = Hex("1A2B3C4D5E")});
  harness.Advance(1000);
  ASSERT_TRUE(harness.MediaConnected());
  const auto ssid = harness.Query(ndis::OID_802_11_SSID, 36);
  // The SSID record holds its length in the first word and the text from byte 4, so 12 characters
  // run to byte 16.
  EXPECT_EQ(ssid.U32(0), 12u);
  EXPECT_EQ(std::string(ssid.data.begin() + 4, ssid.data.begin() + 16), "Office-WEP64");
  // The word at offset 12 of the configuration record is the DS frequency in kHz.
  EXPECT_EQ(harness.Query(ndis::OID_802_11_CONFIGURATION, 32).U32(12), 2437000u);
  EXPECT_EQ(harness.QueryU32(ndis::OID_GEN_LINK_SPEED), 540000u);  // 54 Mb/s in 100 b/s
  EXPECT_EQ(static_cast<int32_t>(harness.QueryU32(ndis::OID_802_11_RSSI)), -55);
  EXPECT_EQ(harness.QueryCustom(ndis::kSubcodeLinkQuality, 16).U32(8), 90u);
  EXPECT_EQ(harness.QueryU32(ndis::OID_802_11_INFRASTRUCTURE_MODE), 1u);
  EXPECT_EQ(harness.QueryU32(ndis::OID_802_11_ENCRYPTION_STATUS), kWep);

  // A desired rate narrows the link to it.
  std::vector<uint8_t> desired(16);
  // Rates are in 500 kb/s units: 22 × 500 kb/s = 11 Mb/s, reported below as 110000 in 100 b/s.
  desired[0] = 22;
  harness.Set(ndis::OID_802_11_DESIRED_RATES, desired);
  harness.ApplyJoin({.ssid = "Lobby"});
  harness.Advance(1000);
  EXPECT_EQ(harness.QueryU32(ndis::OID_GEN_LINK_SPEED), 110000u);
}

}  // namespace

namespace {

TEST(LinkStateTest, ConnectedLinkPublishesTheInterfaceAddress) {
  Harness harness;
  // The adapter's address, the same one the ad-hoc case shows as the network it creates.
  const MacAddress mac = {0x02, 0x4A, 0x56, 0x00, 0x10, 0x01};
  harness.ApplyJoin({.ssid = "Lobby"});
  harness.Advance(1000);
  ASSERT_TRUE(harness.MediaConnected());            // the card catches up when it is asked
  EXPECT_EQ(FindIPAddress(mac), "192.168.10.100");  // leased on the first network
  // Disassociating withdraws the published address at once.
  harness.Set(ndis::OID_802_11_DISASSOCIATE, std::vector<uint8_t>(4));
  EXPECT_EQ(FindIPAddress(mac), std::nullopt);

  // A static address from the IP settings wins over the lease.
  std::vector<uint8_t> settings(WLAN_IP_SETTINGS_SIZE);
  settings[64] = 10;
  settings[67] = 7;
  WriteU32LE(settings, 132, 1);
  ASSERT_TRUE(harness.card().ApplyIpSettings(settings));
  harness.ApplyJoin({.ssid = "Lobby"});
  harness.Advance(1000);
  ASSERT_TRUE(harness.MediaConnected());
  EXPECT_EQ(FindIPAddress(mac), "10.0.0.7");
}

TEST(LinkStateTest, ANetworkWithoutDhcpLeavesTheLinkWithoutAnAddressUnlessOneIsStatic) {
  Harness harness(R"({
  "adapters": [{"adapterName": "{5A1C3E70-2B94-4D6F-8E21-7C0B9D4A6F13}",
                "mac": "02:4A:56:00:10:01"}],
  "networks": [{"bssid": "00:1A:2B:00:00:01", "ssid": "Cafe", "channel": 1, "dhcp": false}]
})");
  const MacAddress mac = {0x02, 0x4A, 0x56, 0x00, 0x10, 0x01};
  // An address another run left behind goes too.
  ASSERT_TRUE(PublishVirtualInterface(mac, "192.168.10.100"));
  harness.ApplyJoin({.ssid = "Cafe"});
  harness.Advance(1000);
  ASSERT_TRUE(harness.MediaConnected());
  // The link is up, yet no address is published, and the last attempt records why and at which
  // step.
  EXPECT_EQ(FindIPAddress(mac), std::nullopt);
  raduru::ConnectionAttempt attempt;
  ASSERT_TRUE(harness.card().LastConnectionAttempt(attempt));
  EXPECT_EQ(attempt.reason, static_cast<uint32_t>(RADURU_REASON_NO_ADDRESS));
  EXPECT_EQ(attempt.step, static_cast<uint32_t>(RADURU_STEP_ADDRESS));
  // Dropping the link clears the way for the same join with a static address.
  harness.Set(ndis::OID_802_11_DISASSOCIATE, std::vector<uint8_t>(4));

  std::vector<uint8_t> settings(WLAN_IP_SETTINGS_SIZE);
  settings[64] = 10;
  settings[67] = 7;
  WriteU32LE(settings, 132, 1);
  ASSERT_TRUE(harness.card().ApplyIpSettings(settings));
  harness.ApplyJoin({.ssid = "Cafe"});
  harness.Advance(1000);
  ASSERT_TRUE(harness.MediaConnected());
  EXPECT_EQ(FindIPAddress(mac), "10.0.0.7");
  ASSERT_TRUE(harness.card().LastConnectionAttempt(attempt));
  // With the static address the same network completes and the attempt is recorded as connected.
  EXPECT_EQ(attempt.reason, static_cast<uint32_t>(RADURU_REASON_CONNECTED));
}

}  // namespace
