// The library's card met by the program's own adapter code, as the program
// reaches it: through the C interface only.
#include <gmock/gmock.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "model/information_elements.h"
#include "nic/jv_adapter.h"
#include "nic/ndis.h"
#include "nic/nic_manager.h"
#include "platform/bytes.h"
#include "security/profile_security.h"
#include "security/psk.h"
#include "tests/raduru/card_fixture.h"

TEST_F(CardTest, AdapterReadsTheDefaultScenarioScan) {
  Select();
  StaticProperty capabilities;
  manager_->RefreshStaticProperty(capabilities);
  CAdapter& adapter = *manager_->GetAdapter();
  adapter.StartScan();
  // RaduruControl_AdvanceTime moves the library's simulated time 3000 ms past StartScan, and
  // clock_ separately moves the manager's own clock by 5000. RefreshBSS is asserted only after
  // both clocks have moved.
  RaduruControl_AdvanceTime(3000);
  clock_.Advance(5000);
  ASSERT_TRUE(adapter.RefreshBSS());

  // Holds the six fields compared for each network; the defaulted operator== compares all of them,
  // so one EXPECT_EQ checks a whole entry.
  struct Seen {
    int channel;
    uint32_t phy;
    uint32_t privacy;
    uint32_t wpa;
    uint32_t keys;
    uint32_t cipher;
    bool operator==(const Seen&) const = default;
  };
  std::map<std::string, Seen> seen;
  BssEntry entry;
  // GetBSSEntry returns false past the last entry, which ends the loop. The SSID is cut to
  // ssidLength because the array can be longer than the name. Two entries with the same SSID would
  // leave only the later one in the map.
  for (int i = 0; adapter.GetBSSEntry(i, entry); ++i) {
    const std::string ssid(entry.ssid.begin(), entry.ssid.begin() + entry.ssidLength);
    seen[ssid] = {entry.channel,    entry.phyKind, entry.privacy,
                  entry.wpaVersion, entry.keyMgmt, entry.pairwiseCipher};
  }
  // 2.4 GHz OFDM is phy 4, DSSS-only 2, 5 GHz OFDM 8. The card is idle on 2.4 GHz but
  // takes in both bands, so the 5 GHz network ("Roof-5GHz") is listed too;
  // the hidden one ("Backroom") is heard but filtered out.
  const std::map<std::string, Seen> expected = {
      {"Lobby", {1, 4, 0, 0, 0, 0}},
      {"Office-WEP64", {6, 4, 1, 0, 0, 0}},
      {"Lab-WEP128", {11, 4, 1, 0, 0, 0}},
      {"Home-WPA", {3, 4, 1, kWpaVersionWpa, kKeyMgmtPsk, kCipherTkip}},
      {"Home-WPA2", {9, 4, 1, kWpaVersionWpa2, kKeyMgmtPsk, kCipherCcmp}},
      {"Corp-8021X", {6, 4, 1, kWpaVersionWpa2, kKeyMgmt8021X, kCipherCcmp}},
      {"Picnic", {10, 2, 0, 0, 0, 0}},
      {"Roof-5GHz", {36, 8, 1, kWpaVersionWpa2, kKeyMgmtPsk, kCipherCcmp}},
  };
  // Every expected network must be present and match field by field; the size check after the loop
  // then rules out any extra entry, such as the hidden network.
  for (const auto& [ssid, want] : expected) {
    SCOPED_TRACE(ssid);
    ASSERT_TRUE(seen.count(ssid));
    EXPECT_EQ(seen[ssid], want);
  }
  EXPECT_EQ(seen.size(), expected.size());
}

