// OID requests on the selected adapter, answered with the NDIS record
// layouts. Answers are written straight into the caller's buffer, never past
// its end; nothing here allocates, so a status round stays cheap.
#include <algorithm>
#include <optional>

#include "nic/ndis.h"
#include "platform/trace.h"
#include "raduru/virtual_card.h"

namespace raduru {
namespace {

// Frames a connected card exchanges per second of connected time.
constexpr uint64_t kSentFramesPerSecond = 23;
constexpr uint64_t kReceivedFramesPerSecond = 37;
constexpr uint32_t kRateUnitsPer500Kbps = 5000;  // OID_GEN_LINK_SPEED counts 100 b/s
constexpr uint32_t kCapabilityVersion = 2;
constexpr uint32_t kFhConfigurationSize = 16;

OidAnswer Success(uint32_t bytes) { return {WLAN_NDIS_STATUS_SUCCESS, bytes}; }
OidAnswer Failure(uint32_t status, uint32_t bytes = 0) { return {status, bytes}; }
OidAnswer TooShort(size_t needed) {
  return Failure(WLAN_NDIS_STATUS_BUFFER_TOO_SHORT, static_cast<uint32_t>(needed));
}
OidAnswer BadLength(size_t needed) {
  return Failure(WLAN_NDIS_STATUS_INVALID_LENGTH,
                 static_cast<uint32_t>(std::min<size_t>(needed, UINT32_MAX)));
}
OidAnswer BadData() { return Failure(WLAN_NDIS_STATUS_INVALID_DATA); }
OidAnswer NotSupported() { return Failure(WLAN_NDIS_STATUS_NOT_SUPPORTED); }
OidAnswer NotReady() { return Failure(WLAN_NDIS_STATUS_ADAPTER_NOT_READY); }

OidAnswer AnswerU32(MutableByteSpan buffer, uint32_t value) {
  if (buffer.size() < 4) return TooShort(4);
  WriteU32LE(buffer, 0, value);
  return Success(4);
}

OidAnswer AnswerBytes(MutableByteSpan buffer, ByteSpan bytes) {
  if (buffer.size() < bytes.size()) return TooShort(bytes.size());
  std::copy(bytes.begin(), bytes.end(), buffer.begin());
  return Success(static_cast<uint32_t>(bytes.size()));
}

// Statistics counters answer 8 bytes, or their low half in a 4-byte buffer.
OidAnswer AnswerCounter(MutableByteSpan buffer, uint64_t value) {
  if (buffer.size() >= 8) {
    WriteU64LE(buffer, 0, value);
    return Success(8);
  }
  if (buffer.size() >= 4) {
    WriteU32LE(buffer, 0, static_cast<uint32_t>(value));
    return Success(4);
  }
  return TooShort(8);
}

// Sets one 4-byte setting when `accept` allows the value.
template <typename Accept>
OidAnswer SetU32(ByteSpan buffer, uint32_t& field, Accept accept) {
  if (buffer.size() < 4) return BadLength(4);
  const uint32_t value = ReadU32LE(buffer, 0);
  if (!accept(value)) return BadData();
  field = value;
  return Success(4);
}

}  // namespace

OidAnswer VirtualCard::Query(Adapter& adapter, uint32_t oid, MutableByteSpan buffer) {
  const CardSettings& settings = adapter.settings;
  const bool associated = Associated(adapter);
  switch (oid) {
    case ndis::OID_GEN_LINK_SPEED:
      return AnswerU32(buffer, associated ? adapter.linkRate * kRateUnitsPer500Kbps : 0);
    case ndis::OID_GEN_MEDIA_CONNECT_STATUS:
      return AnswerU32(buffer, adapter.link == Link::kConnected ? ndis::NdisMediaStateConnected
                                                                : ndis::NdisMediaStateDisconnected);
    case ndis::OID_GEN_XMIT_OK:
      return AnswerCounter(buffer, ConnectedMs(adapter) * kSentFramesPerSecond / 1000);
    case ndis::OID_GEN_RCV_OK:
      return AnswerCounter(buffer, ConnectedMs(adapter) * kReceivedFramesPerSecond / 1000);
    case ndis::OID_802_3_CURRENT_ADDRESS:
      return AnswerBytes(buffer, adapter.config->mac);
    case ndis::OID_802_11_BSSID:
      if (!associated) return NotReady();
      return AnswerBytes(buffer, adapter.target >= 0
                                     ? networks_[static_cast<size_t>(adapter.target)].config.bssid
                                     : adapter.config->mac);
    case ndis::OID_802_11_SSID:
      return QuerySsid(adapter, buffer);
    case ndis::OID_802_11_INFRASTRUCTURE_MODE:
      if (!associated) return AnswerU32(buffer, settings.infrastructureMode);
      return AnswerU32(buffer, adapter.target == Adapter::kOwnAdHoc ||
                                       networks_[static_cast<size_t>(adapter.target)].config.adHoc
                                   ? ndis::Ndis802_11IBSS
                                   : ndis::Ndis802_11Infrastructure);
    case ndis::OID_802_11_AUTHENTICATION_MODE:
      return AnswerU32(buffer, settings.authenticationMode);
    case ndis::OID_802_11_ENCRYPTION_STATUS:
      return AnswerU32(buffer, settings.encryptionStatus);
    case ndis::OID_802_11_POWER_MODE:
      return AnswerU32(buffer, settings.powerMode);
    case ndis::OID_802_11_FRAGMENTATION_THRESHOLD:
      return AnswerU32(buffer, settings.fragmentationThreshold);
    case ndis::OID_802_11_RTS_THRESHOLD:
      return AnswerU32(buffer, settings.rtsThreshold);
    case ndis::OID_802_11_NETWORK_TYPE_IN_USE:
      return AnswerU32(buffer, LinkNetworkType(adapter));
    case ndis::OID_802_11_RSSI:
      if (!associated) return NotReady();
      return AnswerU32(buffer, static_cast<uint32_t>(LinkSignalDbm(adapter)));
    case ndis::OID_802_11_SUPPORTED_RATES:
      return AnswerBytes(buffer, adapter.config->supportedRates);
    case ndis::OID_802_11_DESIRED_RATES:
      return AnswerBytes(buffer, settings.desiredRates);
    case ndis::OID_802_11_CONFIGURATION:
      return QueryConfiguration(adapter, buffer);
    case ndis::OID_802_11_CAPABILITY:
      return QueryCapability(adapter, buffer);
    case ndis::OID_802_11_NETWORK_TYPES_SUPPORTED:
      return QueryNetworkTypes(adapter, buffer);
    case ndis::OID_802_11_BSSID_LIST:
      return AnswerBytes(buffer, adapter.scanList);
    case ndis::OID_JV_CUSTOM:
      return Custom(adapter, true, buffer);
    default:
      WLAN_TRACE("Query of OID %x is not supported\n", oid);
      return NotSupported();
  }
}

OidAnswer VirtualCard::Set(Adapter& adapter, uint32_t oid, MutableByteSpan buffer) {
  CardSettings& settings = adapter.settings;
  const ScenarioAdapter& config = *adapter.config;
  // Open, shared and automatic WEP authentication and plain WEP are always
  // there; the WPA modes and ciphers only as the capability pairs list them.
  const auto listed = [&config](auto field, uint32_t value) {
    return std::any_of(config.authEncryptionPairs.begin(), config.authEncryptionPairs.end(),
                       [&](const AuthEncryptionPair& pair) { return pair.*field == value; });
  };
  const auto supportsAuthentication = [&listed](uint32_t mode) {
    return mode <= ndis::Ndis802_11AuthModeAutoSwitch ||
           (mode <= ndis::Ndis802_11AuthModeWPA2PSK &&
            listed(&AuthEncryptionPair::authentication, mode));
  };
  const auto supportsEncryption = [&listed](uint32_t status) {
    return status == ndis::Ndis802_11WEPEnabled || status == ndis::Ndis802_11WEPDisabled ||
           ((status == ndis::Ndis802_11Encryption2Enabled ||
             status == ndis::Ndis802_11Encryption3Enabled) &&
            listed(&AuthEncryptionPair::encryption, status));
  };
  switch (oid) {
    case ndis::OID_802_11_BSSID_LIST_SCAN:
      Scan(adapter, nowMs_);
      return Success(0);
    case ndis::OID_802_11_DISASSOCIATE:
      adapter.wantedSsid.reset();
      DropLink(adapter, nowMs_);
      return Success(0);
    case ndis::OID_802_11_SSID:
      return SetSsid(adapter, buffer);
    case ndis::OID_802_11_INFRASTRUCTURE_MODE:
      return SetU32(buffer, settings.infrastructureMode,
                    [](uint32_t mode) { return mode <= ndis::Ndis802_11AutoUnknown; });
    case ndis::OID_802_11_AUTHENTICATION_MODE:
      return SetU32(buffer, settings.authenticationMode, supportsAuthentication);
    case ndis::OID_802_11_ENCRYPTION_STATUS:
      return SetU32(buffer, settings.encryptionStatus, supportsEncryption);
    case ndis::OID_802_11_POWER_MODE:
      return SetU32(buffer, settings.powerMode,
                    [](uint32_t mode) { return mode <= ndis::Ndis802_11PowerModeFast_PSP; });
    case ndis::OID_802_11_FRAGMENTATION_THRESHOLD:
      return SetU32(buffer, settings.fragmentationThreshold,
                    [](uint32_t value) { return value >= 256 && value <= 2346; });
    case ndis::OID_802_11_RTS_THRESHOLD:
      return SetU32(buffer, settings.rtsThreshold, [](uint32_t value) { return value <= 2347; });
    case ndis::OID_802_11_NETWORK_TYPE_IN_USE:
      return SetU32(buffer, settings.networkTypeInUse,
                    [&config](uint32_t type) { return SupportsNetworkType(config, type); });
    case ndis::OID_802_11_ADD_WEP:
      return AddWepKey(adapter, buffer);
    case ndis::OID_802_11_REMOVE_WEP:
      return RemoveWepKey(adapter, buffer);
    case ndis::OID_802_11_CONFIGURATION:
      return SetConfiguration(adapter, buffer);
    case ndis::OID_802_11_DESIRED_RATES: {
      if (buffer.empty()) return BadLength(1);
      const size_t count = std::min(buffer.size(), settings.desiredRates.size());
      settings.desiredRates.fill(0);
      std::copy_n(buffer.begin(), count, settings.desiredRates.begin());
      return Success(static_cast<uint32_t>(count));
    }
    case ndis::OID_JV_CUSTOM:
      return Custom(adapter, false, buffer);
    default:
      WLAN_TRACE("Set of OID %x is not supported\n", oid);
      return NotSupported();
  }
}

// Vendor OID: u32 buffer length, u32 sub-code, then the data.
OidAnswer VirtualCard::Custom(Adapter& adapter, bool query, MutableByteSpan buffer) {
  constexpr size_t kData = ndis::kCustomDataOffset;
  if (buffer.size() < kData + 4) return query ? TooShort(kData + 4) : BadLength(kData + 4);
  const uint32_t subcode = ReadU32LE(buffer, 4);
  const MutableByteSpan data = buffer.subspan(kData);
  const auto withHeader = [](OidAnswer answer) {
    answer.bytes += kData;
    return answer;
  };
  if (!query) {
    if (subcode != ndis::kSubcodeRadio) return NotSupported();
    const bool on = ReadU32LE(data, 0) != 0;
    if (on != adapter.softwareRadio) {
      adapter.softwareRadio = on;
      RadioChanged(adapter, nowMs_);
    }
    return Success(kData + 4);
  }
  const ScenarioAdapter& config = *adapter.config;
  switch (subcode) {
    case ndis::kSubcodeLinkQuality:
      return withHeader(AnswerU32(data, LinkQuality(adapter)));
    case ndis::kSubcodeRegion:
      return withHeader(AnswerU32(data, config.region));
    case ndis::kSubcodeChannelReport: {
      // The report ends with a 0 when there is room for one in the 92 bytes.
      const size_t needed = std::min(config.channelReport.size() + 1, data.size());
      if (needed < config.channelReport.size()) return TooShort(kData + config.channelReport.size());
      std::fill_n(data.begin(), needed, 0);
      std::copy(config.channelReport.begin(), config.channelReport.end(), data.begin());
      return Success(static_cast<uint32_t>(kData + needed));
    }
    case ndis::kSubcodeAllChannels:
      return withHeader(AnswerU32(data, config.allChannels));
    case ndis::kSubcodeRadio:
      return withHeader(AnswerU32(data, RadioOn(adapter) ? 1 : 0));
    default:
      WLAN_TRACE("Vendor sub-code %u is not supported\n", subcode);
      return NotSupported();
  }
}

OidAnswer VirtualCard::SetSsid(Adapter& adapter, ByteSpan buffer) {
  if (buffer.size() < 4) return BadLength(ndis::kSsidRecordSize);
  const uint32_t length = ReadU32LE(buffer, 0);
  if (length > ndis::kSsidMaxLength) return BadData();
  if (!Fits(buffer, 4, length)) return BadLength(4 + length);
  const auto* text = reinterpret_cast<const char*>(buffer.data() + 4);
  adapter.wantedSsid = std::string(text, length);
  // Joining starts with a scan for the wanted network.
  Scan(adapter, nowMs_);
  Rejoin(adapter, nowMs_);
  return Success(static_cast<uint32_t>(std::min<size_t>(buffer.size(), ndis::kSsidRecordSize)));
}

// NDIS_802_11_WEP: Length, KeyIndex (bit 31: transmit key), KeyLength, KeyMaterial.
OidAnswer VirtualCard::AddWepKey(Adapter& adapter, ByteSpan buffer) {
  if (buffer.size() < ndis::kWepHeaderSize) return BadLength(ndis::kWepHeaderSize);
  const uint32_t keyIndex = ReadU32LE(buffer, 4);
  const uint32_t keyLength = ReadU32LE(buffer, 8);
  const uint32_t slot = keyIndex & ~ndis::kWepTransmitKey;
  if (slot > 3 || (keyLength != 5 && keyLength != 13 && keyLength != 16)) return BadData();
  if (!Fits(buffer, ndis::kWepHeaderSize, keyLength)) return BadLength(ndis::kWepHeaderSize + keyLength);
  WepKeySlot& key = adapter.settings.wepKeys[slot];
  key = WepKeySlot{};
  key.length = static_cast<uint8_t>(keyLength);
  std::copy_n(buffer.begin() + ndis::kWepHeaderSize, keyLength, key.bytes.begin());
  if ((keyIndex & ndis::kWepTransmitKey) != 0) adapter.settings.transmitKey = static_cast<uint8_t>(slot);
  return Success(ndis::kWepHeaderSize + keyLength);
}

OidAnswer VirtualCard::RemoveWepKey(Adapter& adapter, ByteSpan buffer) {
  if (buffer.size() < 4) return BadLength(4);
  const uint32_t slot = ReadU32LE(buffer, 0);
  if (slot > 3) return BadData();
  adapter.settings.wepKeys[slot] = WepKeySlot{};
  return Success(4);
}

OidAnswer VirtualCard::SetConfiguration(Adapter& adapter, ByteSpan buffer) {
  if (buffer.size() < ndis::kConfigurationSize) return BadLength(ndis::kConfigurationSize);
  const uint32_t beaconPeriod = ReadU32LE(buffer, ndis::kConfigBeaconPeriod);
  const uint32_t atimWindow = ReadU32LE(buffer, ndis::kConfigAtimWindow);
  const uint32_t dsConfig = ReadU32LE(buffer, ndis::kConfigDsConfig);
  if (beaconPeriod == 0 || beaconPeriod > 0xFFFF || atimWindow > 0xFFFF ||
      !adapter.channels.CanTune(dsConfig))
    return BadData();
  CardSettings& settings = adapter.settings;
  settings.beaconPeriod = beaconPeriod;
  settings.atimWindow = atimWindow;
  settings.dsConfigKHz = dsConfig;
  return Success(ndis::kConfigurationSize);
}

OidAnswer VirtualCard::QuerySsid(const Adapter& adapter, MutableByteSpan buffer) const {
  if (buffer.size() < ndis::kSsidRecordSize) return TooShort(ndis::kSsidRecordSize);
  const MutableByteSpan record = buffer.first(ndis::kSsidRecordSize);
  std::fill(record.begin(), record.end(), 0);
  if (Associated(adapter)) {
    const std::string& ssid = adapter.target >= 0
                                  ? networks_[static_cast<size_t>(adapter.target)].config.ssid
                                  : *adapter.wantedSsid;
    WriteU32LE(record, 0, static_cast<uint32_t>(ssid.size()));
    std::copy(ssid.begin(), ssid.end(), record.begin() + 4);
  }
  return Success(ndis::kSsidRecordSize);
}

OidAnswer VirtualCard::QueryConfiguration(const Adapter& adapter, MutableByteSpan buffer) const {
  if (buffer.size() < ndis::kConfigurationSize) return TooShort(ndis::kConfigurationSize);
  uint32_t beaconPeriod = adapter.settings.beaconPeriod;
  uint32_t atimWindow = adapter.settings.atimWindow;
  uint32_t dsConfig = adapter.settings.dsConfigKHz;
  if (Associated(adapter)) {
    const bool ownNetwork = adapter.target < 0;
    const ScenarioNetwork* network =
        ownNetwork ? nullptr : &networks_[static_cast<size_t>(adapter.target)].config;
    beaconPeriod = ownNetwork ? adapter.linkSettings.beaconPeriod : network->beaconPeriod;
    atimWindow = ownNetwork ? adapter.linkSettings.atimWindow : network->atimWindow;
    dsConfig = LinkFrequencyKHz(adapter);
  }
  const MutableByteSpan record = buffer.first(ndis::kConfigurationSize);
  std::fill(record.begin(), record.end(), 0);
  WriteU32LE(record, 0, ndis::kConfigurationSize);
  WriteU32LE(record, ndis::kConfigBeaconPeriod, beaconPeriod);
  WriteU32LE(record, ndis::kConfigAtimWindow, atimWindow);
  WriteU32LE(record, ndis::kConfigDsConfig, dsConfig);
  WriteU32LE(record, ndis::kConfigDsConfig + 4, kFhConfigurationSize);
  return Success(ndis::kConfigurationSize);
}

OidAnswer VirtualCard::QueryCapability(const Adapter& adapter, MutableByteSpan buffer) const {
  const auto& pairs = adapter.config->authEncryptionPairs;
  const size_t needed = ndis::kCapabilityPairs + 8 * pairs.size();
  if (buffer.size() < needed) return TooShort(needed);
  WriteU32LE(buffer, 0, static_cast<uint32_t>(needed));
  WriteU32LE(buffer, 4, kCapabilityVersion);
  WriteU32LE(buffer, 8, 0);  // no PMKID cache
  WriteU32LE(buffer, ndis::kCapabilityPairCount, static_cast<uint32_t>(pairs.size()));
  for (size_t i = 0; i < pairs.size(); ++i) {
    WriteU32LE(buffer, ndis::kCapabilityPairs + 8 * i, pairs[i].authentication);
    WriteU32LE(buffer, ndis::kCapabilityPairs + 8 * i + 4, pairs[i].encryption);
  }
  return Success(static_cast<uint32_t>(needed));
}

// NDIS_802_11_NETWORK_TYPE_LIST: NumberOfItems, then the types.
OidAnswer VirtualCard::QueryNetworkTypes(const Adapter& adapter, MutableByteSpan buffer) const {
  const auto& types = adapter.config->networkTypes;
  const size_t needed = 4 + 4 * types.size();
  if (buffer.size() < needed) return TooShort(needed);
  WriteU32LE(buffer, 0, static_cast<uint32_t>(types.size()));
  for (size_t i = 0; i < types.size(); ++i) WriteU32LE(buffer, 4 + 4 * i, types[i]);
  return Success(static_cast<uint32_t>(needed));
}

}  // namespace raduru
