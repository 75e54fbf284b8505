/*
 * Tests for the 1160-byte profile blob. PackProfile writes Profile fields into fixed rows, numbers
 * as 4-byte little-endian and texts zero-padded and cut to their row. UnpackProfile reads them
 * back into a profile that already holds its defaults. Tests also cover the table of 40-byte field
 * descriptors handed to the library, which has 73 rows plus a closing row, along with
 * LoadDefaultProfile and the walk over the default-setting table. Packing may change the profile
 * itself: an empty SSID becomes "ANY".
 */
#include "profiles/profile_blob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "profiles/profile_fields.h"

namespace {

using Blob = std::vector<uint8_t>;

Profile DefaultProfile() {
  Profile profile;
  LoadDefaultProfile(profile);
  return profile;
}

// Takes the profile by non-const reference because packing can write back into it, as with the
// SSID.
Blob Pack(Profile& profile) {
  Blob blob(1160, 0);
  PackProfile(profile, blob);
  return blob;
}

Profile Unpack(const Blob& blob) {
  // Starts from the defaults, so any field the blob does not reach keeps its default.
  Profile profile = DefaultProfile();
  UnpackProfile(blob, profile);
  return profile;
}

// Hand-written blob image: numbers little-endian, texts zero-padded.
struct Image {
  Blob bytes = Blob(1160, 0);
  void Number(size_t offset, uint32_t value) {
    // Writes the four bytes least significant first.
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  }
  void Text(size_t offset, const std::string& text) {
    std::memcpy(bytes.data() + offset, text.data(), text.size());
  }
};

// Every field that has a blob row set to a value of its own; the round trip
// must bring each back unchanged.
Profile EveryRowSet() {
  Profile p = DefaultProfile();
  p.ProfileName = "Home office";
  p.bLinkAnyNet = 11;
  p.bChangeCurrentIP = 12;
  p.b8021XEnabled = 13;
  p.bWPAEnabled = 14;
  p.EAPType = 15;
  p.EAPPhase2 = 16;
  // At 64 characters, the key fills its row exactly, with no room for a terminator.
  p.PSKKey = std::string(64, 'P');  // fills its row: stored without terminator
  p.UserCertificateName = "0123456789ABCDEF0123456789ABCDEF01234567";
  p.CAName = "FEDCBA9876543210FEDCBA9876543210FEDCBA98";
  p.DomainName = "radius.example";
  p.LoginName = "login";
  p.UserName = "user";
  p.WPAPassword = "secret word";
  for (uint32_t i = 0; i < 8; ++i) {
    p.DNS[i] = 0x100 + i;
    p.IP[i] = 0x200 + i;
    p.IPMask[i] = 0x300 + i;
    p.Gateway[i] = 0x400 + i;
  }
  p.DHCPEnabled = 17;
  p.IPSettingEnabled = 18;
  p.SSID = std::string(32, 'S');
  // Each number is one that survives the round trip: NetworkType and PowerMode are normalised on
  // unpack, Channel and DataRate keep one byte, and DefaultKeyId is stored plus one.
  p.NetworkType = 1;
  p.Channel = 200;
  p.DataRate = 108;
  p.PowerMode = 2;
  p.FragThresh = 1500;
  p.RTSThresh = 1600;
  p.IsUsePrivacy = 1;
  p.DefaultKeyId = 3;
  p.IsAlpha = 19;
  p.DefaultKeys = "0123456789";
  p.AuthenMode = 20;
  p.EncryptionStatus = 21;
  p.WirelessMode = 22;
  p.WMMQosSupport = 23;
  p.WorldCodeEnabled = 24;
  p.RegionCode = 25;
  p.Keys = {"key one", "key two", "key three", std::string(64, '4')};
  p.IsUsePassphrase = 26;
  p.WEPPassphraseKeyBit = 104;
  p.WEPPassphrase = "pass phrase";
  return p;
}

TEST(ProfileBlob, RoundTripKeepsEveryField) {
  Profile original = EveryRowSet();
  Profile packed = original;
  const Blob blob = Pack(packed);
  // A non-empty SSID means packing leaves the profile unchanged.
  EXPECT_EQ(packed, original);
  EXPECT_EQ(Unpack(blob), original);
}

TEST(ProfileBlob, PackMatchesHandMadeImage) {
  Profile p = DefaultProfile();
  p.ProfileName = "Office";
  // An empty SSID is written as "ANY" and also set in the profile, as the last check shows.
  p.SSID.clear();
  p.Channel = 149;
  p.DataRate = 108;
  p.PowerMode = 5;
  p.IsUsePrivacy = 1;
  p.EncryptionStatus = 0;
  p.AuthenMode = 1;
  p.DefaultKeyId = 3;
  p.IsAlpha = 1;
  p.DefaultKeys = "abcdefghijklm";
  p.Keys[3] = "abcdefghijklm";
  p.PSKKey = std::string(70, 'x');  // longer than its row: cut at 64
  p.DNS[0] = 0x0101A8C0;
  p.Gateway[7] = 0xFEA8C0;
  p.DHCPEnabled = 1;

  // Every row not written here stays zero, so any extra byte PackProfile writes would fail the
  // comparison.
  Image want;
  want.Text(0, "Office");
  want.Number(84, 4);  // EAPPhase2 default
  want.Text(88, std::string(64, 'x'));
  want.Number(536, 0x0101A8C0);
  want.Number(660, 0xFEA8C0);
  want.Number(664, 1);
  want.Text(672, "ANY");
  want.Number(704, 1);           // NetworkType
  // 149 is 0x95, which is -107 as a signed byte, and widening it gives 0xFFFFFF95.
  want.Number(708, 0xFFFFFF95);  // Channel 149, sign-extended
  want.Number(712, 108);
  want.Number(716, 0);  // PSMode: only 1 and 2 travel
  want.Number(720, 2346);
  want.Number(724, 2347);
  want.Number(728, 1);
  want.Number(732, 4);  // DefaultKeyId + 1
  want.Number(736, 1);
  want.Text(740, "abcdefghijklm");
  want.Number(804, 6);  // WepReq: 13 characters = 104 bits
  want.Number(808, 1);
  want.Number(812, 0);
  // 3 is the WirelessMode default, just as 2346 and 2347 above are the FragThresh and RTSThresh
  // defaults.
  want.Number(816, 3);
  want.Number(824, 1);
  want.Text(1024, "abcdefghijklm");
  // 40 is the WEPPassphraseKeyBit default.
  want.Number(1092, 40);

  EXPECT_EQ(Pack(p), want.bytes);
  EXPECT_EQ(p.SSID, "ANY");
}

TEST(ProfileBlob, WepReqFollowsDefaultKeyBits) {
  struct Case {
    const char* key;
    uint32_t isAlpha;
    uint32_t wepReq;
  };
  // 13 text characters or 26 hex digits give 104 bits, stored as 6; 5 text characters or 10 hex
  // digits give 40 bits, stored as 2. Any other length, such as 16 hex digits or an empty key,
  // gives 0.
  const Case cases[] = {
      {"abcdefghijklm", 1, 6},    {"abcde", 1, 2},
      {"0123456789", 0, 2},       {"0123456789abcdef0123456789", 0, 6},
      {"0123456789ABCDEF", 0, 0}, {"", 0, 0},
  };
  for (const Case& c : cases) {
    Profile p = DefaultProfile();
    p.IsUsePrivacy = 1;
    p.IsAlpha = c.isAlpha;
    p.DefaultKeys = c.key;
    EXPECT_EQ(ReadU32LE(Pack(p), 804), c.wepReq) << c.key;
  }
}

TEST(ProfileBlob, UnpackNormalisesNumberRows) {
  struct Case {
    size_t offset;
    uint32_t stored;
    uint32_t Profile::*field;
    uint32_t expected;
  };
  // Any nonzero NetworkType reads as 1. PowerMode keeps only 1 and 2, and every other value reads
  // as 0.
  const Case cases[] = {
      {704, 2, &Profile::NetworkType, 1}, {704, 0, &Profile::NetworkType, 0},
      {716, 1, &Profile::PowerMode, 1},   {716, 2, &Profile::PowerMode, 2},
      {716, 3, &Profile::PowerMode, 0},   {716, 0xFFFFFFFF, &Profile::PowerMode, 0},
  };
  for (const Case& c : cases) {
    Blob blob(1160, 0);
    WriteU32LE(blob, c.offset, c.stored);
    EXPECT_EQ(Unpack(blob).*c.field, c.expected) << c.offset << " " << c.stored;
  }

  Blob blob(1160, 0);
  // The channel is read from its low byte, so 0xFFFFFF95 gives 149. The rate keeps the low byte
  // 0x34, and a stored key id of 1 gives 0.
  WriteU32LE(blob, 708, 0xFFFFFF95);
  WriteU32LE(blob, 712, 0x1234);
  WriteU32LE(blob, 732, 1);
  const Profile p = Unpack(blob);
  EXPECT_EQ(p.Channel, 149);
  EXPECT_EQ(p.DataRate, 0x34);
  EXPECT_EQ(p.DefaultKeyId, 0);
}

TEST(ProfileBlob, PrivacyOffKeepsDefaultKeyAndReadsLaterRows) {
  Profile source = EveryRowSet();
  source.IsUsePrivacy = 0;
  const Blob blob = Pack(source);
  // With privacy off, the default-key row is packed as empty text.
  EXPECT_EQ(ReadFixedText(blob, 740, 64), "");

  Profile target = DefaultProfile();
  target.DefaultKeys = "kept";
  UnpackProfile(blob, target);
  // The empty row does not overwrite the target's default key, yet the rows after it are still
  // read.
  EXPECT_EQ(target.DefaultKeys, "kept");
  EXPECT_EQ(target.AuthenMode, source.AuthenMode);
  EXPECT_EQ(target.Keys, source.Keys);
  EXPECT_EQ(target.WEPPassphrase, source.WEPPassphrase);
}

TEST(ProfileBlob, ShortBlobReadsOnlyWholeRows) {
  Profile source = EveryRowSet();
  const Blob full = Pack(source);
  struct Case {
    size_t length;
    bool pskRead;   // row 88..152
    bool ssidRead;  // row 672..704
    bool lastRead;  // row 1096..1160
  };
  // A row is read only if the blob holds all of it. The PSK row needs 152 bytes, the SSID row 704
  // and the last row 1160, so 151, 700 and 1159 each fall one short.
  const Case cases[] = {
      {0, false, false, false},  {151, false, false, false}, {152, true, false, false},
      {700, true, false, false}, {704, true, true, false},   {1159, true, true, false},
      {1160, true, true, true},  {4000, true, true, true},
  };
  const Profile defaults = DefaultProfile();
  for (const Case& c : cases) {
    Blob blob(full.begin(), full.begin() + std::min(c.length, full.size()));
    // Any length past the full blob is padded with 0xEE, which must never show up in a field.
    blob.resize(c.length, 0xEE);  // bytes past 1160 are never read
    const Profile p = Unpack(blob);
    EXPECT_EQ(p.PSKKey, c.pskRead ? source.PSKKey : defaults.PSKKey) << c.length;
    EXPECT_EQ(p.SSID, c.ssidRead ? source.SSID : defaults.SSID) << c.length;
    // WEPPassphrase has no default, so an unread row leaves it empty.
    EXPECT_EQ(p.WEPPassphrase, c.lastRead ? source.WEPPassphrase : "") << c.length;
  }
}

TEST(ProfileBlob, PackIntoShortBlobWritesOnlyWholeRows) {
  Profile p = EveryRowSet();
  Blob storage(800, 0xEE);
  // Only the first 700 of the 800 bytes are offered, so the SSID row, which ends at 704, does not
  // fit.
  PackProfile(p, MutableByteSpan(storage).first(700));
  EXPECT_EQ(ReadU32LE(storage, 668), p.IPSettingEnabled);
  // The SSID row (672..704) does not fit and stays untouched, as does
  // everything past the span.
  for (size_t i = 672; i < storage.size(); ++i) ASSERT_EQ(storage[i], 0xEE) << i;
}

TEST(ProfileFieldTable, BytesHandedToTheLibrary) {
  // Each descriptor is a 32-byte name followed by a 4-byte size and a 4-byte type.
  ASSERT_EQ(sizeof(ProfileFieldDesc), 40u);
  EXPECT_EQ(GetProfileFieldCount(), 73);
  EXPECT_EQ(GetProfileSize(), 1160);

  // 74 rows asked for; two more after them must stay untouched.
  std::vector<ProfileFieldDesc> rows(76);
  std::memset(rows.data(), 0, 74 * sizeof(ProfileFieldDesc));
  std::memset(rows.data() + 74, 0xAB, 2 * sizeof(ProfileFieldDesc));
  // 74 rows hold the 73 field rows and the closing row.
  GetProfileFieldTable(std::span(rows).first(74));

  struct Case {
    int row;
    const char* name;
    uint32_t size;
    uint32_t type;
  };
  const Case cases[] = {
      {0, "ProfileName", 64, 0}, {7, "PSKKey", 64, 0},
      {14, "DNS1", 4, 1},        {47, "IPSettingEnabled", 4, 1},
      {48, "SSID", 32, 0},       {59, "WepReq", 4, 1},
      {66, "key1", 64, 0},       {72, "WEPPassphrase", 64, 0},
  };
  for (const Case& c : cases) {
    uint8_t bytes[40];
    std::memcpy(bytes, &rows[c.row], sizeof bytes);
    EXPECT_EQ(ReadFixedText(bytes, 0, 32), c.name) << c.row;
    // Names are zero-padded to 32 bytes.
    for (size_t i = std::strlen(c.name); i < 32; ++i) EXPECT_EQ(bytes[i], 0) << c.row;
    EXPECT_EQ(ReadU32LE(bytes, 32), c.size) << c.row;
    EXPECT_EQ(ReadU32LE(bytes, 36), c.type) << c.row;
  }
  uint8_t closing[40];
  std::memcpy(closing, &rows[73], sizeof closing);
  // The closing row is all zero except for a type of 1.
  for (int i = 0; i < 36; ++i) EXPECT_EQ(closing[i], 0) << i;
  EXPECT_EQ(ReadU32LE(closing, 36), 1u);

  uint32_t total = 0;
  for (int i = 0; i < 73; ++i) total += rows[i].Size;
  // The row sizes add up to exactly the 1160-byte blob.
  EXPECT_EQ(total, 1160u);

  const auto* after = reinterpret_cast<const uint8_t*>(rows.data() + 74);
  for (size_t i = 0; i < 2 * sizeof(ProfileFieldDesc); ++i) ASSERT_EQ(after[i], 0xAB);
}

TEST(ProfileFieldTable, ShortBufferGetsOnlyTheRowsThatFit) {
  std::vector<ProfileFieldDesc> rows(12);
  std::memset(rows.data(), 0xAB, rows.size() * sizeof(ProfileFieldDesc));
  // Only 10 rows fit, so the table ends at CAName (row 9) and has no closing row.
  GetProfileFieldTable(std::span(rows).first(10));
  EXPECT_EQ(FromFixed(rows[9].Name), "CAName");
  EXPECT_EQ(rows[9].Size, 64u);
  // No closing row squeezed in, nothing written past the span.
  for (size_t row = 10; row < rows.size(); ++row) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&rows[row]);
    for (size_t i = 0; i < sizeof(ProfileFieldDesc); ++i) ASSERT_EQ(bytes[i], 0xAB) << row;
  }
}