// Drives the program's usual sequence (capabilities, disassociate, scan, radio, then a WEP and a
// WPA2 apply, each followed by a status and counter poll) and then checks every request the
// library logged during the run.
TEST_F(CardTest, EveryRequestOfTheProgramGetsAWellFormedAnswer) {
  Select();
  StaticProperty capabilities;
  DynamicProperty status;
  uint32_t sent = 0;
  uint32_t received = 0;
  manager_->RefreshStaticProperty(capabilities);
  manager_->Disassociate();
  // The static_cast relies on the selected adapter being a CJVAdapter; the radio calls below are
  // reached through it.
  CJVAdapter& adapter = static_cast<CJVAdapter&>(*manager_->GetAdapter());
  adapter.StartScan();
  RaduruControl_AdvanceTime(3000);
  clock_.Advance(5000);
  adapter.RefreshBSS();
  ASSERT_TRUE(adapter.SetRadio(1));
  ASSERT_TRUE(adapter.GetRadio().has_value());

  Profile wep = Network("Office-WEP64");
  WepKeySet keys;
  // Ten hex digits make a 40-bit key, the WEP64 size, the same key the association cases treat as
  // right for Office-WEP64.
  keys.Keys[0] = "1A2B3C4D5E";
  StoreWepKeySet(wep, keys);
  Profile psk = Network("Home-WPA2");
  StorePreSharedKey(psk, "staple-battery-2005", true);
  // status is overwritten on each pass, so after the loop it holds the state following the WPA2
  // apply, which the assertion below checks.
  for (Profile* profile : {&wep, &psk}) {
    Apply(*profile);
    RaduruControl_AdvanceTime(3000);
    manager_->RefreshDynamicProperty(status);
    manager_->GetTxRxCounts(sent, received);
  }
  ASSERT_EQ(status.mediaState, ndis::NdisMediaStateConnected);

  // Fixed answer sizes of the records the program reads.
  const std::map<uint32_t, uint32_t> recordSize = {
      {ndis::OID_GEN_MEDIA_CONNECT_STATUS, 4},
      {ndis::OID_GEN_LINK_SPEED, 4},
      {ndis::OID_802_11_INFRASTRUCTURE_MODE, 4},
      {ndis::OID_802_11_SSID, 36},
      {ndis::OID_802_11_ENCRYPTION_STATUS, 4},
      {ndis::OID_802_11_AUTHENTICATION_MODE, 4},
      {ndis::OID_802_11_POWER_MODE, 4},
      {ndis::OID_802_11_BSSID, 6},
      {ndis::OID_802_11_RSSI, 4},
      {ndis::OID_802_11_NETWORK_TYPE_IN_USE, 4},
      {ndis::OID_802_11_FRAGMENTATION_THRESHOLD, 4},
      {ndis::OID_802_11_RTS_THRESHOLD, 4},
      {ndis::OID_802_11_CONFIGURATION, 32},
      {ndis::OID_802_3_CURRENT_ADDRESS, 6},
  };
  // Each logged request is read back into an 8192-byte answer buffer and cut to OutLength. oids
  // gathers every OID seen, for the coverage check after the loop.
  std::set<uint32_t> oids;
  const int count = RaduruControl_GetRequestCount();
  for (int i = 0; i < count; ++i) {
    std::vector<uint8_t> out(8192);
    RaduruRequest request{};
    ASSERT_EQ(RaduruControl_GetRequest(i, &request, nullptr, 0, out.data(), 8192), 1);
    out.resize(request.OutLength);
    oids.insert(request.Oid);
    SCOPED_TRACE(testing::Message() << "request " << i << " oid 0x" << std::hex << request.Oid
                                    << (request.Query ? " query" : " set"));
    EXPECT_EQ(request.Result, 1);
    EXPECT_EQ(request.Status, WLAN_NDIS_STATUS_SUCCESS);
    // The card never reports more bytes than the caller's buffer Length. Sets stop here because
    // only queries return data.
    EXPECT_LE(request.Bytes, request.Length);
    if (!request.Query) continue;
    EXPECT_GT(request.Bytes, 0u);
    if (auto size = recordSize.find(request.Oid); size != recordSize.end()) {
      EXPECT_EQ(request.Bytes, size->second);
    }
    // The SSID record starts with a 32-bit length, which must fit the 32-byte text field; the
    // configuration record's first word is its own size, 32; the custom OID's first word echoes
    // the caller's buffer length.
    if (request.Oid == ndis::OID_802_11_SSID) {
      EXPECT_LE(ReadU32LE(out, 0), 32u);
    }
    if (request.Oid == ndis::OID_802_11_CONFIGURATION) {
      EXPECT_EQ(ReadU32LE(out, 0), 32u);
    }
    if (request.Oid == ndis::OID_JV_CUSTOM) {
      EXPECT_EQ(ReadU32LE(out, 0), request.Length);
    }
    if (request.Oid == ndis::OID_802_11_BSSID_LIST) {
      // Records tile the answer: each Length covers a fixed part and lies
      // inside the bytes written.
      ASSERT_EQ(out.size(), request.Bytes);
      // The list starts with an item count, and the first item sits at kBssidListItems. Each
      // item's Length must cover at least its fixed part (kBssIes) and end within Bytes. The
      // offset advances by Length, so items of 120 and 140 bytes would put the second one 120
      // bytes after the first, ending 260 bytes past kBssidListItems.
      ASSERT_GT(ReadU32LE(out, 0), 0u);
      size_t offset = ndis::kBssidListItems;
      for (uint32_t item = 0; item < ReadU32LE(out, 0); ++item) {
        const uint32_t length = ReadU32LE(out, offset);
        ASSERT_GE(length, ndis::kBssIes);
        ASSERT_LE(offset + length, request.Bytes);
        offset += length;
      }
    }
  }
  // The run covered the status tick, the capabilities, the scan and both applies.
  for (uint32_t oid : {ndis::OID_GEN_XMIT_OK, ndis::OID_802_11_BSSID_LIST, ndis::OID_802_11_ADD_WEP,
                       ndis::OID_802_11_CAPABILITY, ndis::OID_JV_CUSTOM,
                       ndis::OID_802_11_DESIRED_RATES, ndis::OID_802_11_DISASSOCIATE})
    EXPECT_TRUE(oids.count(oid)) << std::hex << oid;
}

