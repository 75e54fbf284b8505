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
  // The blob is a fixed size of kProfileBlobSize bytes, and packing then unpacking it keeps only
  // what that record holds.
  std::array<uint8_t, kProfileBlobSize> blob{};
  PackProfile(profile, blob);
  Profile stored;
  // Defaults are loaded before unpacking, so any field the blob leaves untouched takes its default
  // value, as on a fresh load from the store. The test profiles are then compared with that, not
  // with the hand-built values.
  LoadDefaultProfile(stored);
  UnpackProfile(blob, stored);
  return stored;
}

// Three profiles, one for each kind of security: a pre-shared key, a WEP key set, and 802.1X with
// TTLS, which also sets fixed IP rows and both thresholds.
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
  // 3 lies within the 1 to 4 that the reader accepts for DefaultKeyId, so this profile is not
  // refused when read back.
  set.DefaultKeyId = 3;
  set.Passphrase = "picnic basket";
  set.IsUsePassphrase = 1;
  // All four key slots are filled, so a round trip must carry every slot and not only the default
  // one.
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
  // 2 lies inside the 0 to 4 the reader accepts for EAPPhase2.
  eap.EAPPhase2 = 2;
  StoreEapSettings(ttls, eap);
  ttls.IPSettingEnabled = 1;
  ttls.IP[0] = 0x0A00000A;
  ttls.IPMask[0] = 0xFFFFFF00;
  ttls.Gateway[0] = 0x0A000001;
  ttls.DNS = {0x08080808, 0x01010101};
  // Both values lie within the accepted bounds: RTSThresh 0 to 2347, FragThresh 256 to 2346.
  ttls.RTSThresh = 500;
  ttls.FragThresh = 1000;

  // Each expected profile goes through AsStored, so the round trip is judged against what the
  // store would really hold.
  return {AsStored(psk), AsStored(wep), AsStored(ttls)};
}

TEST(ProfileDocument, RoundTripLeavesEveryFieldEqual) {
  const std::vector<Profile> profiles = StoredProfiles();
  // true writes the secrets, so the read-back profiles can equal the stored ones field for field.
  const std::string text = ProfileDocumentText(profiles, true);
  // The SSID holds the byte E9, which is not valid UTF-8, so it is written as an object with a
  // "hex" member. Its 9 bytes give these 18 hex digits.
  EXPECT_EQ(nlohmann::json::parse(text)["profiles"][0]["SSID"],
            nlohmann::json({{"hex", "436166E92057504132"}}));
  std::string fault;
  // On a fault in the whole file the result is empty and `fault` says why. Otherwise there is one
  // ImportedNetwork for each listed profile.
  const auto read = ReadProfileDocument(text, fault);
  ASSERT_TRUE(read) << fault;
  ASSERT_EQ(read->size(), profiles.size());
  for (size_t i = 0; i < profiles.size(); ++i) {
    // `refused` holds the reason a profile would not be stored. value_or prints an empty text when
    // there is none.
    EXPECT_FALSE((*read)[i].refused) << (*read)[i].refused.value_or("");
    // `unmapped` names document fields that no profile field takes, such as "field Colour".
    EXPECT_TRUE((*read)[i].unmapped.empty());
    EXPECT_EQ((*read)[i].profile, profiles[i]) << profiles[i].ProfileName;
    // And as it would be stored again.
    EXPECT_EQ(AsStored((*read)[i].profile), profiles[i]) << profiles[i].ProfileName;
  }
}

