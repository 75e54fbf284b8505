// What the card is told when a profile is applied, read back from the real
// adapter library's request log: the order of the OIDs, the WEP key record
// and the SSID record, byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "nic/adapter_selection.h"
#include "nic/ndis.h"
#include "nic/nic_manager.h"
#include "raduru/raduru_control.h"
#include "security/profile_security.h"
#include "security/psk.h"
#include "security/wep_keys.h"
#include "tests/support/test_support.h"

namespace {

// One recorded request: its OID, whether it was a query, and the bytes passed in.
struct Sent {
  uint32_t oid;
  bool query;
  std::vector<uint8_t> bytes;  // the caller's buffer as sent
};

// Copies each recorded request out of the control library, trimming the 2048-byte buffer to the
// request's input length. A failed read ends the list early.
std::vector<Sent> RecordedRequests() {
  std::vector<Sent> sent;
  for (int i = 0; i < RaduruControl_GetRequestCount(); ++i) {
    RaduruRequest request{};
    std::vector<uint8_t> in(2048);
    if (RaduruControl_GetRequest(i, &request, in.data(), in.size(), nullptr, 0) == 0) break;
    in.resize(request.InLength);
    sent.push_back({request.Oid, request.Query != 0, in});
  }
  return sent;
}

class AppliedOids : public testing::Test {
 protected:
  // The control library is reset and set to record before the default scenario loads. The adapter
  // library is then loaded from the build folder, the first adapter is selected and its
  // capabilities are read. Finally the clock moves on a second, so the first Apply passes the time
  // gate.
  void SetUp() override {
    RaduruControl_Reset();
    RaduruControl_RecordRequests(1);
    char error[256] = {};
    ASSERT_EQ(RaduruControl_LoadScenario(nullptr, error, sizeof error), 1) << error;
    std::string reason;
    library_ = LoadNicLibrary(std::string(WLAN_BUILD_DIR) + "/" + kNicLibraryFileName, &reason);
    ASSERT_NE(library_, nullptr) << reason;
    manager_ = std::make_unique<CUINICManager>(*library_, clock_);
    ASSERT_GT(manager_->GetNICCount(), 0);
    NicInfo info{};
    ASSERT_NE(manager_->GetNICInfo(0, info), 0);
    ASSERT_NE(SelectAdapterInManager(*manager_, info, "wlanutility", home_.path() + "/SuppLog.txt"),
              0);
    StaticProperty capabilities;
    manager_->RefreshStaticProperty(capabilities);
    clock_.Advance(1000);
  }

  void TearDown() override {
    manager_.reset();
    RaduruControl_Reset();
  }

  // The requests one ApplyConnection sends.
  std::vector<Sent> Apply(Profile& profile) {
    RaduruControl_ClearRequests();
    EXPECT_EQ(manager_->ApplyConnection(profile), 1);
    clock_.Advance(4000);
    return RecordedRequests();
  }

  Profile DefaultProfile(const std::string& ssid) {
    Profile profile;
    manager_->GetProfile("", profile);
    profile.ProfileName = ssid;
    profile.SSID = ssid;
    return profile;
  }