// One association case: the name printed for the test, the SSID of a scenario network, a function
// that writes the profile's security, and whether the card should connect.
struct Credentials {
  const char* name;
  const char* ssid;
  void (*secure)(Profile&);
  bool connects;
};

// Lets gtest show a case by its name in failure messages instead of dumping the struct's bytes.
void PrintTo(const Credentials& c, std::ostream* out) { *out << c.name; }

class AssociationTest : public CardTest, public testing::WithParamInterface<Credentials> {};

// Polls in 250 ms steps of simulated time, up to 40 steps (10 s). A profile with WPA enabled
// counts as connected only when the media is connected and the supplicant is authenticated; any
// other profile counts on media alone.
TEST_P(AssociationTest, OnlyTheRightCredentialsConnect) {
  Select();
  Profile profile = Network(GetParam().ssid);
  GetParam().secure(profile);
  Apply(profile);
  const bool wpa = profile.bWPAEnabled != 0;
  bool connected = false;
  for (int step = 0; step < 40 && !connected; ++step) {
    RaduruControl_AdvanceTime(250);
    connected = MediaConnected() && (!wpa || Authenticated());
  }
  if (GetParam().connects) {
    EXPECT_TRUE(connected);
    return;
  }
  // A wrong key never gets anywhere, however long the card is left to try.
  for (int step = 0; step < 40; ++step) {
    // Failing cases are checked at each of another 40 steps, so a connection or authentication
    // that arrives late still fails the test.
    RaduruControl_AdvanceTime(250);
    EXPECT_FALSE(MediaConnected());
    EXPECT_FALSE(Authenticated());
  }
}

// Stores the key in slot 2 and makes slot 2 the default, so the key in use is not in the first
// slot.
void Wep(Profile& profile, const char* key) {
  WepKeySet keys;
  keys.DefaultKeyId = 2;
  keys.Keys[2] = key;
  StoreWepKeySet(profile, keys);
}

// PEAP over WPA2 for user "alice"; only the password differs between the right and the wrong case.
void Peap(Profile& profile, const char* password) {
  EapSettings eap;
  eap.method = EapMethod::Peap;
  eap.wpa2 = true;
  eap.UserName = "alice";
  eap.WPAPassword = password;
  StoreEapSettings(profile, eap);
}