TEST(ProfileDocument, SecretsOnlyWithTheFlag) {
  const std::vector<Profile> profiles = StoredProfiles();
  const std::string without = ProfileDocumentText(profiles, false);
  // The names PSKKey, WPAPassword, key1 and DefaultKeys are searched as well as the values, which
  // shows that the secret fields are left out entirely, not only written empty.
  for (const char* secret : {"staple-battery-2005", "picnic basket", "0102030405", "1A1B1C1D1E",
                             "wonderland", "PSKKey", "WPAPassword", "key1", "DefaultKeys"})
    EXPECT_EQ(without.find(secret), std::string::npos) << secret;
  // The document records whether it carries secrets.
  EXPECT_EQ(nlohmann::json::parse(without)["withSecrets"], false);

  const std::string with = ProfileDocumentText(profiles, true);
  // Only the passphrases are checked here. The hex WEP keys are covered by the round trip above.
  for (const char* secret : {"staple-battery-2005", "picnic basket", "wonderland"})
    EXPECT_NE(with.find(secret), std::string::npos) << secret;

  // Everything but the secrets still comes back.
  std::string fault;
  const auto read = ReadProfileDocument(without, fault);
  ASSERT_TRUE(read) << fault;
  // profiles[2] is the TTLS profile. Reading the document without secrets yields it with only
  // WPAPassword empty, and every other field equal.
  Profile expected = profiles[2];
  expected.WPAPassword.clear();
  EXPECT_EQ((*read)[2].profile, expected);
}

// A fault in the whole file makes the reader return nothing. A fault in one profile still returns
// the list, with only that entry refused.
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
      {"version 0", R"({"format": "wlanutility-profiles", "version": 0, "profiles": []})",
       "version 0"},
      {"no list", R"({"format": "wlanutility-profiles", "version": 1})", "no list"},
      {"too deep", R"({"format": "wlanutility-profiles", "version": 1, "profiles": [{"a": [[]]}]})",
       "nest"},
  };
  // Each expected fault is matched as a substring of the reader's message.
  for (const auto& f : files) {
    std::string fault;
    EXPECT_FALSE(ReadProfileDocument(f.text, fault)) << f.name;
    EXPECT_NE(fault.find(f.fault), std::string::npos) << f.name << ": " << fault;
  }

  // Each pair of cases puts the last accepted value beside the first refused one, for example an
  // SSID of 32 bytes against 33 and a name of 64 against 65. An unknown or derived field is only
  // reported as unmapped and does not refuse the profile.
  const struct {
    const char* name;
    std::string profile;
    const char* refused;  // empty: stored, with `unmapped` (if any)
    const char* unmapped;
  } profiles[] = {
      {"unknown field", R"({"ProfileName": "A", "Colour": "blue"})", "", "field Colour"},
      {"derived row", R"({"ProfileName": "A", "WepReq": 2})", "", "field WepReq"},
      {"text at its bound", R"({"ProfileName": "A", "SSID": "12345678901234567890123456789012"})",
       "", ""},
      {"text too long", R"({"ProfileName": "A", "SSID": "123456789012345678901234567890123"})",
       "longer than 32", ""},
      {"name of 64 bytes", R"({"ProfileName": ")" + std::string(64, 'n') + R"("})", "", ""},
      {"name of 65 bytes", R"({"ProfileName": ")" + std::string(65, 'n') + R"("})",
       "longer than 64", ""},
      {"number as text", R"({"ProfileName": "A", "Channel": "6"})", "whole number", ""},
      {"negative", R"({"ProfileName": "A", "Channel": -1})", "whole number", ""},
      {"beyond 32 bits", R"({"ProfileName": "A", "Channel": 4294967296})", "whole number", ""},
      {"key index 0", R"({"ProfileName": "A", "DefaultKeyId": 0})",
       "DefaultKeyId 0 is not from 1 to 4", ""},
      {"key index 4", R"({"ProfileName": "A", "DefaultKeyId": 4})", "", ""},
      {"key index 5", R"({"ProfileName": "A", "DefaultKeyId": 5})",
       "DefaultKeyId 5 is not from 1 to 4", ""},
      {"key index 257", R"({"ProfileName": "A", "DefaultKeyId": 257})", "DefaultKeyId 257", ""},
      {"last inner method", R"({"ProfileName": "A", "EAPPhase2": 4})", "", ""},
      {"inner method past it", R"({"ProfileName": "A", "EAPPhase2": 5})",
       "EAPPhase2 5 is not from 0 to 4", ""},
      {"no name", R"({"SSID": "A"})", "no ProfileName", ""},
      {"not an object", R"("A")", "not an object", ""},
  };
  // Each profile is wrapped in a minimal valid version-1 document, so only its own fault can show.
  for (const auto& p : profiles) {
    std::string fault;
    const auto read = ReadProfileDocument(
        std::string(R"({"format": "wlanutility-profiles", "version": 1, "profiles": [)") +
            p.profile + "]}",
        fault);
    // A refused profile stays in the list, so exactly one entry comes back either way.
    ASSERT_TRUE(read && read->size() == 1) << p.name << ": " << fault;
    const ImportedNetwork& imported = (*read)[0];
    // An empty C string means the case expects the profile to be stored.
    if (*p.refused != '\0') {
      ASSERT_TRUE(imported.refused) << p.name;
      EXPECT_NE(imported.refused->find(p.refused), std::string::npos)
          << p.name << ": " << *imported.refused;
    } else {
      // The message is built only when the check fails, that is when `refused` holds a value, so
      // dereferencing it there is valid.
      EXPECT_FALSE(imported.refused) << p.name << ": " << *imported.refused;
      if (*p.unmapped == '\0') {
        EXPECT_TRUE(imported.unmapped.empty()) << p.name;
        continue;
      }
      // A stored profile with an unknown field reports exactly that one field.
      ASSERT_EQ(imported.unmapped.size(), 1u) << p.name;
      EXPECT_EQ(imported.unmapped[0], p.unmapped);
    }
  }
}

