// NDIS 802.11 object identifiers, enumerations and record layouts, as the
// adapter library and the driver exchange them. Records are described by
// offsets and read through platform/bytes.h, never by casting a pointer.
#pragma once

#include <cstdint>

namespace ndis {

// Object identifiers.
inline constexpr uint32_t OID_GEN_LINK_SPEED = 0x00010107;
inline constexpr uint32_t OID_GEN_MEDIA_CONNECT_STATUS = 0x00010114;
inline constexpr uint32_t OID_GEN_XMIT_OK = 0x00020101;
inline constexpr uint32_t OID_GEN_RCV_OK = 0x00020102;
inline constexpr uint32_t OID_802_3_CURRENT_ADDRESS = 0x01010102;
inline constexpr uint32_t OID_802_11_BSSID = 0x0D010101;
inline constexpr uint32_t OID_802_11_SSID = 0x0D010102;
inline constexpr uint32_t OID_802_11_INFRASTRUCTURE_MODE = 0x0D010108;
inline constexpr uint32_t OID_802_11_ADD_WEP = 0x0D010113;
inline constexpr uint32_t OID_802_11_REMOVE_WEP = 0x0D010114;
inline constexpr uint32_t OID_802_11_DISASSOCIATE = 0x0D010115;
inline constexpr uint32_t OID_802_11_AUTHENTICATION_MODE = 0x0D010118;
inline constexpr uint32_t OID_802_11_BSSID_LIST_SCAN = 0x0D01011A;
inline constexpr uint32_t OID_802_11_ENCRYPTION_STATUS = 0x0D01011B;
inline constexpr uint32_t OID_802_11_CAPABILITY = 0x0D010122;
inline constexpr uint32_t OID_802_11_NETWORK_TYPES_SUPPORTED = 0x0D010203;
inline constexpr uint32_t OID_802_11_NETWORK_TYPE_IN_USE = 0x0D010204;
inline constexpr uint32_t OID_802_11_RSSI = 0x0D010206;
inline constexpr uint32_t OID_802_11_FRAGMENTATION_THRESHOLD = 0x0D010209;
inline constexpr uint32_t OID_802_11_RTS_THRESHOLD = 0x0D01020A;
inline constexpr uint32_t OID_802_11_SUPPORTED_RATES = 0x0D01020E;
inline constexpr uint32_t OID_802_11_DESIRED_RATES = 0x0D010210;
inline constexpr uint32_t OID_802_11_CONFIGURATION = 0x0D010211;
inline constexpr uint32_t OID_802_11_POWER_MODE = 0x0D010216;
inline constexpr uint32_t OID_802_11_BSSID_LIST = 0x0D010217;

// The chip's vendor OID: buffer = u32 buffer length, u32 sub-code, data from byte 8.
inline constexpr uint32_t OID_JV_CUSTOM = 0xFF129901;
inline constexpr uint32_t kCustomDataOffset = 8;
inline constexpr uint32_t kSubcodeLinkQuality = 17;
inline constexpr uint32_t kSubcodeRegion = 50;
inline constexpr uint32_t kSubcodeChannelReport = 51;
inline constexpr uint32_t kSubcodeAllChannels = 53;
inline constexpr uint32_t kSubcodeRadio = 114;

// NDIS_802_11_NETWORK_TYPE
inline constexpr uint32_t Ndis802_11FH = 0;
inline constexpr uint32_t Ndis802_11DS = 1;
inline constexpr uint32_t Ndis802_11OFDM5 = 2;
inline constexpr uint32_t Ndis802_11OFDM24 = 3;

// NDIS_802_11_NETWORK_INFRASTRUCTURE
inline constexpr uint32_t Ndis802_11IBSS = 0;
inline constexpr uint32_t Ndis802_11Infrastructure = 1;
inline constexpr uint32_t Ndis802_11AutoUnknown = 2;

// NDIS_802_11_AUTHENTICATION_MODE
inline constexpr uint32_t Ndis802_11AuthModeOpen = 0;
inline constexpr uint32_t Ndis802_11AuthModeShared = 1;
inline constexpr uint32_t Ndis802_11AuthModeAutoSwitch = 2;
inline constexpr uint32_t Ndis802_11AuthModeWPA = 3;
inline constexpr uint32_t Ndis802_11AuthModeWPAPSK = 4;
inline constexpr uint32_t Ndis802_11AuthModeWPANone = 5;
inline constexpr uint32_t Ndis802_11AuthModeWPA2 = 6;
inline constexpr uint32_t Ndis802_11AuthModeWPA2PSK = 7;

// NDIS_802_11_ENCRYPTION_STATUS
inline constexpr uint32_t Ndis802_11WEPEnabled = 0;
inline constexpr uint32_t Ndis802_11WEPDisabled = 1;
inline constexpr uint32_t Ndis802_11WEPKeyAbsent = 2;
inline constexpr uint32_t Ndis802_11WEPNotSupported = 3;
inline constexpr uint32_t Ndis802_11Encryption2Enabled = 4;  // TKIP
inline constexpr uint32_t Ndis802_11Encryption2KeyAbsent = 5;
inline constexpr uint32_t Ndis802_11Encryption3Enabled = 6;  // AES-CCMP
inline constexpr uint32_t Ndis802_11Encryption3KeyAbsent = 7;

// NDIS_802_11_POWER_MODE
inline constexpr uint32_t Ndis802_11PowerModeCAM = 0;
inline constexpr uint32_t Ndis802_11PowerModeMAX_PSP = 1;
inline constexpr uint32_t Ndis802_11PowerModeFast_PSP = 2;

// OID_GEN_MEDIA_CONNECT_STATUS
inline constexpr uint32_t NdisMediaStateConnected = 0;
inline constexpr uint32_t NdisMediaStateDisconnected = 1;

// NDIS_802_11_SSID: u32 SsidLength, 32 bytes.
inline constexpr uint32_t kSsidRecordSize = 36;
inline constexpr uint32_t kSsidMaxLength = 32;

// NDIS_802_11_CONFIGURATION: Length, BeaconPeriod, ATIMWindow, DSConfig (kHz),
// then NDIS_802_11_CONFIGURATION_FH (Length, HopPattern, HopSet, DwellTime).
inline constexpr uint32_t kConfigurationSize = 32;
inline constexpr uint32_t kConfigBeaconPeriod = 4;
inline constexpr uint32_t kConfigAtimWindow = 8;
inline constexpr uint32_t kConfigDsConfig = 12;
inline constexpr uint32_t kFhConfigurationSize = 16;  // NDIS_802_11_CONFIGURATION_FH.Length

// NDIS_WLAN_BSSID / NDIS_WLAN_BSSID_EX field offsets.
inline constexpr uint32_t kBssLength = 0;
inline constexpr uint32_t kBssMacAddress = 4;
inline constexpr uint32_t kBssSsid = 12;  // NDIS_802_11_SSID
inline constexpr uint32_t kBssPrivacy = 48;
inline constexpr uint32_t kBssRssi = 52;
inline constexpr uint32_t kBssNetworkTypeInUse = 56;
inline constexpr uint32_t kBssConfiguration = 60;
inline constexpr uint32_t kBssInfrastructureMode = 92;
inline constexpr uint32_t kBssSupportedRates = 96;  // 8 bytes plain, 16 extended
inline constexpr uint32_t kBssPlainSize = 104;      // sizeof(NDIS_WLAN_BSSID)
inline constexpr uint32_t kBssIeLength = 112;
inline constexpr uint32_t kBssIes = 116;       // the fixed part of NDIS_WLAN_BSSID_EX
inline constexpr uint32_t kFixedIesSize = 12;  // timestamp, beacon interval, capabilities

// NDIS_802_11_BSSID_LIST(_EX): u32 NumberOfItems, then the records.
inline constexpr uint32_t kBssidListItems = 4;

// NDIS_802_11_WEP: Length, KeyIndex, KeyLength, KeyMaterial.
inline constexpr uint32_t kWepHeaderSize = 12;
inline constexpr uint32_t kWepTransmitKey = 0x80000000u;

// NDIS_802_11_CAPABILITY: Length, Version, NoOfPMKIDs, NoOfAuthEncryptPairsSupported,
// then pairs of (AuthModeSupported, EncryptStatusSupported).
inline constexpr uint32_t kCapabilityPairCount = 12;
inline constexpr uint32_t kCapabilityPairs = 16;

// Capability field of the fixed beacon bytes.
inline constexpr uint16_t kCapabilityEss = 0x0001;
inline constexpr uint16_t kCapabilityIbss = 0x0002;
inline constexpr uint16_t kCapabilityPrivacy = 0x0010;
inline constexpr uint16_t kCapabilityShortPreamble = 0x0020;
inline constexpr uint16_t kCapabilityShortSlotTime = 0x0400;

// Information element ids.
inline constexpr uint8_t kElementSsid = 0;
inline constexpr uint8_t kElementRates = 1;
inline constexpr uint8_t kElementDsParameterSet = 3;
inline constexpr uint8_t kElementIbssParameterSet = 6;
inline constexpr uint8_t kElementRsn = 48;
inline constexpr uint8_t kElementExtendedRates = 50;
inline constexpr uint8_t kElementVendor = 221;

}  // namespace ndis