TEST(ProfileFieldTable, SecretRows) {
  for (const char* name :
       {"PSKKey", "WPAPassword", "DefaultKeys", "key1", "key2", "key3", "key4", "WEPPassphrase"}) {
    EXPECT_TRUE(IsSecretField(name)) << name;
  }
  // Names outside the secret list, the empty name among them, are not secret.
  for (const char* name : {"ProfileName", "SSID", "UserName", "WEPPassphraseKeyBit", "", "nope"}) {
    EXPECT_FALSE(IsSecretField(name)) << name;
  }
}

TEST(ProfileDefaults, LoadDefaultProfileSetsDefaultsAndKeepsTheRest) {
  Profile p;
  p.ProfileName = "old";
  p.Keys[2] = "old key";
  p.DNS[3] = 7;
  p.DefaultSetting23 = 23;
  p.DefaultSetting22 = 22;
  p.DefaultSetting33 = 33;
  p.SpareA = 9;
  // Every field is reset to its default except the ones named below. A default-constructed Profile
  // holds the same values for them, so name, keys and DNS come back cleared.
  LoadDefaultProfile(p);

  Profile want;
  want.SSID = "ANY";
  want.Channel = 1;
  want.RTSThresh = want.RTSThreshUpper = 2347;
  want.FragThresh = want.FragThreshUpper = 2346;
  want.FragThreshLower = 256;
  want.NetworkType = 1;
  want.EncryptionStatus = 1;
  want.WEPPassphraseKeyBit = 40;
  want.EAPPhase2 = 4;
  want.SupplicantOptionB = 31;
  want.SupplicantOptionC = 4;
  want.SpareB = {0, 1, 0, 0};
  want.SpareC = 1;
  want.WirelessMode = 3;
  want.WorldCodeEnabled = 1;
  // Never reset.
  want.DefaultSetting23 = 23;
  want.DefaultSetting22 = 22;
  want.DefaultSetting33 = 33;
  want.SpareA = 9;
  EXPECT_EQ(p, want);
}