// Every number row keeps only values a profile can hold: the last value
// accepted and the first refused, each refusal naming the field and value.
TEST(ProfileDocument, ValuesNoProfileCanHoldAreRefusedByName) {
  const struct {
    const char* field;
    const char* value;
    const char* refused;  // empty: accepted
  } cases[] = {
      {"Channel", "14", ""},
      {"Channel", "15", "Channel 15 is none of the card's channels"},
      {"Channel", "196", ""},
      {"Channel", "4294967236", ""},  // 196 as the row holds it
      {"Channel", "200", "Channel 200 is none of the card's channels"},
      {"Channel", "262", "Channel 262 is none of the card's channels"},  // would wrap to 6
      {"Channel", "4294967046",
       "Channel 4294967046 is none of the card's channels"},  // 6, high bits
      {"DataRate", "108", ""},
      {"DataRate", "109", "DataRate 109 is not 0 (automatic) nor a rate"},
      {"DataRate", "266", "DataRate 266"},          // would wrap to 10
      {"DefaultKeyId", "257", "DefaultKeyId 257"},  // would wrap to 1
      {"NetworkType", "1", ""},
      {"NetworkType", "2", "NetworkType 2 is neither 0 (ad hoc) nor 1 (infrastructure)"},
      {"PSMode", "2", ""},
      {"PSMode", "3", "PSMode 3 is not from 0 to 2"},
      {"RegionCode", "16", ""},
      {"RegionCode", "256", "RegionCode 256 is no region the card knows"},
      {"FragThresh", "256", ""},
      {"FragThresh", "255", "FragThresh 255 is not from 256 to 2346"},
      {"FragThresh", "2346", ""},
      {"FragThresh", "2347", "FragThresh 2347 is not from 256 to 2346"},
      {"RTSThresh", "2347", ""},
      {"RTSThresh", "2348", "RTSThresh 2348 is not from 0 to 2347"},
      {"DefaultKeyId", "4", ""},
      {"DefaultKeyId", "5", "DefaultKeyId 5 is not from 1 to 4"},
      {"AuthenMode", "7", ""},
      {"AuthenMode", "8", "AuthenMode 8 is not from 0 to 7"},
      {"EAPType", "6", ""},
      {"EAPType", "5", "EAPType 5 is none of 0 to 4 and 6"},
      {"WMMQosSupport", "1", ""},
      {"WMMQosSupport", "2", "WMMQosSupport 2 is neither 0 nor 1"},
      {"WEPPassphraseKeyBit", "104", ""},
      {"WEPPassphraseKeyBit", "128", "WEPPassphraseKeyBit 128 is neither 40 nor 104"},
  };
  // Each value is spliced in unquoted, so it reaches the reader as a JSON number. A refusal must
  // quote the field and the value as written; for example "Channel 4294967046" is not shortened to
  // the byte it would leave.
  for (const auto& c : cases) {
    std::string fault;
    const auto read = ReadProfileDocument(
        std::string(R"({"format": "wlanutility-profiles", "version": 1, "profiles": [)") +
            R"({"ProfileName": "A", ")" + c.field + "\": " + c.value + "}]}",
        fault);
    ASSERT_TRUE(read && read->size() == 1) << fault;
    const ImportedNetwork& imported = (*read)[0];
    const std::string name = std::string(c.field) + " " + c.value;
    // An empty expected refusal means the value must be accepted.
    if (*c.refused == '\0') {
      EXPECT_FALSE(imported.refused) << name << ": " << imported.refused.value_or("");
      continue;
    }
    ASSERT_TRUE(imported.refused) << name;
    EXPECT_NE(imported.refused->find(c.refused), std::string::npos) << *imported.refused;
  }
}