// Instances are named by Credentials::name through the last lambda. Every secured network has a
// right and a wrong case, and each wrong key changes one character: "…5E" becomes "…5F", and in
// the WEP128 pair "0a" versus "0A" is the same byte, so only the last byte differs (0d against
// 0E). "batterY" differs from the right passphrase only in letter case.
INSTANTIATE_TEST_SUITE_P(
    DefaultScenario, AssociationTest,
    testing::Values(
        Credentials{"Open", "Lobby", [](Profile&) {}, true},
        Credentials{"Wep64Right", "Office-WEP64", [](Profile& p) { Wep(p, "1A2B3C4D5E"); }, true},
        Credentials{"Wep64Wrong", "Office-WEP64", [](Profile& p) { Wep(p, "1A2B3C4D5F"); }, false},
        Credentials{"Wep128SharedRight", "Lab-WEP128",
                    [](Profile& p) { Wep(p, "0102030405060708090a0b0c0d"); }, true},
        Credentials{"Wep128SharedWrong", "Lab-WEP128",
                    [](Profile& p) { Wep(p, "0102030405060708090A0B0C0E"); }, false},
        Credentials{"WpaPskRight", "Home-WPA",
                    [](Profile& p) { StorePreSharedKey(p, "correct horse battery", false); }, true},
        Credentials{"WpaPskWrong", "Home-WPA",
                    [](Profile& p) { StorePreSharedKey(p, "correct horse batterY", false); },
                    false},
        Credentials{"Wpa2PskRight", "Home-WPA2",
                    [](Profile& p) { StorePreSharedKey(p, "staple-battery-2005", true); }, true},
        Credentials{"Wpa2PskWrong", "Home-WPA2",
                    [](Profile& p) { StorePreSharedKey(p, "staple-battery-2006", true); }, false},
        Credentials{"Eap8021XRight", "Corp-8021X", [](Profile& p) { Peap(p, "wonderland"); }, true},
        Credentials{"Eap8021XWrong", "Corp-8021X", [](Profile& p) { Peap(p, "looking-glass"); },
                    false}),
    [](const testing::TestParamInfo<Credentials>& info) { return info.param.name; });

// Loads a scenario with one adapter and one network that holds a stored 64-hex-digit key. Only the
// second passphrase tried, "password", is expected to connect; "passwore" differs by one letter.
TEST_F(CardTest, PassphraseGivesThePublishedPskOfTheStandardsVector) {
  // The network knows only the published key for passphrase "password" and
  // SSID "IEEE"; the supplicant derives it from the passphrase.
  const std::string path = base_.path() + "/ieee.json";
  std::ofstream(path) << R"({
    "adapters": [{"kind": 6, "adapterName": "{0F0E0D0C-0000-4000-8000-000000000001}",
                  "mac": "02:00:00:00:00:01",
                  "driverKey": "SYSTEM\\Class\\0001",
                  "channelReport": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]}],
    "networks": [{"bssid": "00:11:22:33:44:55", "ssid": "IEEE", "channel": 6,
                  "signalDbm": -50,
                  "rsn": {"group": "ccmp", "pairwise": ["ccmp"], "keyManagement": ["psk"]},
                  "psk": "f42c6fc52df0ebef9ebb4b90b38a5f902e83fe1b135a70e23aed762e9710a12e"}]
  })";
  // Receives the loader's message, which is streamed into the assertion on failure.
  char error[512] = "";
  ASSERT_EQ(RaduruControl_LoadScenario(path.c_str(), error, sizeof error), 1) << error;

  for (const char* passphrase : {"passwore", "password"}) {
    SCOPED_TRACE(passphrase);
    // Select and Apply run again for each passphrase, against the same loaded scenario and
    // manager.
    Select();
    Profile profile = Network("IEEE");
    StorePreSharedKey(profile, passphrase, true);
    Apply(profile);
    bool connected = false;
    for (int step = 0; step < 40 && !connected; ++step) {
      RaduruControl_AdvanceTime(250);
      connected = MediaConnected() && Authenticated();
    }
    EXPECT_EQ(connected, std::string(passphrase) == "password");
  }
}
