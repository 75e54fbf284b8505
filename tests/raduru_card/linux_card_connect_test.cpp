// Connecting the Linux card: the program's OID sets fill a pending intent
// that goes to wpa_supplicant's control socket as one network block where a
// driver would start to associate. A scripted control socket stands in for
// the daemon; the real daemon is exercised by scripts/test-real-kernel.sh.
#include <gtest/gtest.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "nic/interface_records.h"
#include "nic/ndis.h"
#include "raduru/ip_record.h"
#include "raduru/linux_card.h"
#include "raduru/nm_connection.h"
#include "raduru/takeover_record.h"
#include "raduru/wpa_events.h"
#include "raduru/wpa_network.h"
#include "tests/raduru_card/fake_network_manager.h"
#include "tests/raduru_card/linux_card_harness.h"
#include "tests/raduru_card/scripted_supplicant.h"
#include "tests/support/certificate_fixtures.h"

namespace {

using cardtest::LinuxHarness;
using raduru::PendingIntent;
using raduru::SupplicantSettings;
using raduru::WpaNetworkSetting;

// A 4-byte little-endian value, the form the integer OIDs are set with.
std::vector<uint8_t> U32(uint32_t value) {
  std::vector<uint8_t> bytes(4);
  WriteU32LE(bytes, 0, value);
  return bytes;
}

// An SSID longer than the record keeps its length in the length field, so
// the card sees the claim; only the bytes that fit are copied.
std::vector<uint8_t> SsidRecord(const std::string& ssid) {
  // With 33 'x', the length field says 33 while only record.size() - 4 bytes are copied; the card
  // refuses that claim below.
  std::vector<uint8_t> record(ndis::kSsidRecordSize);
  WriteU32LE(record, 0, static_cast<uint32_t>(ssid.size()));
  std::copy_n(ssid.begin(), std::min(ssid.size(), record.size() - 4), record.begin() + 4);
  return record;
}

// Total length, key index, key length, then the key at kWepHeaderSize. With index 0x80000001 the
// key went to slot 1 and also became the transmit key (wep_tx_keyidx 1); index 4 is refused.
std::vector<uint8_t> WepRecord(uint32_t index, const std::string& key) {
  std::vector<uint8_t> record(ndis::kWepHeaderSize + key.size());
  WriteU32LE(record, 0, static_cast<uint32_t>(record.size()));
  WriteU32LE(record, 4, index);
  WriteU32LE(record, 8, static_cast<uint32_t>(key.size()));
  std::copy(key.begin(), key.end(), record.begin() + ndis::kWepHeaderSize);
  return record;
}

// A zeroed record with 802.1X on, the EAP type and the PSK text; every other field is 0.
std::vector<uint8_t> SupplicantRecord(uint32_t eapType, const std::string& psk) {
  using namespace supplicant_config;
  std::vector<uint8_t> record(WLAN_SUPPLICANT_CONFIG_SIZE);
  WriteU32LE(record, k8021XEnabled, 1);
  WriteU32LE(record, kEapType, eapType);
  WriteFixedText(record, kPskKey, kLongTextSize, psk);
  return record;
}

std::string Value(const std::vector<WpaNetworkSetting>& settings, const std::string& name) {
  for (const WpaNetworkSetting& setting : settings)
    if (setting.name == name) return setting.value;
  // The sentinel makes a setting that was never built compare unequal to any real value and read
  // plainly in a failure.
  return "(none)";
}

// True if any event of kind contains part anywhere in its text.
bool Logged(const LinuxHarness& harness, raduru::BackendEventKind kind, const std::string& part) {
  for (const raduru::BackendEvent& event : const_cast<LinuxHarness&>(harness).events())
    if (event.kind == kind && event.text.find(part) != std::string::npos) return true;
  return false;
}

TEST(WpaNetwork, BlocksForEachKindOfNetwork) {
  PendingIntent open;
  open.ssid = "Cafe\"Net";
  std::string refusal;
  auto settings = raduru::BuildWpaNetwork(open, std::nullopt, {}, refusal);
  ASSERT_TRUE(settings);
  // Hex keeps the quote from ending the string early.
  EXPECT_EQ(Value(*settings, "ssid"), "43616665224e6574");
  EXPECT_EQ(Value(*settings, "key_mgmt"), "NONE");
  // An open network carries neither WEP keys nor a transmit index.
  EXPECT_EQ(Value(*settings, "wep_tx_keyidx"), "(none)");

  PendingIntent any;  // "ANY": a block without an SSID
  settings = raduru::BuildWpaNetwork(any, std::nullopt, {}, refusal);
  ASSERT_TRUE(settings);
  EXPECT_EQ(Value(*settings, "ssid"), "(none)");

  PendingIntent wep = open;
  wep.encryptionStatus = ndis::Ndis802_11WEPEnabled;
  // Slot 2 holds "abcde", which goes out in hex. Each authentication mode maps to its auth_alg
  // while the key stays in its own slot.
  wep.wepKeys[2] = {'a', 'b', 'c', 'd', 'e'};
  wep.wepTransmitKey = 2;
  for (const auto& [mode, algorithm] :
       {std::pair{ndis::Ndis802_11AuthModeOpen, "OPEN"},
        std::pair{ndis::Ndis802_11AuthModeShared, "SHARED"},
        std::pair{ndis::Ndis802_11AuthModeAutoSwitch, "OPEN SHARED"}}) {
    wep.authenticationMode = mode;
    settings = raduru::BuildWpaNetwork(wep, std::nullopt, {}, refusal);
    ASSERT_TRUE(settings);
    EXPECT_EQ(Value(*settings, "auth_alg"), algorithm);
    EXPECT_EQ(Value(*settings, "wep_key2"), "6162636465");
    EXPECT_EQ(Value(*settings, "wep_key0"), "(none)");
    EXPECT_EQ(Value(*settings, "wep_tx_keyidx"), "2");
  }

  PendingIntent adHoc = open;
  // IBSS gives mode 1 and carries the intent's frequency.
  adHoc.infrastructureMode = ndis::Ndis802_11IBSS;
  adHoc.frequencyMHz = 2437;
  settings = raduru::BuildWpaNetwork(adHoc, std::nullopt, {}, refusal);
  ASSERT_TRUE(settings);
  EXPECT_EQ(Value(*settings, "mode"), "1");
  EXPECT_EQ(Value(*settings, "frequency"), "2437");
}

TEST(WpaNetwork, PassphrasesTravelOnlyAsTheDerivedKey) {
  PendingIntent intent;
  intent.ssid = "IEEE";
  intent.authenticationMode = ndis::Ndis802_11AuthModeWPA2PSK;
  intent.encryptionStatus = ndis::Ndis802_11Encryption3Enabled;
  SupplicantSettings supplicant;
  supplicant.eapType = raduru::kEapTypePsk;
  supplicant.psk = "password";
  std::string refusal;
  auto settings = raduru::BuildWpaNetwork(intent, supplicant, {}, refusal);
  ASSERT_TRUE(settings) << refusal;
  EXPECT_EQ(Value(*settings, "proto"), "RSN");
  EXPECT_EQ(Value(*settings, "pairwise"), "CCMP");
  EXPECT_EQ(Value(*settings, "key_mgmt"), "WPA-PSK");
  // Protected management frames where offered: an access point requiring them is joined.
  EXPECT_EQ(Value(*settings, "ieee80211w"), "1");
  // IEEE 802.11i's test vector for "password" on "IEEE".
  EXPECT_EQ(Value(*settings, "psk"),
            "f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e");
  for (const WpaNetworkSetting& setting : *settings) {
    EXPECT_EQ(setting.value.find("password"), std::string::npos) << setting.name;
    EXPECT_EQ(setting.secret, setting.name == "psk") << setting.name;
  }

  // WPA with TKIP: proto WPA, and no ieee80211w line at all.
  intent.authenticationMode = ndis::Ndis802_11AuthModeWPAPSK;
  intent.encryptionStatus = ndis::Ndis802_11Encryption2Enabled;
  settings = raduru::BuildWpaNetwork(intent, supplicant, {}, refusal);
  ASSERT_TRUE(settings);
  EXPECT_EQ(Value(*settings, "proto"), "WPA");
  EXPECT_EQ(Value(*settings, "pairwise"), "TKIP");
  EXPECT_EQ(Value(*settings, "ieee80211w"), "(none)");

  // Without a network name a passphrase gives no key; a hex key needs none.
  intent.ssid.clear();
  EXPECT_FALSE(raduru::BuildWpaNetwork(intent, supplicant, {}, refusal));
  EXPECT_EQ(refusal, "a passphrase needs the network's name");
  // 64 characters count as the key itself, so no name is needed. "short" is refused even with the
  // name, and so is a PSK network with no supplicant settings.
  supplicant.psk = std::string(64, 'a');
  EXPECT_TRUE(raduru::BuildWpaNetwork(intent, supplicant, {}, refusal));
  supplicant.psk = "short";
  intent.ssid = "IEEE";
  EXPECT_FALSE(raduru::BuildWpaNetwork(intent, supplicant, {}, refusal));
  EXPECT_FALSE(raduru::BuildWpaNetwork(intent, std::nullopt, {}, refusal));
}

TEST(WpaNetwork, EapMethods) {
  PendingIntent intent;
  intent.ssid = "Corp";
  intent.authenticationMode = ndis::Ndis802_11AuthModeWPA2;
  intent.encryptionStatus = ndis::Ndis802_11Encryption3Enabled;
  SupplicantSettings supplicant;
  supplicant.userName = "rk-user";
  supplicant.loginName = "anonymous";
  supplicant.password = "pa\"ss";
  struct Case {
    uint32_t eapType, phase2;
    const char* eap;
    const char* inner;
  };
  // Each EAP type with its phase-2 number against the eap and phase2 strings expected; LEAP
  // carries no inner method.
  for (const Case& c : {Case{2, 0, "PEAP", "\"auth=MSCHAPV2\""}, Case{4, 1, "TTLS", "\"auth=PAP\""},
                        Case{4, 2, "TTLS", "\"auth=CHAP\""}, Case{4, 3, "TTLS", "\"auth=MSCHAP\""},
                        Case{4, 4, "TTLS", "\"auth=MSCHAPV2\""}, Case{1, 0, "LEAP", "(none)"}}) {
    supplicant.eapType = c.eapType;
    supplicant.eapPhase2 = c.phase2;
    std::string refusal;
    const auto settings = raduru::BuildWpaNetwork(intent, supplicant, {}, refusal);
    ASSERT_TRUE(settings) << refusal;
    EXPECT_EQ(Value(*settings, "key_mgmt"), "WPA-EAP");
    EXPECT_EQ(Value(*settings, "eap"), c.eap);
    EXPECT_EQ(Value(*settings, "phase2"), c.inner) << c.eap << c.phase2;
    EXPECT_EQ(Value(*settings, "identity"), raduru::HexEncode(std::string("rk-user")));
    EXPECT_EQ(Value(*settings, "anonymous_identity"), raduru::HexEncode(std::string("anonymous")));
    // The password's quote goes out inside the hex, like the SSID's.
    EXPECT_EQ(Value(*settings, "password"), "7061227373");
  }
  // Refused rather than weakened: TLS without its certificate, and a named
  // root that was not found would otherwise turn into "trust any server".
  std::string refusal;
  supplicant.eapType = raduru::kEapTypeTls;
  EXPECT_FALSE(raduru::BuildWpaNetwork(intent, supplicant, {}, refusal));
  supplicant.eapType = raduru::kEapTypePeap;
  supplicant.caName = "0123ABCD";
  EXPECT_FALSE(raduru::BuildWpaNetwork(intent, supplicant, {}, refusal));
  EXPECT_NE(refusal.find("0123ABCD"), std::string::npos);

  // Certificates travel as blobs the network names; the key is a secret.
  const raduru::EapCertificates certificates{{0x30, 0x01}, {0x30, 0x02}, {0x30, 0x03}};
  supplicant.eapType = raduru::kEapTypeTls;
  supplicant.loginName = "rk-client";
  const auto tls = raduru::BuildWpaNetwork(intent, supplicant, certificates, refusal);
  ASSERT_TRUE(tls) << refusal;
  EXPECT_EQ(Value(*tls, "eap"), "TLS");
  EXPECT_EQ(Value(*tls, "raduru-ca"), "3001");
  EXPECT_EQ(Value(*tls, "ca_cert"), "\"blob://raduru-ca\"");
  EXPECT_EQ(Value(*tls, "client_cert"), "\"blob://raduru-client\"");
  EXPECT_EQ(Value(*tls, "private_key"), "\"blob://raduru-key\"");
  EXPECT_EQ(Value(*tls, "identity"), raduru::HexEncode(std::string("rk-client")));
  EXPECT_EQ(Value(*tls, "password"), "(none)");
  for (const WpaNetworkSetting& setting : *tls) {
    // Only the raduru- entries are blobs, and only the key among them is secret.
    EXPECT_EQ(setting.blob, setting.name.rfind("raduru-", 0) == 0) << setting.name;
    EXPECT_EQ(setting.secret, setting.name == "raduru-key") << setting.name;
  }
}

TEST(WpaEvents, StatusAndRefusals) {
  using raduru::WpaEventKind;
  struct Case {
    const char* event;
    WpaEventKind kind;
    const char* reason;
  };
  // A temporary disable for WRONG_KEY reads as "wrong key"; any other reason is passed on after a
  // fixed phrase.
  for (const Case& c : {
           Case{"CTRL-EVENT-CONNECTED - Connection to 02:00:00:00:01:00 completed",
                WpaEventKind::kConnected, ""},
           Case{"CTRL-EVENT-DISCONNECTED bssid=02:00:00:00:01:00 reason=3",
                WpaEventKind::kDisconnected, ""},
           Case{"CTRL-EVENT-SSID-TEMP-DISABLED id=1 ssid=\"rk\" auth_failures=1 duration=10 "
                "reason=WRONG_KEY",
                WpaEventKind::kRefused, "wrong key"},
           Case{"CTRL-EVENT-SSID-TEMP-DISABLED id=1 ssid=\"rk\" auth_failures=1 duration=10 "
                "reason=CONN_FAILED",
                WpaEventKind::kRefused, "network disabled for now: CONN_FAILED"},
           Case{"CTRL-EVENT-EAP-FAILURE EAP authentication failed", WpaEventKind::kRefused,
                "EAP failure"},
           Case{"CTRL-EVENT-EAP-TLS-CERT-ERROR reason=1 depth=0", WpaEventKind::kRefused,
                "server certificate not trusted"},
           Case{"CTRL-EVENT-ASSOC-REJECT bssid=02:00:00:00:01:00 status_code=17",
                WpaEventKind::kRefused, "association refused (status 17)"},
           Case{"CTRL-EVENT-AUTH-REJECT 02:00:00:00:01:00 auth_type=1 auth_transaction=2 "
                "status_code=1",
                WpaEventKind::kRefused, "authentication refused (status 1)"},
           Case{"CTRL-EVENT-SCAN-RESULTS", WpaEventKind::kOther, ""},
       }) {
    const raduru::WpaEvent event = raduru::InterpretWpaEvent(c.event);
    EXPECT_EQ(event.kind, c.kind) << c.event;
    EXPECT_EQ(event.reason, c.reason) << c.event;
  }
  // Daemon states group into statuses 2, 3 and 5; nothing here maps to 4.
  for (const auto& [state, status] :
       {std::pair{"SCANNING", 2}, std::pair{"ASSOCIATING", 2}, std::pair{"DISCONNECTED", 2},
        std::pair{"ASSOCIATED", 3}, std::pair{"4WAY_HANDSHAKE", 3}, std::pair{"GROUP_HANDSHAKE", 3},
        std::pair{"COMPLETED", 5}})
    EXPECT_EQ(raduru::SupplicantStatusOfState(state), status) << state;
  EXPECT_EQ(raduru::StatusField("bssid=x\nwpa_state=COMPLETED\nssid=y\n", "wpa_state"),
            "COMPLETED");
  // The key must match whole: wpa_state_x does not count as wpa_state.
  EXPECT_EQ(raduru::StatusField("wpa_state_x=1\n", "wpa_state"), "");
}

class LinuxConnect : public ::testing::Test {
 protected:
  // Disassociated before Start, so each test begins with the card on no network.
  void SetUp() override {
    harness_.Disassociate();
    harness_.Start();
  }
  // The sets ApplyProfile sends, up to the SSID.
  void Apply(uint32_t authentication, uint32_t encryption, const std::string& ssid) {
    // Infrastructure mode, encryption and authentication first, then the SSID, whose answer is
    // kept for the test.
    EXPECT_TRUE(harness_.Set(ndis::OID_802_11_INFRASTRUCTURE_MODE, U32(1)).ok);
    EXPECT_TRUE(harness_.Set(ndis::OID_802_11_ENCRYPTION_STATUS, U32(encryption)).ok);
    EXPECT_TRUE(harness_.Set(ndis::OID_802_11_AUTHENTICATION_MODE, U32(authentication)).ok);
    ssidAnswer_ = harness_.Set(ndis::OID_802_11_SSID, SsidRecord(ssid));
  }
  // Only network 1's settings, with the 14-character "SET_NETWORK 1 " prefix cut off: "SET_NETWORK
  // 1 ssid 43..." gives "ssid 43...".
  std::vector<std::string> Network() {
    std::vector<std::string> settings;
    for (const std::string& command : supplicant_.commands())
      if (command.rfind("SET_NETWORK 1 ", 0) == 0) settings.push_back(command.substr(14));
    return settings;
  }