TEST(ProfileDocument, DocumentBoundsFromBothSides) {
  // Builds a version-1 document whose list holds the given number of empty objects.
  const auto document = [](size_t profiles) {
    std::string list;
    // The empty objects have no ProfileName, so each would be refused on its own. The document
    // still reads, which shows the profile bound counts list entries rather than stored profiles.
    for (size_t i = 0; i < profiles; ++i) list += std::string(i == 0 ? "" : ",") + "{}";
    return R"({"format": "wlanutility-profiles", "version": 1, "profiles": [)" + list + "]}";
  };
  std::string fault;
  // Exactly kMaxDocumentProfiles entries still read, and every one is returned.
  const auto most = ReadProfileDocument(document(kMaxDocumentProfiles), fault);
  ASSERT_TRUE(most) << fault;
  EXPECT_EQ(most->size(), kMaxDocumentProfiles);
  // One entry more fails the whole file, and its message gives the bound as 256.
  EXPECT_FALSE(ReadProfileDocument(document(kMaxDocumentProfiles + 1), fault));
  EXPECT_EQ(fault, "it holds more than 256 profiles");

  // The megabyte of a file of profiles, padded with blanks, and a byte more.
  std::string text = document(1);
  // Blanks after the closing brace are valid JSON, so the text reads at exactly
  // kMaxProfileDocumentBytes.
  text.resize(kMaxProfileDocumentBytes, ' ');
  EXPECT_TRUE(ReadProfileDocument(text, fault)) << fault;
  // One byte past the bound refuses the file before it is parsed, and the message gives the bound
  // as 1048576.
  text.push_back(' ');
  EXPECT_FALSE(ReadProfileDocument(text, fault));
  EXPECT_EQ(fault, "it is larger than 1048576 bytes");

  // A megabyte of numbers is stopped at the values' bound as it is read.
  std::string numbers = R"({"format": "wlanutility-profiles", "version": 1, "profiles": [0)";
  while (numbers.size() < kMaxProfileDocumentBytes - 4) numbers += ",0";
  EXPECT_FALSE(ReadProfileDocument(numbers + "]}", fault));
  EXPECT_NE(fault.find("more than 65536 values"), std::string::npos) << fault;
}

// Text that is not UTF-8 at any place, its first byte too, travels as hex
// and comes back byte for byte.
TEST(ProfileDocument, TextThatIsNotUtf8AnywhereTravelsAsHex) {
  // A bad byte first, a bad byte last, a lone lead byte \xC3, and \xC3\xA9, a complete two-byte
  // UTF-8 sequence. Only the last of these is written as a plain string.
  for (const std::string& ssid : {std::string("\xFF") + "abc", std::string("ab\xFF"),
                                  std::string("\xC3"), std::string("\xC3\xA9")}) {
    SCOPED_TRACE(testing::PrintToString(ssid));
    Profile profile;
    LoadDefaultProfile(profile);
    profile.ProfileName = "P";
    profile.SSID = ssid;
    // false leaves out secrets, but the SSID is not a secret and still travels.
    const std::string text = ProfileDocumentText({profile}, false);
    const auto written = nlohmann::json::parse(text)["profiles"][0]["SSID"];
    EXPECT_EQ(written.is_object(), ssid != "\xC3\xA9");
    std::string fault;
    const auto read = ReadProfileDocument(text, fault);
    ASSERT_TRUE(read && read->size() == 1) << fault;
    EXPECT_EQ((*read)[0].profile.SSID, ssid);
  }
}

}  // namespace
