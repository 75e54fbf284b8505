/*
 * Fills a zeroed supplicant configuration record from a profile at the offsets named in the
 * supplicant_config namespace. Numeric settings go in as 32-bit little-endian values, texts as
 * fixed-width areas, and two settings as single bytes. The caller passes the supplicant option,
 * since the profile does not carry it.
 */
#include "profiles/supplicant_config_record.h"

#include "platform/bytes.h"

SupplicantConfigRecord BuildSupplicantConfigRecord(const Profile& profile,
                                                   uint32_t supplicantOption) {
  using namespace supplicant_config;
  // Value-initialised, so every byte that the writes below leave untouched stays zero, padding
  // between fields included.
  SupplicantConfigRecord record{};
  WriteU32LE(record, kDataRate, profile.DataRate);
  WriteU32LE(record, kPowerMode, profile.PowerMode);
  WriteFixedText(record, kSsid, kSsidSize, profile.SSID);
  WriteU32LE(record, kNetworkType, profile.NetworkType);
  WriteU32LE(record, kChannel, profile.Channel);
  WriteU32LE(record, kSetting34, profile.DefaultSetting34);
  WriteU32LE(record, kSetting33, profile.DefaultSetting33);
  WriteU32LE(record, kSupplicantOption, supplicantOption);
  WriteU32LE(record, kSetting37, profile.DefaultSetting37);
  record[kSupplicantByteA] = profile.SupplicantByteA;
  WriteU32LE(record, kUsePrivacy, profile.IsUsePrivacy);
  WriteU32LE(record, k8021XEnabled, profile.b8021XEnabled);
  WriteU32LE(record, kDefaultKeyIndex, profile.DefaultKeyId);
  WriteFixedText(record, kDefaultKey, kDefaultKeySize, profile.DefaultKeys);
  WriteU32LE(record, kKeyIsText, profile.IsAlpha);
  // DefaultSetting23 keeps only its low byte here; for example, 0x1FF is stored as 0xFF.
  record[kSetting23] = static_cast<uint8_t>(profile.DefaultSetting23);
  WriteU32LE(record, kOptionB, profile.SupplicantOptionB);
  WriteU32LE(record, kOptionC, profile.SupplicantOptionC);
  WriteU32LE(record, kWpaEnabled, profile.bWPAEnabled);
  WriteU32LE(record, kEapType, profile.EAPType);
  WriteU32LE(record, kEapPhase2, profile.EAPPhase2);
  WriteU32LE(record, kEncryptionStatus, profile.EncryptionStatus);
  WriteU32LE(record, kAuthenticationMode, profile.AuthenMode);
  WriteFixedText(record, kPskKey, kLongTextSize, profile.PSKKey);
  WriteFixedText(record, kUserCertificate, kLongTextSize, profile.UserCertificateName);
  WriteFixedText(record, kCaName, kLongTextSize, profile.CAName);
  WriteFixedText(record, kDomainName, kShortTextSize, profile.DomainName);
  WriteFixedText(record, kLoginName, kShortTextSize, profile.LoginName);
  WriteFixedText(record, kUserName, kShortTextSize, profile.UserName);
  WriteFixedText(record, kPassword, kShortTextSize, profile.WPAPassword);
  return record;
}