  LinuxHarness harness_;
  // Declared after harness_ because it is built from harness_.folder(), and members are built in
  // declaration order.
  cardtest::ScriptedSupplicant supplicant_{harness_.folder() + "/wpa/wlan0"};
  cardtest::Reply ssidAnswer_;
};

TEST_F(LinuxConnect, OpenAndWepGoAtTheSsid) {
  // The key set comes before the SSID and is held until the SSID sends the whole block.
  EXPECT_TRUE(harness_.Set(ndis::OID_802_11_ADD_WEP, WepRecord(0x80000001, "abcde")).ok);
  Apply(ndis::Ndis802_11AuthModeAutoSwitch, ndis::Ndis802_11WEPEnabled, "CafeNet");
  EXPECT_TRUE(ssidAnswer_.ok);
  EXPECT_EQ(Network(),
            (std::vector<std::string>{
                "ssid 436166654e6574", "scan_ssid 1", "key_mgmt NONE", "wep_key1 6162636465",
                "wep_tx_keyidx 1", "auth_alg OPEN SHARED", "id_str \"raduru\"", "priority 1000"}));
  // Beside the user's own network, not over it: nothing of theirs is disabled.
  const std::vector<std::string> commands = supplicant_.commands();
  EXPECT_EQ(std::vector<std::string>(commands.end() - 2, commands.end()),
            (std::vector<std::string>{"ENABLE_NETWORK 1", "REASSOCIATE"}));
  for (const std::string& command : commands)
    EXPECT_EQ(command.find("DISABLE_NETWORK"), std::string::npos);
  // The key is in no log line.
  for (const raduru::BackendEvent& event : harness_.events())
    EXPECT_EQ(event.text.find("6162636465"), std::string::npos) << event.text;
  EXPECT_TRUE(Logged(harness_, raduru::BackendEventKind::kSupplicantLog, "wep_key1=[secret]"));

  // Disassociating, even from another process, drops our network only.
  harness_.Start();
  EXPECT_TRUE(harness_.Set(ndis::OID_802_11_DISASSOCIATE, {}).ok);
  const std::vector<std::string> after = supplicant_.commands();
  const std::vector<std::string> tail(after.end() - 3, after.end());
  // Ours is removed by its id, between a DISCONNECT and a REASSOCIATE.
  EXPECT_EQ(tail, (std::vector<std::string>{"DISCONNECT", "REMOVE_NETWORK 1", "REASSOCIATE"}));
  // With nothing of ours left, another disassociation touches nothing.
  EXPECT_TRUE(harness_.Set(ndis::OID_802_11_DISASSOCIATE, {}).ok);
  // The only thing left to do is read network 0's id_str; nothing is removed.
  EXPECT_EQ(supplicant_.commands().back(), "GET_NETWORK 0 id_str");
}

TEST_F(LinuxConnect, WpaWaitsForTheSupplicantThenFollowsItsState) {
  Apply(ndis::Ndis802_11AuthModeWPA2PSK, ndis::Ndis802_11Encryption3Enabled, "IEEE");
  EXPECT_TRUE(ssidAnswer_.ok);
  // Without supplicant settings the SSID sends nothing; the block waits for ConfigureSupplicant.
  EXPECT_TRUE(Network().empty());
  EXPECT_TRUE(harness_.card().ConfigureSupplicant(SupplicantRecord(6, "password")));
  const std::vector<std::string> network = Network();
  EXPECT_NE(std::find(network.begin(), network.end(),
                      "psk f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e"),
            network.end());
  for (const raduru::BackendEvent& event : harness_.events())
    EXPECT_EQ(event.text.find("f42c6fc5"), std::string::npos) << event.text;

  // No state reported yet gives 2; 4WAY_HANDSHAKE gives 3, per the table above.
  EXPECT_EQ(harness_.card().SupplicantStatus(), 2);
  supplicant_.SetStatus("wpa_state=4WAY_HANDSHAKE\n");
  EXPECT_EQ(harness_.card().SupplicantStatus(), 3);
  supplicant_.SendEvent(
      "CTRL-EVENT-SSID-TEMP-DISABLED id=1 ssid=\"IEEE\" auth_failures=1 reason=WRONG_KEY");
  supplicant_.SetStatus("wpa_state=SCANNING\n");
  // The status round alone logs the refusal as it comes.
  const auto refusalLogged = [this] {
    return Logged(harness_, raduru::BackendEventKind::kSupplicantLog,
                  "wpa_supplicant refused the connection: wrong key");
  };
  // Each round advances the clock by the snapshot age so the query starts a fresh status round,
  // for up to 100 rounds of 10 ms.
  for (int i = 0; i < 100 && !refusalLogged(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    harness_.clock().Advance(raduru::LinuxCard::kSnapshotMaxAgeMs);
    harness_.Query(ndis::OID_GEN_MEDIA_CONNECT_STATUS, 4);
  }
  EXPECT_TRUE(refusalLogged());
  // SCANNING alone would give 2; the 4 comes from the refusal.
  EXPECT_EQ(harness_.card().SupplicantStatus(), 4);
  // The attempt tells where and why it stopped.
  raduru::ConnectionAttempt attempt;
  ASSERT_TRUE(harness_.card().LastConnectionAttempt(attempt));
  EXPECT_EQ(attempt.number, 1u);
  EXPECT_EQ(attempt.ssid, "IEEE");
  EXPECT_EQ(attempt.step, RADURU_STEP_KEY_EXCHANGE);
  EXPECT_EQ(attempt.reason, RADURU_REASON_WRONG_PSK);
  supplicant_.SetStatus("wpa_state=COMPLETED\nid=1\n");
  EXPECT_EQ(harness_.card().SupplicantStatus(), 5);
  ASSERT_TRUE(harness_.card().LastConnectionAttempt(attempt));
  // The daemon tries again; once ours completes, the attempt has succeeded.
  EXPECT_EQ(attempt.reason, RADURU_REASON_CONNECTED);
}

TEST_F(LinuxConnect, ASsidTheKernelNeverListsIsNotInRange) {
  // The kernel's scan list holds CafeNet only.
  Apply(ndis::Ndis802_11AuthModeOpen, ndis::Ndis802_11WEPDisabled, "Elsewhere");
  ASSERT_TRUE(ssidAnswer_.ok);
  const auto outcome = [this] {
    raduru::ConnectionAttempt attempt;
    EXPECT_TRUE(harness_.card().LastConnectionAttempt(attempt));
    return attempt.reason;
  };
  // The owner is given its time to scan, then the absence is the reason.
  harness_.clock().Advance(raduru::LinuxCard::kNotFoundAfterMs - 1);
  EXPECT_EQ(outcome(), RADURU_REASON_IN_PROGRESS);
  harness_.clock().Advance(1);
  EXPECT_EQ(outcome(), RADURU_REASON_NOT_IN_RANGE);
  // Heard before the attempt began: gone since, so still not in range.
  nlfixture::Bss elsewhere = LinuxHarness::CafeNet();
  elsewhere.elements = nlfixture::SsidElement("Elsewhere");
  // Heard one millisecond before the attempt began.
  elsewhere.seenMsAgo = raduru::LinuxCard::kNotFoundAfterMs + 1;
  harness_.SetScan({LinuxHarness::CafeNet(), elsewhere});
  EXPECT_EQ(outcome(), RADURU_REASON_NOT_IN_RANGE);
  // Just updated by the kernel, but its last frame came before the attempt
  // began: the frame's time counts.
  elsewhere.seenMsAgo = 0;
  // The clock's milliseconds times 1,000,000 give nanoseconds; the frame lands one millisecond
  // before the attempt began.
  elsewhere.lastFrameBootNs =
      uint64_t{harness_.clock().TickCount() - raduru::LinuxCard::kNotFoundAfterMs - 1} * 1000000;
  harness_.SetScan({LinuxHarness::CafeNet(), elsewhere});
  EXPECT_EQ(outcome(), RADURU_REASON_NOT_IN_RANGE);
  elsewhere.lastFrameBootNs.reset();
  // Once the kernel hears it (a hidden network after a probe), the owner keeps trying.
  elsewhere.seenMsAgo = raduru::LinuxCard::kNotFoundAfterMs;
  elsewhere.capability = 0x0401;  // open, as the profile
  harness_.SetScan({LinuxHarness::CafeNet(), elsewhere});
  EXPECT_EQ(outcome(), RADURU_REASON_IN_PROGRESS);
}

TEST_F(LinuxConnect, ANetworkThatAnswersWithAnotherSecurityIsAMismatchNamingBoth) {
  // CafeNet offers WPA2-PSK; the profile has no security.
  Apply(ndis::Ndis802_11AuthModeOpen, ndis::Ndis802_11WEPDisabled, "CafeNet");
  ASSERT_TRUE(ssidAnswer_.ok);
  const auto outcome = [this] {
    raduru::ConnectionAttempt attempt;
    EXPECT_TRUE(harness_.card().LastConnectionAttempt(attempt));
    return attempt;
  };
  harness_.clock().Advance(raduru::LinuxCard::kNotFoundAfterMs - 1);
  EXPECT_EQ(outcome().reason, RADURU_REASON_IN_PROGRESS);
  harness_.clock().Advance(1);
  EXPECT_EQ(outcome().reason, RADURU_REASON_SECURITY_MISMATCH);
  EXPECT_EQ(outcome().detail,
            "The network in the air uses WPA2-PSK; the profile uses no security.");
  // One access point with the name that fits is enough for the owner to go on.
  nlfixture::Bss open;
  // A second access point with the same name and default security is enough.
  open.bssid = {0x02, 0x00, 0x00, 0x00, 0x00, 0x07};
  open.elements = nlfixture::SsidElement("CafeNet");
  harness_.SetScan({LinuxHarness::CafeNet(), open});
  EXPECT_EQ(outcome().reason, RADURU_REASON_IN_PROGRESS);
}

TEST_F(LinuxConnect, TheOwnersNotFoundIsAMismatchWhenTheNetworkAnswersAtOnce) {
  Apply(ndis::Ndis802_11AuthModeOpen, ndis::Ndis802_11WEPDisabled, "CafeNet");
  ASSERT_TRUE(ssidAnswer_.ok);
  supplicant_.SendEvent("CTRL-EVENT-NETWORK-NOT-FOUND");
  raduru::ConnectionAttempt attempt;
  // The event arrives on the control socket in its own time, so this polls for up to 100 rounds of
  // 10 ms with the clock advancing alongside. The mismatch comes well before kNotFoundAfterMs.
  for (int i = 0; i < 100 && attempt.reason == RADURU_REASON_IN_PROGRESS; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    harness_.clock().Advance(10);
    ASSERT_TRUE(harness_.card().LastConnectionAttempt(attempt));
  }
  EXPECT_EQ(attempt.reason, RADURU_REASON_SECURITY_MISMATCH);
  // Nothing with the name answers: the owner was right.
  harness_.SetScan({});
  ASSERT_TRUE(harness_.card().LastConnectionAttempt(attempt));
  EXPECT_EQ(attempt.reason, RADURU_REASON_NOT_IN_RANGE);
}

TEST_F(LinuxConnect, AnyWithoutAnOpenNamedNetworkIsNotInRange) {
  // The kernel hears CafeNet only, which has security.
  Apply(ndis::Ndis802_11AuthModeOpen, ndis::Ndis802_11WEPDisabled, "");
  ASSERT_TRUE(ssidAnswer_.ok);
  // "ANY" sends a block with no ssid line.
  for (const std::string& setting : Network()) EXPECT_NE(setting.rfind("ssid ", 0), 0u) << setting;
  const auto outcome = [this] {
    raduru::ConnectionAttempt attempt;
    EXPECT_TRUE(harness_.card().LastConnectionAttempt(attempt));
    return attempt;
  };
  harness_.clock().Advance(raduru::LinuxCard::kNotFoundAfterMs - 1);
  EXPECT_EQ(outcome().reason, RADURU_REASON_IN_PROGRESS);
  harness_.clock().Advance(1);
  EXPECT_EQ(outcome().reason, RADURU_REASON_NOT_IN_RANGE);
  EXPECT_NE(outcome().detail.find("No open network"), std::string::npos);
  nlfixture::Bss open;
  // An entry with a name and default security turns "ANY" back to in progress.
  open.elements = nlfixture::SsidElement("Lobby");
  harness_.SetScan({LinuxHarness::CafeNet(), open});
  EXPECT_EQ(outcome().reason, RADURU_REASON_IN_PROGRESS);
}

TEST_F(LinuxConnect, RefusalsAreFailuresThatSayWhy) {
  // A passphrase that is too short never reaches the daemon.
  Apply(ndis::Ndis802_11AuthModeWPA2PSK, ndis::Ndis802_11Encryption3Enabled, "IEEE");
  // The PSK is refused before any command is sent, and the log says so.
  EXPECT_FALSE(harness_.card().ConfigureSupplicant(SupplicantRecord(6, "short")));
  EXPECT_TRUE(Network().empty());
  EXPECT_TRUE(Logged(harness_, raduru::BackendEventKind::kLog, "Connect on wlan0 refused: "));

  // Bad records are refused before anything is sent.
  EXPECT_EQ(harness_.Set(ndis::OID_802_11_SSID, SsidRecord(std::string(33, 'x'))).status,
            WLAN_NDIS_STATUS_INVALID_DATA);
  EXPECT_EQ(harness_.Set(ndis::OID_802_11_ADD_WEP, WepRecord(4, "abcde")).status,
            WLAN_NDIS_STATUS_INVALID_DATA);
  EXPECT_EQ(harness_.Set(ndis::OID_802_11_AUTHENTICATION_MODE, U32(8)).status,
            WLAN_NDIS_STATUS_INVALID_DATA);
  EXPECT_EQ(harness_.Set(ndis::OID_802_11_AUTHENTICATION_MODE, {1, 0}).status,
            WLAN_NDIS_STATUS_INVALID_LENGTH);
  // A fixed rate needs privilege; all rates are what the owner does anyway.
  EXPECT_EQ(harness_.Set(ndis::OID_802_11_DESIRED_RATES, {0x6C}).status,
            WLAN_NDIS_STATUS_NOT_SUPPORTED);
  // A static address has no path without NetworkManager; DHCP is the owner's own.
  std::vector<uint8_t> address(WLAN_IP_SETTINGS_SIZE);
  WriteU32LE(address, ip_settings::kIpSettingEnabled, 1);
  address[ip_settings::kAddresses] = 10;
  address[ip_settings::kAddresses + 3] = 7;
  WriteU32LE(address, ip_settings::kAddresses + 4, 0x00FFFFFF);
  EXPECT_FALSE(harness_.card().ApplyIpSettings(address));
  EXPECT_TRUE(Logged(harness_, raduru::BackendEventKind::kLog,
                     "Static address on wlan0 refused: wpa_supplicant alone takes an address "
                     "from DHCP only"));
  WriteU32LE(address, ip_settings::kAddresses + 4, 0x00FF00FF);
  EXPECT_FALSE(harness_.card().ApplyIpSettings(address));
  EXPECT_TRUE(Logged(harness_, raduru::BackendEventKind::kLog, "not a run of leading ones"));
  WriteU32LE(address, ip_settings::kDhcpEnabled, 1);
  // With DHCP on, the static part no longer matters; an all-zero record is accepted and a record
  // one byte short is not.
  EXPECT_TRUE(harness_.card().ApplyIpSettings(address));
  EXPECT_TRUE(harness_.card().ApplyIpSettings(std::vector<uint8_t>(WLAN_IP_SETTINGS_SIZE)));
  EXPECT_FALSE(harness_.card().ApplyIpSettings(std::vector<uint8_t>(WLAN_IP_SETTINGS_SIZE - 1)));
}

TEST(LinuxConnectOwner, NoDaemonMeansFailure) {
  LinuxHarness harness;
  harness.Disassociate();
  harness.Start();
  // The answer is ignored; the SSID below is the set that needs the daemon.
  harness.Set(ndis::OID_802_11_AUTHENTICATION_MODE, U32(0));
  const cardtest::Reply answer = harness.Set(ndis::OID_802_11_SSID, SsidRecord("CafeNet"));
  EXPECT_EQ(answer.status, WLAN_NDIS_STATUS_FAILURE);
  // The failure log names the control socket path it tried.
  EXPECT_TRUE(Logged(harness, raduru::BackendEventKind::kLog, "/wpa/wlan0: "));
}

// Under NetworkManager, with the user's own connection and settings in place:
// the card drops only the connection it made, and hands Autoconnect back as
// it found it.
class NmOwned : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipped rather than failed when the private bus could not start.
    if (!manager_.ready()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
    harness_.Disassociate();
    harness_.UseSystemBus(manager_.address());
  }
  bool RecordLeft() const {
    return std::filesystem::exists(raduru::TakeoverPath(harness_.folder(), "wlan0"));
  }

  LinuxHarness harness_;
  // Declared after harness_ because it is built from harness_.folder(); it is destroyed first.
  cardtest::FakeNetworkManager manager_{harness_.folder(), true};
};

TEST_F(NmOwned, DisconnectLeavesTheUsersConnectionAndDropsOurs) {
  const std::string users = manager_.ActivateUsersConnection("Home");
  harness_.Start();
  // Before anything of ours exists, disassociating neither changes the active connection nor
  // deactivates anything.
  EXPECT_TRUE(harness_.Set(ndis::OID_802_11_DISASSOCIATE, {}).ok);
  EXPECT_EQ(manager_.activeConnection(), users);
  EXPECT_TRUE(manager_.deactivated().empty());

  harness_.Set(ndis::OID_802_11_INFRASTRUCTURE_MODE, U32(1));
  harness_.Set(ndis::OID_802_11_AUTHENTICATION_MODE, U32(ndis::Ndis802_11AuthModeOpen));
  ASSERT_TRUE(harness_.Set(ndis::OID_802_11_SSID, SsidRecord("CafeNet")).ok);
  const std::string ours = manager_.activeConnection();
  ASSERT_NE(ours, users);
  EXPECT_EQ(manager_.activeId(), raduru::kNmConnectionId);
  EXPECT_TRUE(manager_.deactivated().empty());  // the user's went by NetworkManager's hand
  EXPECT_TRUE(harness_.Set(ndis::OID_802_11_DISASSOCIATE, {}).ok);
  // Only the connection the card made is deactivated; the fake then reports no active connection.
  EXPECT_EQ(manager_.deactivated(), std::vector<std::string>{ours});
}

TEST_F(NmOwned, AutoconnectIsHandedBackAsItWasFound) {
  for (const bool usersChoice : {true, false}) {
    SCOPED_TRACE(usersChoice ? "on" : "switched off by the user");
    manager_.SetAutoconnect(usersChoice);
    harness_.Start();
    harness_.card().LetOwnerConnect(false);
    // In the first round Autoconnect was on, so the card wrote false and left its takeover record;
    // in the second it was already off, so nothing was written and no record was left.
    EXPECT_FALSE(manager_.autoconnect());
    EXPECT_EQ(RecordLeft(), usersChoice);  // nothing to hand back when it was off
    harness_.card().LetOwnerConnect(true);
    EXPECT_EQ(manager_.autoconnect(), usersChoice);
    EXPECT_FALSE(RecordLeft());
  }
  // Only the value it switched off was ever written, and only back on.
  EXPECT_EQ(manager_.autoconnectWrites(), (std::vector<bool>{false, true}));
}

TEST(LinuxConnectLink, AConnectionCountsOnceItsPortIsOpen) {
  LinuxHarness harness;
  nlfixture::Station station;
  // Associated but not authorized counts as disconnected.
  station.authorized = false;
  harness.Associate(station);
  harness.Start();
  EXPECT_EQ(harness.Query(ndis::OID_GEN_MEDIA_CONNECT_STATUS, 4).U32(),
            ndis::NdisMediaStateDisconnected);
  station.authorized = true;
  harness.Associate(station);
  // Advanced past the snapshot age so the card reads the station again.
  harness.clock().Advance(raduru::LinuxCard::kSnapshotMaxAgeMs);
  EXPECT_EQ(harness.Query(ndis::OID_GEN_MEDIA_CONNECT_STATUS, 4).U32(),
            ndis::NdisMediaStateConnected);
}

}  // namespace

