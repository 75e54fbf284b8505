// Byte images of the records the manager hands to the library, built by hand
// from the library's layout, so a field at a wrong offset or a text that
// spills into its neighbour shows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "profiles/ip_settings_record.h"
#include "profiles/supplicant_config_record.h"

namespace {

// Writes value little-endian: 0x0A000001 at offset 0 becomes bytes 01 00 00 0A.
void Put32(std::vector<uint8_t>& image, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Copies the text without a terminator. Terminators and unused areas come from the zero-filled
// image.
void PutText(std::vector<uint8_t>& image, size_t offset, const std::string& text) {
  std::memcpy(image.data() + offset, text.data(), text.size());
}

}  // namespace

// The 136-byte record holds eight DNS words at 0 and eight gateways at 32. Eight IP and mask pairs
// follow from 64, interleaved every 8 bytes, then DHCPEnabled at 128 and IPSettingEnabled at 132.
// For i = 3 the IP lands at 88 and its mask at 92.
TEST(IpSettingsRecord, DnsGatewaysThenAddressMaskPairs) {
  Profile profile;
  for (uint32_t i = 0; i < 8; ++i) {
    profile.DNS[i] = 0x0A000000 + i;
    profile.Gateway[i] = 0x0B000000 + i;
    profile.IP[i] = 0x0C000000 + i;
    profile.IPMask[i] = 0x0D000000 + i;
  }
  profile.DHCPEnabled = 1;
  profile.IPSettingEnabled = 7;

  std::vector<uint8_t> expected(136);
  for (uint32_t i = 0; i < 8; ++i) {
    Put32(expected, 4 * i, 0x0A000000 + i);
    Put32(expected, 32 + 4 * i, 0x0B000000 + i);
    Put32(expected, 64 + 8 * i, 0x0C000000 + i);
    Put32(expected, 68 + 8 * i, 0x0D000000 + i);
  }
  Put32(expected, 128, 1);
  Put32(expected, 132, 7);

  const IpSettingsRecord record = BuildIpSettingsRecord(profile);
  EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.end()), expected);
}

TEST(SupplicantConfigRecord, EveryFieldAtItsOffsetAndTextsCutToTheirAreas) {
  Profile profile;
  profile.DataRate = 108;
  profile.PowerMode = 2;
  profile.SSID = "CorpNet";
  profile.NetworkType = 1;
  profile.Channel = 149;
  profile.DefaultSetting34 = 0x34;
  profile.DefaultSetting33 = 0x33;
  profile.DefaultSetting37 = 0x37;
  profile.SupplicantByteA = 0xA5;
  profile.IsUsePrivacy = 1;
  profile.b8021XEnabled = 1;
  profile.DefaultKeyId = 3;
  profile.DefaultKeys = "0123456789";
  profile.IsAlpha = 1;
  profile.DefaultSetting23 = 0x1FF;  // only the low byte travels
  profile.SupplicantOptionB = 31;
  profile.SupplicantOptionC = 4;
  profile.bWPAEnabled = 1;
  profile.EAPType = 4;
  profile.EAPPhase2 = 3;
  profile.EncryptionStatus = 6;
  profile.AuthenMode = 6;
  profile.PSKKey = std::string(64, 'F');  // fills its area: no terminator
  profile.UserCertificateName = "CERT";
  profile.CAName = "ROOTCA";
  profile.DomainName = std::string(40, 'd');  // longer than its 32-byte area
  profile.LoginName = "login";
  profile.UserName = "user";
  profile.WPAPassword = "secret";

  // Bytes never written in the image must stay zero in the record, such as 228 to 239 and 260 to
  // 263.
  std::vector<uint8_t> expected(584);
  Put32(expected, 0, 108);
  Put32(expected, 4, 2);
  PutText(expected, 8, "CorpNet");
  Put32(expected, 44, 1);
  Put32(expected, 48, 149);
  Put32(expected, 52, 0x34);
  Put32(expected, 56, 0x33);
  // The second argument of BuildSupplicantConfigRecord travels as its own word at offset 60,
  // between the two default settings.
  Put32(expected, 60, 0x5EED);
  Put32(expected, 64, 0x37);
  expected[68] = 0xA5;
  Put32(expected, 72, 1);
  Put32(expected, 76, 1);
  Put32(expected, 80, 3);
  PutText(expected, 84, "0123456789");
  Put32(expected, 212, 1);
  // Only 0xFF, the low byte of 0x1FF, is placed at 216, with nothing written after it.
  expected[216] = 0xFF;
  Put32(expected, 220, 31);
  Put32(expected, 224, 4);
  Put32(expected, 240, 1);
  Put32(expected, 244, 4);
  Put32(expected, 248, 3);
  Put32(expected, 252, 6);
  Put32(expected, 256, 6);
  PutText(expected, 264, std::string(64, 'F'));
  PutText(expected, 328, "CERT");
  PutText(expected, 392, "ROOTCA");
  // The 40-byte domain is cut to 32 bytes, so the login text at 488 starts intact.
  PutText(expected, 456, std::string(32, 'd'));
  PutText(expected, 488, "login");
  PutText(expected, 520, "user");
  PutText(expected, 552, "secret");

  const SupplicantConfigRecord record = BuildSupplicantConfigRecord(profile, 0x5EED);
  EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.end()), expected);
}
