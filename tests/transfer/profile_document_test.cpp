// The profile document: a round trip leaves every stored field equal, and
// secrets travel only when asked for.
#include "transfer/profile_document.h"

#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>

#include "profiles/profile_blob.h"
#include "profiles/profile_defaults.h"
#include "profiles/profile_fields.h"
#include "security/profile_security.h"
#include "security/psk.h"

namespace {

// A profile as the store hands it back: defaults, then the record's rows.
Profile AsStored(Profile profile) {
  std::array<uint8_t, kProfileBlobSize> blob{};
  PackProfile(profile, blob);
  Profile stored;
  LoadDefaultProfile(stored);
  UnpackProfile(blob, stored);
  return stored;
}

std::vector<Profile> StoredProfiles() {
  Profile base;
  LoadDefaultProfile(base);

  Profile psk = base;
  psk.ProfileName = "Home";
  psk.SSID = "Caf\xE9 WPA2";  // Latin-1, not UTF-8: an SSID is bytes
  psk.Channel = 149;
  psk.PowerMode = 2;
  StorePreSharedKey(psk, "staple-battery-2005", true);

  Profile wep = base;
  wep.ProfileName = "Picnic";
  wep.SSID = "Picnic";
  wep.NetworkType = 0;
  WepKeySet set;
  set.DefaultKeyId = 3;
  set.Passphrase = "picnic basket";
  set.IsUsePassphrase = 1;
  set.Keys = {"0102030405", "0A0B0C0D0E", "1112131415", "1A1B1C1D1E"};
  StoreWepKeySet(wep, set);

  Profile ttls = base;
  ttls.ProfileName = "Corp";
  ttls.SSID = "Corp-8021X";
  EapSettings eap;
  eap.method = EapMethod::Ttls;
  eap.wpa2 = true;
  eap.CAName = "3C1F0E8A9B7D6C5E4F3A2B1C0D9E8F7A6B5C4D3E";
  eap.DomainName = "radius.example.org";
  eap.LoginName = "anonymous";
  eap.UserName = "alice";
  eap.WPAPassword = "wonderland";
  eap.EAPPhase2 = 2;
  StoreEapSettings(ttls, eap);
  ttls.IPSettingEnabled = 1;
  ttls.IP[0] = 0x0A00000A;
  ttls.IPMask[0] = 0xFFFFFF00;
  ttls.Gateway[0] = 0x0A000001;
  ttls.DNS = {0x08080808, 0x01010101};
  ttls.RTSThresh = 500;
  ttls.FragThresh = 1000;

  return {AsStored(psk), AsStored(wep), AsStored(ttls)};
}

TEST(ProfileDocument, RoundTripLeavesEveryFieldEqual) {
  const std::vector<Profile> profiles = StoredProfiles();
  const std::string text = ProfileDocumentText(profiles, true);
  EXPECT_EQ(nlohmann::json::parse(text)["profiles"][0]["SSID"],
            nlohmann::json({{"hex", "436166E92057504132"}}));
  std::string fault;
  const auto read = ReadProfileDocument(text, fault);
  ASSERT_TRUE(read) << fault;
  ASSERT_EQ(read->size(), profiles.size());
  for (size_t i = 0; i < profiles.size(); ++i) {
    EXPECT_FALSE((*read)[i].refused) << (*read)[i].refused.value_or("");
    EXPECT_TRUE((*read)[i].unmapped.empty());
    EXPECT_EQ((*read)[i].profile, profiles[i]) << profiles[i].ProfileName;
    // And as it would be stored again.
    EXPECT_EQ(AsStored((*read)[i].profile), profiles[i]) << profiles[i].ProfileName;
  }
}

TEST(ProfileDocument, SecretsOnlyWithTheFlag) {
  const std::vector<Profile> profiles = StoredProfiles();
  const std::string without = ProfileDocumentText(profiles, false);
  for (const char* secret : {"staple-battery-2005", "picnic basket", "0102030405", "1A1B1C1D1E",
                             "wonderland", "PSKKey", "WPAPassword", "key1", "DefaultKeys"})
    EXPECT_EQ(without.find(secret), std::string::npos) << secret;
  EXPECT_EQ(nlohmann::json::parse(without)["withSecrets"], false);

  const std::string with = ProfileDocumentText(profiles, true);
  for (const char* secret : {"staple-battery-2005", "picnic basket", "wonderland"})
    EXPECT_NE(with.find(secret), std::string::npos) << secret;

  // Everything but the secrets still comes back.
  std::string fault;
  const auto read = ReadProfileDocument(without, fault);
  ASSERT_TRUE(read) << fault;
  Profile expected = profiles[2];
  expected.WPAPassword.clear();
  EXPECT_EQ((*read)[2].profile, expected);
}

TEST(ProfileDocument, FaultsOfTheWholeFileAndOfOneProfile) {
  const struct {
    const char* name;
    const char* text;
    const char* fault;
  } files[] = {
      {"not JSON", "{", "line"},
      {"another format", R"({"format": "other", "version": 1, "profiles": []})", "not a document"},
      {"later version", R"({"format": "wlanutility-profiles", "version": 2, "profiles": []})",
       "later version"},
      {"no list", R"({"format": "wlanutility-profiles", "version": 1})", "no list"},
      {"too deep", R"({"format": "wlanutility-profiles", "version": 1, "profiles": [{"a": [[]]}]})",
       "nest"},
  };
  for (const auto& f : files) {
    std::string fault;
    EXPECT_FALSE(ReadProfileDocument(f.text, fault)) << f.name;
    EXPECT_NE(fault.find(f.fault), std::string::npos) << f.name << ": " << fault;
  }

  const struct {
    const char* name;
    const char* profile;
    const char* refused;  // empty: stored, with `unmapped`
    const char* unmapped;
  } profiles[] = {
      {"unknown field", R"({"ProfileName": "A", "Colour": "blue"})", "", "field Colour"},
      {"derived row", R"({"ProfileName": "A", "WepReq": 2})", "", "field WepReq"},
      {"text too long", R"({"ProfileName": "A", "SSID": "123456789012345678901234567890123"})",
       "longer than 32", ""},
      {"number as text", R"({"ProfileName": "A", "Channel": "6"})", "whole number", ""},
      {"negative", R"({"ProfileName": "A", "Channel": -1})", "whole number", ""},
      {"beyond 32 bits", R"({"ProfileName": "A", "Channel": 4294967296})", "whole number", ""},
      {"key index 0", R"({"ProfileName": "A", "DefaultKeyId": 0})", "out of range", ""},
      {"no name", R"({"SSID": "A"})", "no ProfileName", ""},
      {"not an object", R"("A")", "not an object", ""},
  };
  for (const auto& p : profiles) {
    std::string fault;
    const auto read = ReadProfileDocument(
        std::string(R"({"format": "wlanutility-profiles", "version": 1, "profiles": [)") +
            p.profile + "]}",
        fault);
    ASSERT_TRUE(read && read->size() == 1) << p.name << ": " << fault;
    const ImportedNetwork& imported = (*read)[0];
    if (*p.refused != '\0') {
      ASSERT_TRUE(imported.refused) << p.name;
      EXPECT_NE(imported.refused->find(p.refused), std::string::npos)
          << p.name << ": " << *imported.refused;
    } else {
      EXPECT_FALSE(imported.refused) << p.name << ": " << *imported.refused;
      ASSERT_EQ(imported.unmapped.size(), 1u) << p.name;
      EXPECT_EQ(imported.unmapped[0], p.unmapped);
    }
  }
}

}  // namespace