namespace {

// A certificate file as NetworkManager's path scheme carries it: a file URI
// ending in a zero byte.
std::vector<uint8_t> NmFilePath(const std::string& file) {
  const std::string uri = "file://" + file;
  std::vector<uint8_t> bytes(uri.begin(), uri.end());
  bytes.push_back(0);
  return bytes;
}

// First match, or nullptr when the key is absent, which the tests use to check that a key is not
// set.
const raduru::NmValue* NmFind(const std::vector<raduru::NmSetting>& settings,
                              const std::string& group, const std::string& key) {
  for (const raduru::NmSetting& setting : settings)
    if (setting.group == group && setting.key == key) return &setting.value;
  return nullptr;
}

TEST(NmConnection, VolatileConnectionsForEachKindOfNetwork) {
  PendingIntent intent;
  intent.ssid = "IEEE";
  std::string refusal;
  auto open = raduru::BuildNmConnection(intent, std::nullopt, {}, refusal);
  ASSERT_TRUE(open) << refusal;
  EXPECT_EQ(NmFind(*open, "connection", "id")->text, "raduru");
  EXPECT_EQ(NmFind(*open, "802-11-wireless", "ssid")->bytes,
            (std::vector<uint8_t>{'I', 'E', 'E', 'E'}));
  EXPECT_EQ(NmFind(*open, "802-11-wireless-security", "key-mgmt"), nullptr);
  EXPECT_EQ(NmFind(*open, "ipv4", "method")->text, "auto");

  intent.encryptionStatus = ndis::Ndis802_11WEPEnabled;
  intent.authenticationMode = ndis::Ndis802_11AuthModeShared;
  intent.wepKeys[1] = {1, 2, 3, 4, 5};
  intent.wepTransmitKey = 1;
  auto wep = raduru::BuildNmConnection(intent, std::nullopt, {}, refusal);
  ASSERT_TRUE(wep);
  EXPECT_EQ(NmFind(*wep, "802-11-wireless-security", "wep-key1")->text, "0102030405");
  EXPECT_TRUE(NmFind(*wep, "802-11-wireless-security", "wep-key1")->secret);
  // The WEP key goes as hex text marked secret; the type and the transmit index are numbers.
  EXPECT_EQ(NmFind(*wep, "802-11-wireless-security", "wep-key-type")->number, 1u);
  EXPECT_EQ(NmFind(*wep, "802-11-wireless-security", "wep-tx-keyidx")->number, 1u);
  EXPECT_EQ(NmFind(*wep, "802-11-wireless-security", "auth-alg")->text, "shared");

  intent.authenticationMode = ndis::Ndis802_11AuthModeWPA2PSK;
  intent.encryptionStatus = ndis::Ndis802_11Encryption3Enabled;
  SupplicantSettings supplicant;
  supplicant.eapType = raduru::kEapTypePsk;
  supplicant.psk = "password";
  auto psk = raduru::BuildNmConnection(intent, supplicant, {}, refusal);
  ASSERT_TRUE(psk);
  // The same derived key as in the wpa_supplicant block; the passphrase itself never travels.
  EXPECT_EQ(NmFind(*psk, "802-11-wireless-security", "psk")->text,
            "f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e");
  EXPECT_EQ(NmFind(*psk, "802-11-wireless-security", "proto")->strings,
            std::vector<std::string>{"rsn"});
  EXPECT_EQ(NmFind(*psk, "802-11-wireless-security", "pairwise")->strings,
            std::vector<std::string>{"ccmp"});

  intent.authenticationMode = ndis::Ndis802_11AuthModeWPA2;
  supplicant.eapType = raduru::kEapTypeTtls;
  supplicant.eapPhase2 = 2;
  supplicant.userName = "rk-user";
  supplicant.password = "pw";
  // Certificates travel as file paths: CA, client bundle and bundle password; here only the CA is
  // given.
  auto ttls =
      raduru::BuildNmConnection(intent, supplicant, {"/run/user/1/ca.der", "", ""}, refusal);
  ASSERT_TRUE(ttls) << refusal;
  EXPECT_EQ(NmFind(*ttls, "802-1x", "eap")->strings, std::vector<std::string>{"ttls"});
  // Phase-2 number 2 gives "chap", as with TTLS in the wpa_supplicant block.
  EXPECT_EQ(NmFind(*ttls, "802-1x", "phase2-auth")->text, "chap");
  // Certificates go as files: NetworkManager's path scheme ends in a zero byte.
  EXPECT_EQ(NmFind(*ttls, "802-1x", "ca-cert")->bytes, NmFilePath("/run/user/1/ca.der"));
  EXPECT_TRUE(NmFind(*ttls, "802-1x", "password")->secret);

  // Refused: a root that was not found, TLS without its key, "ANY" with security.
  supplicant.caName = "AB";
  EXPECT_FALSE(raduru::BuildNmConnection(intent, supplicant, {}, refusal));
  supplicant.caName.clear();
  supplicant.eapType = raduru::kEapTypeTls;
  EXPECT_FALSE(raduru::BuildNmConnection(intent, supplicant, {}, refusal));
  intent.ssid.clear();
  EXPECT_FALSE(raduru::BuildNmConnection(intent, std::nullopt, {}, refusal));

  // NetworkManager device states map onto the same statuses as the daemon's states.
  for (const auto& [state, status] :
       {std::pair{30u, 2}, std::pair{40u, 2}, std::pair{50u, 3}, std::pair{60u, 4},
        std::pair{70u, 5}, std::pair{100u, 5}, std::pair{110u, 2}, std::pair{120u, 4}})
    EXPECT_EQ(raduru::SupplicantStatusOfDeviceState(state), status) << state;
}

TEST(IpRecord, StaticSettingsOrDhcp) {
  using namespace ip_settings;
  std::vector<uint8_t> record(WLAN_IP_SETTINGS_SIZE);
  const auto put = [&record](size_t offset, raduru::Ipv4 address) {
    std::copy(address.begin(), address.end(), record.begin() + static_cast<long>(offset));
  };
  WriteU32LE(record, kIpSettingEnabled, 1);
  put(kAddresses, {10, 0, 0, 7});
  put(kAddresses + 4, {255, 255, 255, 0});
  put(kAddresses + 16, {192, 168, 1, 9});  // the second slot is empty: skipped
  put(kAddresses + 20, {255, 255, 255, 255});
  // The first gateway slot is left empty; the second still counts.
  put(kGateways + 4, {10, 0, 0, 1});
  put(kDns, {10, 0, 0, 53});
  put(kDns + 28, {9, 9, 9, 9});
  std::optional<raduru::StaticIpv4> address;
  std::string refusal;
  ASSERT_TRUE(raduru::ReadIpRecord(record, address, refusal));
  ASSERT_TRUE(address);
  EXPECT_EQ(raduru::DescribeStaticIpv4(*address),
            "10.0.0.7/24, 192.168.1.9/32, gateway 10.0.0.1, DNS 10.0.0.53, DNS 9.9.9.9");

  // DHCP wins, and so does a record whose static settings are off or empty.
  struct Case {
    size_t offset;
    uint32_t value;
  };
  // DHCP on, static settings off, or the first address zeroed: each still reads successfully and
  // yields no static address.
  for (const Case& c : {Case{kDhcpEnabled, 1}, Case{kIpSettingEnabled, 0}, Case{kAddresses, 0}}) {
    std::vector<uint8_t> dhcp = record;
    WriteU32LE(dhcp, c.offset, c.value);
    EXPECT_TRUE(raduru::ReadIpRecord(dhcp, address, refusal));
    EXPECT_FALSE(address) << c.offset;
  }
  // Masks that are not a run of leading ones.
  for (const raduru::Ipv4 mask :
       {raduru::Ipv4{255, 0, 255, 0}, raduru::Ipv4{0, 0, 0, 0}, raduru::Ipv4{0, 255, 255, 255}}) {
    std::vector<uint8_t> bad = record;
    std::copy(mask.begin(), mask.end(), bad.begin() + kAddresses + 4);
    EXPECT_FALSE(raduru::ReadIpRecord(bad, address, refusal));
    // The refusal names the address and the mask in dotted form.
    EXPECT_NE(refusal.find("10.0.0.7 has the mask " + raduru::DottedIpv4(mask)), std::string::npos)
        << refusal;
  }
}

TEST(NmConnection, StaticAddressAnyNetworkAndTls) {
  PendingIntent intent;
  intent.ssid = "IEEE";
  raduru::StaticIpv4 address;
  address.addresses = {{{10, 0, 0, 7}, 24}};
  address.gateways = {{10, 0, 0, 1}, {10, 0, 0, 2}};
  address.dns = {{10, 0, 0, 53}, {9, 9, 9, 9}};
  intent.staticIpv4 = address;
  std::string refusal;
  auto manual = raduru::BuildNmConnection(intent, std::nullopt, {}, refusal);
  ASSERT_TRUE(manual) << refusal;
  EXPECT_EQ(NmFind(*manual, "ipv4", "method")->text, "manual");
  const raduru::NmValue& addresses = *NmFind(*manual, "ipv4", "address-data");
  ASSERT_EQ(addresses.addresses.size(), 1u);
  EXPECT_EQ(addresses.addresses[0].address, "10.0.0.7");
  EXPECT_EQ(addresses.addresses[0].prefix, 24u);
  // Of the two gateways only the first goes out.
  EXPECT_EQ(NmFind(*manual, "ipv4", "gateway")->text, "10.0.0.1");
  // DNS servers travel in network byte order: the bytes in memory are the octets.
  const std::vector<uint32_t>& dns = NmFind(*manual, "ipv4", "dns")->numbers;
  ASSERT_EQ(dns.size(), 2u);
  std::array<uint8_t, 8> octets{};
  std::memcpy(octets.data(), dns.data(), octets.size());
  EXPECT_EQ(octets, (std::array<uint8_t, 8>{10, 0, 0, 53, 9, 9, 9, 9}));

  // "ANY": an open network is named by the owner once it has picked one.
  intent.ssid.clear();
  intent.staticIpv4.reset();
  auto any = raduru::BuildNmConnection(intent, std::nullopt, {}, refusal);
  ASSERT_TRUE(any) << refusal;
  EXPECT_EQ(NmFind(*any, "802-11-wireless", "ssid"), nullptr);
  // NmSsidSetting gives the name's bytes as an ssid setting once the owner has picked one.
  EXPECT_EQ(raduru::NmSsidSetting("Lobby").value.bytes,
            (std::vector<uint8_t>{'L', 'o', 'b', 'b', 'y'}));

  // TLS: one PKCS #12 bundle as certificate and key, its password a secret.
  intent.ssid = "Corp";
  intent.authenticationMode = ndis::Ndis802_11AuthModeWPA2;
  intent.encryptionStatus = ndis::Ndis802_11Encryption3Enabled;
  SupplicantSettings supplicant;
  supplicant.eapType = raduru::kEapTypeTls;
  supplicant.loginName = "rk-client";
  auto tls =
      raduru::BuildNmConnection(intent, supplicant, {"/r/ca.der", "/r/c.p12", "0123abcd"}, refusal);
  ASSERT_TRUE(tls) << refusal;
  EXPECT_EQ(NmFind(*tls, "802-1x", "eap")->strings, std::vector<std::string>{"tls"});
  EXPECT_EQ(NmFind(*tls, "802-1x", "identity")->text, "rk-client");
  EXPECT_EQ(NmFind(*tls, "802-1x", "client-cert")->bytes, NmFilePath("/r/c.p12"));
  EXPECT_EQ(NmFind(*tls, "802-1x", "private-key")->bytes, NmFilePath("/r/c.p12"));
  EXPECT_EQ(NmFind(*tls, "802-1x", "private-key-password")->text, "0123abcd");
  EXPECT_TRUE(NmFind(*tls, "802-1x", "private-key-password")->secret);
  EXPECT_EQ(NmFind(*tls, "802-1x", "password"), nullptr);
}

TEST(CertificateBlobs, TheClientBundleOpensWithItsOwnPasswordOnly) {
  const KeyPointer key = NewKey();
  const std::time_t now = std::time(nullptr);
  // Self-signed: the same key is subject and issuer.
  const CertificatePointer certificate =
      MakeCertificate({"rk-client", "", "", now, now + 3600, "digitalSignature", false}, key.get(),
                      nullptr, key.get());
  // The encoder allocates the DER itself, so it is copied out and freed with OPENSSL_free.
  const auto der = [](auto* object, auto encode) {
    unsigned char* bytes = nullptr;
    const int length = encode(object, &bytes);
    std::vector<uint8_t> out(bytes, bytes + length);
    OPENSSL_free(bytes);
    return out;
  };
  raduru::EapCertificates certificates;
  certificates.clientDer = der(certificate.get(), i2d_X509);
  certificates.clientKeyDer = der(key.get(), i2d_PrivateKey);
  std::string failure;
  const auto bundle = raduru::ProtectClientKey(certificates, failure);
  ASSERT_TRUE(bundle) << failure;
  // 32 lowercase hex characters.
  EXPECT_EQ(bundle->password.size(), 32u);
  EXPECT_EQ(bundle->password.find_first_not_of("0123456789abcdef"), std::string::npos);

  const unsigned char* bytes = bundle->pkcs12.data();
  PKCS12* pkcs12 = d2i_PKCS12(nullptr, &bytes, static_cast<long>(bundle->pkcs12.size()));
  ASSERT_NE(pkcs12, nullptr);
  EVP_PKEY* readKey = nullptr;
  X509* readCertificate = nullptr;
  // A wrong password fails to parse; the bundle's own password gives back the same certificate and
  // key.
  EXPECT_EQ(PKCS12_parse(pkcs12, "not the password", &readKey, &readCertificate, nullptr), 0);
  ASSERT_EQ(PKCS12_parse(pkcs12, bundle->password.c_str(), &readKey, &readCertificate, nullptr), 1);
  EXPECT_EQ(X509_cmp(readCertificate, certificate.get()), 0);
  EXPECT_EQ(EVP_PKEY_eq(readKey, key.get()), 1);
  EVP_PKEY_free(readKey);
  X509_free(readCertificate);
  PKCS12_free(pkcs12);

  // Every bundle has a password of its own.
  const auto again = raduru::ProtectClientKey(certificates, failure);
  ASSERT_TRUE(again);
  EXPECT_NE(again->password, bundle->password);

  // A key of {0x30, 0x00} cannot be read back, so no bundle is made.
  certificates.clientKeyDer = {0x30, 0x00};
  EXPECT_FALSE(raduru::ProtectClientKey(certificates, failure));
  EXPECT_EQ(failure, "the client certificate or its key does not read back");
}

}  // namespace