TEST(ProfileDefaults, SettingTableWalkStopsAtEndRow) {
  // In each row, the fourth to sixth values go into a setting and its Upper and Lower companions,
  // as the 22 row shows. Rows after the end row are not applied.
  const DefaultSettingRow rows[] = {
      {22, 9, 9, 5, 6, 7},  {23, 0, 0, 23, 0, 0}, {33, 0, 0, 33, 0, 0}, {34, 0, 0, 34, 0, 0},
      {37, 0, 0, 37, 0, 0}, {99, 0, 0, 1, 1, 1},  {38, 0, 0, 0, 0, 0},  {19, 0, 0, 2, 0, 0},
  };
  Profile p;
  ApplyDefaultSettings(rows, p);
  EXPECT_EQ(p.DefaultSetting22, 5u);
  EXPECT_EQ(p.DefaultSetting22Upper, 6u);
  EXPECT_EQ(p.DefaultSetting22Lower, 7u);
  EXPECT_EQ(p.DefaultSetting23, 23u);
  EXPECT_EQ(p.DefaultSetting33, 33u);
  EXPECT_EQ(p.DefaultSetting34, 34u);
  EXPECT_EQ(p.DefaultSetting37, 37u);
  // The setting-19 row comes after the end row, so PowerMode stays 0.
  EXPECT_EQ(p.PowerMode, 0u);  // after the end row

  // A table without its end row is walked no further than its span.
  Profile q;
  // A one-row span has no end row, yet the walk stops at the span's end.
  ApplyDefaultSettings(std::span(rows).first(1), q);
  EXPECT_EQ(q.DefaultSetting22, 5u);

  const auto chip = ChipDefaultSettings();
  ASSERT_FALSE(chip.empty());
  // The chip's own table closes with the end row.
  EXPECT_EQ(chip.back().setting, kDefaultSettingsEnd);
}

}  // namespace
