// OID requests on the selected adapter, answered with the NDIS record
// layouts. Answers are written straight into the caller's buffer, never past
// its end; nothing here allocates, so a status round stays cheap.
#include <algorithm>
#include <optional>

#include "nic/ndis.h"
#include "platform/trace.h"
#include "raduru/association_rules.h"
#include "raduru/oid_answers.h"
#include "raduru/set_records.h"
#include "raduru/virtual_card.h"

namespace raduru {
namespace {

// Frames a connected card exchanges per second of connected time.
constexpr uint64_t kSentFramesPerSecond = 23;
// The received counterpart of the sent rate; 10000 ms of connected time reports 10000 * 37 / 1000
// = 370 received frames.
constexpr uint64_t kReceivedFramesPerSecond = 37;
// A link rate counted in 500 kb/s steps becomes 100 b/s units when multiplied by 5000; a rate of
// 108 gives 540000, which is 54 Mb/s.
constexpr uint32_t kRateUnitsPer500Kbps = 5000;  // OID_GEN_LINK_SPEED counts 100 b/s

// Sets one 4-byte setting when `accept` allows the value.
template <typename Accept>
OidAnswer SetU32(ByteSpan buffer, uint32_t& field, Accept accept) {
  // The length check comes before the read, so a short buffer is refused with the 4 bytes it needs
  // and the field is left untouched.
  if (buffer.size() < 4) return BadLength(4);
  const uint32_t value = ReadU32LE(buffer, 0);
  // A refused value leaves the setting as it was; the field is written only after both checks
  // pass.
  if (!accept(value)) return BadData();
  field = value;
  return Success(4);
}

}  // namespace

// Answers one query OID from the adapter's settings, its scenario config and the networks in
// state_, writing through the Answer helpers into the caller's buffer. Association decides several
// cases: link speed reads 0, BSSID and RSSI refuse with NotReady, and SSID, mode and configuration
// fall back to the values last set.
OidAnswer VirtualCard::Query(Adapter& adapter, uint32_t oid, MutableByteSpan buffer) {
  const CardSettings& settings = adapter.settings;
  const bool associated = Associated(adapter);
  switch (oid) {
    case ndis::OID_GEN_LINK_SPEED:
      // While not associated the speed reads 0 rather than the last link rate.
      return AnswerU32(buffer, associated ? adapter.linkRate * kRateUnitsPer500Kbps : 0);
    case ndis::OID_GEN_MEDIA_CONNECT_STATUS:
      // Media state reads adapter.link itself, not the associated flag that the other cases use.
      return AnswerU32(buffer, adapter.link == Link::kConnected ? ndis::NdisMediaStateConnected
                                                                : ndis::NdisMediaStateDisconnected);
    case ndis::OID_GEN_XMIT_OK:
      // The counter is derived from connected time, not from frames counted: milliseconds times
      // the per-second rate, divided by 1000 last so part-seconds still count; 1500 ms gives 1500
      // * 23 / 1000 = 34.
      return AnswerCounter(buffer, ConnectedMs(adapter) * kSentFramesPerSecond / 1000);
    case ndis::OID_GEN_RCV_OK:
      return AnswerCounter(buffer, ConnectedMs(adapter) * kReceivedFramesPerSecond / 1000);
    case ndis::OID_802_3_CURRENT_ADDRESS:
      return AnswerBytes(buffer, adapter.config->mac);
    case ndis::OID_802_11_BSSID:
      if (!associated) return NotReady();
      // A non-negative target indexes state_.networks; any negative target answers with the
      // adapter's own MAC as the BSSID.
      return AnswerBytes(buffer,
                         adapter.target >= 0
                             ? state_.networks[static_cast<size_t>(adapter.target)].config.bssid
                             : adapter.config->mac);
    case ndis::OID_802_11_SSID:
      return QuerySsid(adapter, buffer);
    case ndis::OID_802_11_INFRASTRUCTURE_MODE:
      // Not associated: the mode last set is reported. Associated: the own ad hoc target or a
      // network flagged adHoc gives IBSS, anything else Infrastructure; the || stops before
      // state_.networks is indexed with kOwnAdHoc.
      if (!associated) return AnswerU32(buffer, settings.infrastructureMode);
      return AnswerU32(buffer,
                       adapter.target == Adapter::kOwnAdHoc ||
                               state_.networks[static_cast<size_t>(adapter.target)].config.adHoc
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
      // The cast keeps the bit pattern, so a signal of -60 is written as 0xFFFFFFC4 and reads back
      // as -60 when taken as a signed 32-bit value.
      return AnswerU32(buffer, static_cast<uint32_t>(LinkSignalDbm(adapter)));
    case ndis::OID_802_11_SUPPORTED_RATES:
      return AnswerBytes(buffer, adapter.config->supportedRates);
    case ndis::OID_802_11_DESIRED_RATES:
      return AnswerBytes(buffer, settings.desiredRates);
    case ndis::OID_802_11_CONFIGURATION:
      return QueryConfiguration(adapter, buffer);
    case ndis::OID_802_11_CAPABILITY:
      return AnswerCapability(buffer, adapter.config->authEncryptionPairs);
    case ndis::OID_802_11_NETWORK_TYPES_SUPPORTED:
      return AnswerNetworkTypes(buffer, adapter.config->networkTypes);
    case ndis::OID_802_11_BSSID_LIST:
      return AnswerBytes(buffer, adapter.scanList);
    case ndis::OID_JV_CUSTOM:
      // Queries and sets of the custom OID share one handler; true marks a query.
      return Custom(adapter, true, buffer);
    default:
      WLAN_TRACE("Query of OID %x is not supported\n", oid);
      return NotSupported();
  }
}

// Applies one set OID. Plain settings go through SetU32 with a check for each OID; SSID, WEP keys,
// configuration and the custom OID have their own methods; scan and disassociate take no data and
// act at once at nowMs_.
OidAnswer VirtualCard::Set(Adapter& adapter, uint32_t oid, MutableByteSpan buffer) {
  CardSettings& settings = adapter.settings;
  const ScenarioAdapter& config = *adapter.config;
  // Open, shared and automatic WEP authentication and plain WEP are always
  // there; the WPA modes and ciphers only as the capability pairs list them.
  const auto listed = [&config](auto field, uint32_t value) {
    return std::any_of(config.authEncryptionPairs.begin(), config.authEncryptionPairs.end(),
                       [&](const AuthEncryptionPair& pair) { return pair.*field == value; });
  };
  // Modes up to AutoSwitch always pass; modes above it up to WPA2PSK pass only when a pair lists
  // them; anything higher is refused.
  const auto supportsAuthentication = [&listed](uint32_t mode) {
    return mode <= ndis::Ndis802_11AuthModeAutoSwitch ||
           (mode <= ndis::Ndis802_11AuthModeWPA2PSK &&
            listed(&AuthEncryptionPair::authentication, mode));
  };
  // WEP enabled or disabled always pass; Encryption2 and Encryption3 pass only when a pair lists
  // them; any other status is refused.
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
      // Forgets the wanted network as well as dropping the link; only SetSsid sets it again.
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
      // Any value from 0 through 2347 is accepted.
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
      // An empty buffer is refused as needing at least one rate byte.
      if (buffer.empty()) return BadLength(1);
      // Longer input is cut to the array's size; shorter input leaves the remaining entries zero,
      // because the array is cleared first. With an array of 8, a 4-byte buffer sets 4 rates,
      // zeroes the other 4 and reports 4 bytes read.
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

// ReadCustomRequest either yields the parsed request or fills the refusal to return. A set
// supports only the radio sub-code; a query writes its value into the request's data, and every
// answer except the channel report is wrapped by WithCustomHeader.
OidAnswer VirtualCard::Custom(Adapter& adapter, bool query, MutableByteSpan buffer) {
  OidAnswer refusal;
  const std::optional<CustomRequest> request = ReadCustomRequest(buffer, query, refusal);
  if (!request) return refusal;
  if (!query) {
    if (request->subcode != ndis::kSubcodeRadio) return NotSupported();
    // Any nonzero word turns the software radio on; zero turns it off.
    const bool on = ReadU32LE(request->data, 0) != 0;
    // RadioChanged runs only on a real change, so repeating the current setting has no effect.
    if (on != adapter.softwareRadio) {
      adapter.softwareRadio = on;
      RadioChanged(adapter, nowMs_);
    }
    // Reports the custom header plus the 4-byte value as read.
    return Success(ndis::kCustomDataOffset + 4);
  }
  const ScenarioAdapter& config = *adapter.config;
  const MutableByteSpan data = request->data;
  switch (request->subcode) {
    case ndis::kSubcodeLinkQuality:
      return WithCustomHeader(AnswerU32(data, LinkQuality(adapter)));
    case ndis::kSubcodeRegion:
      return WithCustomHeader(AnswerU32(data, config.region));
    case ndis::kSubcodeChannelReport:
      // The channel report is answered without WithCustomHeader.
      return AnswerChannelReport(data, config.channelReport);
    case ndis::kSubcodeAllChannels:
      return WithCustomHeader(AnswerU32(data, config.allChannels));
    case ndis::kSubcodeRadio:
      return WithCustomHeader(AnswerU32(data, RadioOn(adapter) ? 1 : 0));
    default:
      WLAN_TRACE("Vendor sub-code %u is not supported\n", request->subcode);
      return NotSupported();
  }
}

// Order matters: the wanted SSID is stored, the attempt begins, a scan runs, and only then does
// Rejoin look for the network.
OidAnswer VirtualCard::SetSsid(Adapter& adapter, ByteSpan buffer) {
  OidAnswer refusal;
  std::optional<std::string> ssid = ReadSsidRecord(buffer, refusal);
  if (!ssid) return refusal;
  adapter.wantedSsid = std::move(*ssid);
  // Begin is given the stored copy, since `ssid` has been moved from.
  adapter.attempt.Begin(*adapter.wantedSsid, nowMs_);
  // Joining starts with a scan for the wanted network.
  Scan(adapter, nowMs_);
  Rejoin(adapter, nowMs_);
  return SsidAccepted(buffer);
}

// Stores the key's length in its slot, and moves the transmit key when the record asks. The
// per-network verdicts are recomputed only when the record's slot is the transmit key; adding slot
// 1 while slot 0 transmits only records a length.
OidAnswer VirtualCard::AddWepKey(Adapter& adapter, ByteSpan buffer) {
  OidAnswer refusal;
  const std::optional<WepKeyRecord> record = ReadWepRecord(buffer, refusal);
  if (!record) return refusal;
  CardSettings& settings = adapter.settings;
  settings.wepKeyLengths[record->slot] = static_cast<uint8_t>(record->key.size());
  // The transmit key moves before the check below, so a key that becomes the transmit key is
  // judged at once.
  if (record->transmit) settings.transmitKey = static_cast<uint8_t>(record->slot);
  // Only the transmit key decides which networks open, so only it is judged.
  if (settings.transmitKey == record->slot) {
    for (size_t i = 0; i < state_.networks.size(); ++i)
      adapter.wepVerdicts[i] =
          WepKeyOpens(record->key, state_.networks[i].config) ? kWepKeyOpens : 0;
  }
  // Reports the WEP record header plus the key bytes as read.
  return Success(static_cast<uint32_t>(ndis::kWepHeaderSize + record->key.size()));
}

// Removing the transmit key's slot clears every verdict, so no network counts as opened by a WEP
// key; transmitKey itself keeps its slot number.
OidAnswer VirtualCard::RemoveWepKey(Adapter& adapter, ByteSpan buffer) {
  OidAnswer refusal;
  const std::optional<uint32_t> slot = ReadWepSlot(buffer, refusal);
  if (!slot) return refusal;
  adapter.settings.wepKeyLengths[*slot] = 0;
  if (adapter.settings.transmitKey == *slot)
    std::fill(adapter.wepVerdicts.begin(), adapter.wepVerdicts.end(), 0);
  return Success(4);
}

OidAnswer VirtualCard::SetConfiguration(Adapter& adapter, ByteSpan buffer) {
  if (buffer.size() < ndis::kConfigurationSize) return BadLength(ndis::kConfigurationSize);
  const uint32_t beaconPeriod = ReadU32LE(buffer, ndis::kConfigBeaconPeriod);
  const uint32_t atimWindow = ReadU32LE(buffer, ndis::kConfigAtimWindow);
  const uint32_t dsConfig = ReadU32LE(buffer, ndis::kConfigDsConfig);
  // Beacon period must be 1 through 0xFFFF, ATIM window 0 through 0xFFFF, and the frequency one
  // the channels can tune; nothing is stored unless all three pass.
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
  // While not associated the SSID is answered empty.
  if (!Associated(adapter)) return AnswerSsid(buffer, {});
  // A negative target, one not among the scenario networks, answers with the wanted SSID.
  const std::string& ssid = adapter.target >= 0
                                ? state_.networks[static_cast<size_t>(adapter.target)].config.ssid
                                : *adapter.wantedSsid;
  return AnswerSsid(buffer, ByteSpan(reinterpret_cast<const uint8_t*>(ssid.data()), ssid.size()));
}

OidAnswer VirtualCard::QueryConfiguration(const Adapter& adapter, MutableByteSpan buffer) const {
  // While not associated, the configuration last set is answered.
  if (!Associated(adapter))
    return AnswerConfiguration(buffer, adapter.settings.beaconPeriod, adapter.settings.atimWindow,
                               adapter.settings.dsConfigKHz);
  // A negative target takes beacon period and ATIM window from the link's own settings.
  if (adapter.target < 0)
    return AnswerConfiguration(buffer, adapter.linkSettings.beaconPeriod,
                               adapter.linkSettings.atimWindow, LinkFrequencyKHz(adapter));
  // The joined network supplies beacon period and ATIM window; the frequency always comes from the
  // link.
  const ScenarioNetwork& network = state_.networks[static_cast<size_t>(adapter.target)].config;
  return AnswerConfiguration(buffer, network.beaconPeriod, network.atimWindow,
                             LinkFrequencyKHz(adapter));
}

}  // namespace raduru