  TempBaseFolder home_;
  FakeClock clock_{100000};
  std::unique_ptr<NicLibrary> library_;
  std::unique_ptr<CUINICManager> manager_;
};

// The SSID record is 36 bytes: the length as a little-endian word at 0 and the SSID from offset 4.
// "Lobby" gives 5 in byte 0 and its letters in bytes 4 to 8.
std::vector<uint8_t> SsidRecord(const std::string& ssid) {
  std::vector<uint8_t> record(36);
  record[0] = static_cast<uint8_t>(ssid.size());
  std::memcpy(record.data() + 4, ssid.data(), ssid.size());
  return record;
}

// The WEP record is 64 bytes. It starts with three little-endian words, the key length plus 12,
// the key index and the key length, followed by the key from offset 12. A 5-byte key gives the
// words 17, the index and 5.
std::vector<uint8_t> WepRecord(uint32_t keyIndex, const std::vector<uint8_t>& key) {
  std::vector<uint8_t> record(64);
  const uint32_t words[3] = {static_cast<uint32_t>(key.size() + 12), keyIndex,
                             static_cast<uint32_t>(key.size())};
  for (int w = 0; w < 3; ++w)
    for (int b = 0; b < 4; ++b) record[4 * w + b] = static_cast<uint8_t>(words[w] >> (8 * b));
  std::copy(key.begin(), key.end(), record.begin() + 12);
  return record;
}

using namespace ndis;

// The first configuration request is the query the test expects before any set; the six after it
// are sets.
const std::vector<uint32_t> kRadioPart = {
    OID_802_11_CONFIGURATION,       OID_802_11_CONFIGURATION, OID_802_11_DESIRED_RATES,
    OID_802_11_INFRASTRUCTURE_MODE, OID_802_11_POWER_MODE,    OID_802_11_FRAGMENTATION_THRESHOLD,
    OID_802_11_RTS_THRESHOLD};
// There are four removes, one per key index from 0 to 3, then one add.
const std::vector<uint32_t> kWepPart = {OID_802_11_REMOVE_WEP, OID_802_11_REMOVE_WEP,
                                        OID_802_11_REMOVE_WEP, OID_802_11_REMOVE_WEP,
                                        OID_802_11_ADD_WEP};
const std::vector<uint32_t> kSecurityPart = {OID_802_11_ENCRYPTION_STATUS,
                                             OID_802_11_AUTHENTICATION_MODE, OID_802_11_SSID};

std::vector<uint32_t> Join(std::initializer_list<std::vector<uint32_t>> parts) {
  std::vector<uint32_t> joined;
  for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// Returns the first set request for the OID, skipping queries, so the configuration query is never
// picked.
const Sent* Find(const std::vector<Sent>& sent, uint32_t oid) {
  for (const Sent& s : sent)
    if (s.oid == oid && !s.query) return &s;
  return nullptr;
}

// 0xFFFFFFFF marks a missing request; none of the expected encryption or authentication figures
// takes that value.
uint32_t U32(const Sent* sent) { return sent == nullptr ? 0xFFFFFFFF : ReadU32LE(sent->bytes, 0); }

}  // namespace

TEST_F(AppliedOids, EachSecurityMethodInTheDriversOrder) {
  struct Case {
    const char* name;
    std::function<void(Profile&)> secure;
    std::string ssid;
    std::vector<uint32_t> oids;
    std::vector<uint8_t> wepRecord;  // empty: no ADD_WEP
    uint32_t encryption;
    uint32_t authentication;
  };
  // Builds a step that stores one key at the given index as the default. More than 10 characters
  // counts as a 128-bit key, and all four sizes are set alike so the set is accepted.
  auto wep = [](WepKeyFormat format, int index, const std::string& key) {
    return [=](Profile& profile) {
      WepKeySet set;
      set.DefaultKeyId = index;
      set.Keys[index] = key;
      const WepKeySize size = key.size() > 10 ? WepKeySize::Bits128 : WepKeySize::Bits64;
      ASSERT_TRUE(AcceptWepKeySet(set, format, {size, size, size, size}).accepted);
      StoreWepKeySet(profile, set);
    };
  };
  // Open profiles send encryption 1 and authentication 0, WEP sends 0 and 2, WPA-PSK sends 4 and
  // 4, and 802.1X sends 6 and 6. Only WEP adds the remove and add requests. A WEP record's index
  // is the key index or-ed with 0x80000000, as the text key at 2 and the hex key at 0 show. The
  // mixed-case hex text becomes five raw bytes.
  const Case cases[] = {
      {"open", [](Profile&) {}, "Lobby", Join({kRadioPart, kSecurityPart}), {}, 1, 0},
      {"open, any network", [](Profile&) {}, "ANY", Join({kRadioPart, kSecurityPart}), {}, 1, 0},
      {"WEP text key", wep(WepKeyFormat::Ascii, 2, "ab#1Z"), "Office-WEP64",
       Join({kRadioPart, kWepPart, kSecurityPart}),
       WepRecord(0x80000002, {'a', 'b', '#', '1', 'Z'}), 0, 2},
      {"WEP hex key", wep(WepKeyFormat::Hex, 0, "1a2B3c4D5e"), "Office-WEP64",
       Join({kRadioPart, kWepPart, kSecurityPart}),
       WepRecord(0x80000000, {0x1A, 0x2B, 0x3C, 0x4D, 0x5E}), 0, 2},
      {"WPA-PSK",
       [](Profile& profile) { StorePreSharedKey(profile, "correct horse battery", false); },
       "Home-WPA",
       Join({kRadioPart, kSecurityPart}),
       {},
       4,
       4},
      {"802.1X",
       [](Profile& profile) {
         EapSettings settings;
         settings.method = EapMethod::Peap;
         settings.wpa2 = true;
         settings.UserName = "alice";
         settings.WPAPassword = "wonderland";
         StoreEapSettings(profile, settings);
       },
       "Corp-8021X",
       Join({kRadioPart, kSecurityPart}),
       {},
       6,
       6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Profile profile = DefaultProfile(c.ssid);
    c.secure(profile);
    const std::vector<Sent> sent = Apply(profile);

    std::vector<uint32_t> oids;
    for (const Sent& s : sent) oids.push_back(s.oid);
    EXPECT_EQ(oids, c.oids);
    ASSERT_FALSE(sent.empty());
    EXPECT_TRUE(sent.front().query);  // the configuration is read before it is changed
    for (size_t i = 1; i < sent.size(); ++i) EXPECT_FALSE(sent[i].query) << i;

    const Sent* addWep = Find(sent, OID_802_11_ADD_WEP);
    if (c.wepRecord.empty()) {
      EXPECT_EQ(addWep, nullptr);
    } else {
      ASSERT_NE(addWep, nullptr);
      EXPECT_EQ(addWep->bytes, c.wepRecord);
      // After the seven radio requests, the four removes carry key indexes 0, 1, 2 and 3 in that
      // order.
      for (size_t i = 0; i < 4; ++i) EXPECT_EQ(ReadU32LE(sent[7 + i].bytes, 0), i);
    }
    EXPECT_EQ(U32(Find(sent, OID_802_11_ENCRYPTION_STATUS)), c.encryption);
    EXPECT_EQ(U32(Find(sent, OID_802_11_AUTHENTICATION_MODE)), c.authentication);
    // "ANY" reaches the card as an SSID of length 0.
    const Sent* ssid = Find(sent, OID_802_11_SSID);
    ASSERT_NE(ssid, nullptr);
    EXPECT_EQ(ssid->bytes, SsidRecord(c.ssid == "ANY" ? "" : c.ssid));
  }
}

TEST_F(AppliedOids, AWepKeyLongerThanItsRecordIsNotSent) {
  // A stored default key may hold up to 64 characters; the card's key record
  // has room for 52 key bytes after its header.
  struct Case {
    size_t length;
    bool added;
  };
  // 52 key bytes fill the record exactly (12 + 52 = 64). Keys of 53 and 64 bytes would not fit, so
  // no add goes out for them.
  for (const Case& c : {Case{52, true}, Case{53, false}, Case{64, false}}) {
    SCOPED_TRACE(c.length);
    Profile profile = DefaultProfile("Office-WEP64");
    profile.IsUsePrivacy = 1;
    profile.EncryptionStatus = Ndis802_11WEPEnabled;
    profile.IsAlpha = 1;
    profile.DefaultKeys = std::string(c.length, 'k');
    const std::vector<Sent> sent = Apply(profile);

    const Sent* addWep = Find(sent, OID_802_11_ADD_WEP);
    EXPECT_EQ(addWep != nullptr, c.added);
    if (addWep != nullptr) {
      EXPECT_EQ(addWep->bytes, WepRecord(0x80000000, std::vector<uint8_t>(c.length, 'k')));
    }
    // The rest of the profile still reaches the card.
    EXPECT_NE(Find(sent, OID_802_11_SSID), nullptr);
  }
}
