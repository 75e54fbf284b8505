// Setting a profile's OIDs on the card, in the order the driver expects them:
// radio settings first, keys before encryption, the SSID last (it starts the
// association).
#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "model/frequency.h"
#include "nic/adapter.h"
#include "nic/ndis.h"
#include "platform/trace.h"

namespace {

constexpr size_t kDesiredRatesSize = 16;
constexpr uint8_t kBasicRateBit = 0x80;
constexpr uint32_t kWepKeySlots = 4;
// NDIS_802_11_WEP as the card takes it: a 64-byte record, so the key material
// after the 12-byte header holds at most 52 bytes.
constexpr size_t kWepRecordSize = 64;
constexpr size_t kMaxWepKeyBytes = kWepRecordSize - ndis::kWepHeaderSize;
constexpr std::string_view kAnySsid = "ANY";

uint8_t HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return static_cast<uint8_t>(digit - '0');
  if (digit >= 'a' && digit <= 'f') return static_cast<uint8_t>(digit - 'a' + 10);
  if (digit >= 'A' && digit <= 'F') return static_cast<uint8_t>(digit - 'A' + 10);
  return 0;  // the editor only lets hex digits through; anything else counts 0
}

// The default key is read as far as its stored row holds it, so the key the
// card gets is the key that was saved.
constexpr size_t kMaxDefaultKeyCharacters = 64;

// The default key's bytes: a text key's characters, or one byte per pair of
// hex digits. Nothing when a text key does not fit the WEP record: cutting it
// further would silently make it a different key.
std::optional<std::vector<uint8_t>> DefaultWepKeyBytes(const Profile& profile) {
  const std::string_view text =
      std::string_view(profile.DefaultKeys).substr(0, kMaxDefaultKeyCharacters);
  const size_t length = profile.IsAlpha != 0 ? text.size() : text.size() / 2;
  if (length > kMaxWepKeyBytes) return std::nullopt;
  if (profile.IsAlpha != 0) return std::vector<uint8_t>(text.begin(), text.end());
  std::vector<uint8_t> key(length);
  for (size_t i = 0; i < length; ++i)
    key[i] = static_cast<uint8_t>(16 * HexValue(text[2 * i]) + HexValue(text[2 * i + 1]));
  return key;
}

}  // namespace

bool CAdapter::ApplyProfile(Profile& profile) {
  std::array<uint8_t, ndis::kConfigurationSize> configuration{};
  QueryOid(ndis::OID_802_11_CONFIGURATION, configuration);
  WriteU32LE(configuration, ndis::kConfigDsConfig, ChannelToFrequency(profile.Channel));
  SetOid(ndis::OID_802_11_CONFIGURATION, configuration);

  std::array<uint8_t, kDesiredRatesSize> rates{};
  if (profile.DataRate != 0) {
    rates[0] = profile.DataRate;
  } else {
    for (size_t i = 0; i < rates.size(); ++i)
      rates[i] = staticCache_.supportedRates[i] & static_cast<uint8_t>(~kBasicRateBit);
  }
  SetOid(ndis::OID_802_11_DESIRED_RATES, rates);

  if (!SetU32(ndis::OID_802_11_INFRASTRUCTURE_MODE, profile.NetworkType)) return false;

  SetU32(ndis::OID_802_11_POWER_MODE, profile.PowerMode);
  SetU32(ndis::OID_802_11_FRAGMENTATION_THRESHOLD, profile.FragThresh);
  SetU32(ndis::OID_802_11_RTS_THRESHOLD, profile.RTSThresh);

  const bool wep = profile.EncryptionStatus == ndis::Ndis802_11WEPEnabled;
  if (profile.IsUsePrivacy != 0 && wep) SetDefaultWepKey(profile);

  if (!SetU32(ndis::OID_802_11_ENCRYPTION_STATUS, profile.EncryptionStatus)) return false;

  // With WEP the card picks open or shared-key authentication itself.
  if (wep) profile.AuthenMode = ndis::Ndis802_11AuthModeAutoSwitch;
  if (!SetU32(ndis::OID_802_11_AUTHENTICATION_MODE, profile.AuthenMode)) return false;

  // "ANY" stands for any network, which the card takes as an empty SSID.
  std::array<uint8_t, ndis::kSsidRecordSize> ssid{};
  if (profile.SSID != kAnySsid) {
    const size_t length = std::min<size_t>(profile.SSID.size(), ndis::kSsidMaxLength);
    WriteU32LE(ssid, 0, static_cast<uint32_t>(length));
    WriteFixedText(ssid, 4, ndis::kSsidMaxLength, std::string_view(profile.SSID).substr(0, length));
  }
  return SetOid(ndis::OID_802_11_SSID, ssid).ok;
}

void CAdapter::SetDefaultWepKey(const Profile& profile) {
  for (uint32_t index = 0; index < kWepKeySlots; ++index)
    SetU32(ndis::OID_802_11_REMOVE_WEP, index);

  const auto key = DefaultWepKeyBytes(profile);
  if (!key) {
    WLAN_TRACE("ApplyProfile-OID_802_11_ADD_WEP key of %zu characters does not fit\n",
               profile.DefaultKeys.size());
    return;
  }
  std::array<uint8_t, kWepRecordSize> record{};
  WriteU32LE(record, 0, static_cast<uint32_t>(key->size() + ndis::kWepHeaderSize));
  WriteU32LE(record, 4, profile.DefaultKeyId | ndis::kWepTransmitKey);
  WriteU32LE(record, 8, static_cast<uint32_t>(key->size()));
  std::copy(key->begin(), key->end(), record.begin() + ndis::kWepHeaderSize);
  SetOid(ndis::OID_802_11_ADD_WEP, record);
}
