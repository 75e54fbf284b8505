// The Linux card's answers to the OIDs the program sends, from the link
// snapshot, the wiphy's description, the scan list and the radio switch.
#include <linux/nl80211.h>

#include <algorithm>
#include <cstring>

#include "nic/ndis.h"
#include "platform/trace.h"
#include "raduru/kernel_scan_list.h"
#include "raduru/linux_card.h"
#include "raduru/radio_channels.h"
#include "raduru/rfkill_switch.h"

namespace raduru {
namespace {

constexpr uint32_t kLinkSpeedUnitsPer100Kbps = 1000;  // OID_GEN_LINK_SPEED counts 100 b/s
// A threshold reported with this value counts as off, like an absent one.
constexpr uint32_t kThresholdOff = UINT32_MAX;
// What the fragmentation and RTS thresholds are answered with when off.
constexpr uint32_t kFragmentationOff = 2346;
constexpr uint32_t kRtsOff = 2347;
constexpr uint8_t kChannelReportSeparator = 0xFF;
// The channel report holds at most 91 bytes: channel numbers and the separator are each added only
// while fewer than 91 are present.
constexpr size_t kChannelReportBytes = 92;
// Regions as the chip reports them, for the kernel's DFS regions.
constexpr uint32_t kRegionFcc = 0x10;
constexpr uint32_t kRegionEtsi = 0x30;
constexpr uint32_t kRegionJapan = 0x40;
// Link quality: cfg80211's own scale, -110 dBm to -40 dBm as 0-100 percent.
constexpr int32_t kQualityFloorDbm = -110;
constexpr int32_t kQualityCeilingDbm = -40;

// Cipher suite selectors (OUI 00-0F-AC).
constexpr uint32_t kSuiteWep40 = 0x000FAC01;
constexpr uint32_t kSuiteTkip = 0x000FAC02;
constexpr uint32_t kSuiteCcmp = 0x000FAC04;
constexpr uint32_t kSuiteWep104 = 0x000FAC05;

bool Has(const std::vector<uint32_t>& list, uint32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Open with WEP off is always listed; either WEP suite adds open and shared WEP, and each of TKIP
// and CCMP adds the four WPA modes, so a wiphy with WEP40 and CCMP only yields 1 + 2 + 4 = 7
// pairs.
std::vector<AuthEncryptionPair> CapabilityPairs(const WiphyCapabilities& wiphy) {
  std::vector<AuthEncryptionPair> pairs = {
      {ndis::Ndis802_11AuthModeOpen, ndis::Ndis802_11WEPDisabled}};
  if (Has(wiphy.cipherSuites, kSuiteWep40) || Has(wiphy.cipherSuites, kSuiteWep104)) {
    pairs.push_back({ndis::Ndis802_11AuthModeOpen, ndis::Ndis802_11WEPEnabled});
    pairs.push_back({ndis::Ndis802_11AuthModeShared, ndis::Ndis802_11WEPEnabled});
  }
  constexpr uint32_t kWpaModes[] = {ndis::Ndis802_11AuthModeWPA, ndis::Ndis802_11AuthModeWPAPSK,
                                    ndis::Ndis802_11AuthModeWPA2, ndis::Ndis802_11AuthModeWPA2PSK};
  for (const auto& [suite, status] : {std::pair{kSuiteTkip, ndis::Ndis802_11Encryption2Enabled},
                                      std::pair{kSuiteCcmp, ndis::Ndis802_11Encryption3Enabled}}) {
    if (!Has(wiphy.cipherSuites, suite)) continue;
    for (uint32_t mode : kWpaModes) pairs.push_back({mode, status});
  }
  return pairs;
}

bool IsLowBand(uint32_t mhz) { return BandOfFrequency(mhz) == ListedBand::k24GHz; }
bool IsListedHighBand(uint32_t mhz) { return BandOfFrequency(mhz) == ListedBand::k5GHz; }

// A band counts only if some enabled channel in it maps to a channel number; 2.4 GHz brings DS and
// OFDM24, 5 GHz brings OFDM5, and a wiphy with neither yields an empty list.
std::vector<uint32_t> NetworkTypes(const WiphyCapabilities& wiphy) {
  const auto usable = [&wiphy](bool (*band)(uint32_t)) {
    return std::any_of(wiphy.channels.begin(), wiphy.channels.end(), [band](const WiphyChannel& c) {
      return !c.disabled && band(c.frequencyMHz) && ChannelOfFrequency(c.frequencyMHz * 1000) != 0;
    });
  };
  std::vector<uint32_t> types;
  if (usable(IsLowBand)) types.insert(types.end(), {ndis::Ndis802_11DS, ndis::Ndis802_11OFDM24});
  if (usable(IsListedHighBand)) types.push_back(ndis::Ndis802_11OFDM5);
  return types;
}

// The rates of both bands in 500 kb/s units, 2.4 GHz first, each once.
std::vector<uint8_t> SupportedRates(const WiphyCapabilities& wiphy) {
  // Dividing by 5 turns 100 kb/s into 500 kb/s units: 540 (54 Mb/s) becomes 108 and 55 (5.5 Mb/s)
  // becomes 11. Units of 0 or above 0x7F, whose top bit AsksForEveryRate masks off, are skipped,
  // as is anything past 16 rates.
  constexpr size_t kMaxRates = 16;
  std::vector<uint8_t> rates;
  for (const auto* band : {&wiphy.bitrates24, &wiphy.bitrates5}) {
    for (uint32_t rate : *band) {
      const uint32_t units = rate / 5;
      if (units == 0 || units > 0x7F || rates.size() == kMaxRates) continue;
      if (std::find(rates.begin(), rates.end(), units) == rates.end())
        rates.push_back(static_cast<uint8_t>(units));
    }
  }
  return rates;
}

// 2.4 GHz channels, a separator, then the 5 GHz ones; 6 and 60 GHz have no
// place in the program's channel plans.
std::vector<uint8_t> ChannelReport(const WiphyCapabilities& wiphy) {
  // Channels follow wiphy order, each band filtered by the same tests as NetworkTypes; a full
  // report of 91 bytes leaves out the separator and the 5 GHz channels.
  std::vector<uint8_t> report;
  const auto append = [&](bool (*band)(uint32_t)) {
    for (const WiphyChannel& channel : wiphy.channels) {
      if (channel.disabled || !band(channel.frequencyMHz)) continue;
      const uint8_t number = ChannelOfFrequency(channel.frequencyMHz * 1000);
      if (number != 0 && report.size() < kChannelReportBytes - 1) report.push_back(number);
    }
  };
  append(IsLowBand);
  if (report.size() < kChannelReportBytes - 1) report.push_back(kChannelReportSeparator);
  append(IsListedHighBand);
  return report;
}

// Each supported rate must be among the asked ones with the top bit ignored; extra asked rates do
// not matter, and an empty supported list passes any request.
bool AsksForEveryRate(ByteSpan rates, const std::vector<uint8_t>& supported) {
  return std::all_of(supported.begin(), supported.end(), [rates](uint8_t rate) {
    return std::any_of(rates.begin(), rates.end(),
                       [rate](uint8_t asked) { return (asked & 0x7F) == rate; });
  });
}

// Absent or off gives the off value: an RTS threshold reported as UINT32_MAX is answered as 2347.
uint32_t ThresholdOr(const std::optional<uint32_t>& value, uint32_t off) {
  return !value || *value == kThresholdOff ? off : *value;
}

std::optional<int32_t> SignalDbm(const StationLink& station) {
  // The averaged signal is preferred; the last one is used only when no average is reported.
  return station.signalAverageDbm ? station.signalAverageDbm : station.signalDbm;
}

}  // namespace

// Runs only after OidRequest has found a current snapshot, which it dereferences without a check.
OidAnswer LinuxCard::Query(uint32_t oid, MutableByteSpan buffer) {
  const Snapshot& snapshot = *selected_->snapshot;
  const WiphyCapabilities& wiphy = selected_->wiphy;
  const std::optional<StationLink>& station = snapshot.station;
  switch (oid) {
    case ndis::OID_GEN_LINK_SPEED: {
      // A rate of 54 Mb/s arrives as 540 and is answered as 540000; no station or no rate gives 0,
      // and the product is capped at UINT32_MAX.
      const uint64_t rate = station && station->transmitRate ? *station->transmitRate : 0;
      return AnswerU32(buffer, static_cast<uint32_t>(std::min<uint64_t>(
                                   rate * kLinkSpeedUnitsPer100Kbps, UINT32_MAX)));
    }
    case ndis::OID_GEN_MEDIA_CONNECT_STATUS:
      return AnswerU32(buffer,
                       station ? ndis::NdisMediaStateConnected : ndis::NdisMediaStateDisconnected);
    case ndis::OID_GEN_XMIT_OK:
      return AnswerCounter(buffer, snapshot.transmitted);
    case ndis::OID_GEN_RCV_OK:
      return AnswerCounter(buffer, snapshot.received);
    case ndis::OID_802_3_CURRENT_ADDRESS:
      return AnswerBytes(buffer, snapshot.interface.mac);
    case ndis::OID_802_11_BSSID:
      if (!station) return NotReady();
      return AnswerBytes(buffer, station->mac);
    case ndis::OID_802_11_SSID: {
      // The SSID is reported only while a station is associated; otherwise an empty SSID is
      // answered.
      const std::string& ssid = station ? snapshot.interface.ssid : std::string();
      return AnswerSsid(buffer,
                        ByteSpan(reinterpret_cast<const uint8_t*>(ssid.data()), ssid.size()));
    }
    case ndis::OID_802_11_INFRASTRUCTURE_MODE:
      return AnswerU32(buffer, snapshot.interface.iftype == NL80211_IFTYPE_ADHOC
                                   ? ndis::Ndis802_11IBSS
                                   : ndis::Ndis802_11Infrastructure);
    case ndis::OID_802_11_AUTHENTICATION_MODE:
      return AnswerU32(buffer, Security(snapshot).authenticationMode);
    case ndis::OID_802_11_ENCRYPTION_STATUS:
      return AnswerU32(buffer, Security(snapshot).encryptionStatus);
    case ndis::OID_802_11_POWER_MODE:
      return AnswerU32(buffer, snapshot.powerSave == NL80211_PS_ENABLED
                                   ? ndis::Ndis802_11PowerModeMAX_PSP
                                   : ndis::Ndis802_11PowerModeCAM);
    case ndis::OID_802_11_FRAGMENTATION_THRESHOLD:
      return AnswerU32(buffer, ThresholdOr(wiphy.fragmentationThreshold, kFragmentationOff));
    case ndis::OID_802_11_RTS_THRESHOLD:
      return AnswerU32(buffer, ThresholdOr(wiphy.rtsThreshold, kRtsOff));
    case ndis::OID_802_11_NETWORK_TYPE_IN_USE:
      // Never DS while idle: the program would then list no channel at all.
      return AnswerU32(buffer, station && IsListedHighBand(snapshot.interface.frequencyMHz)
                                   ? ndis::Ndis802_11OFDM5
                                   : ndis::Ndis802_11OFDM24);
    case ndis::OID_802_11_RSSI: {
      const std::optional<int32_t> signal = station ? SignalDbm(*station) : std::nullopt;
      if (!signal) return NotReady();
      // The dBm value is sent as its unsigned bit pattern: -60 becomes 0xFFFFFFC4.
      return AnswerU32(buffer, static_cast<uint32_t>(*signal));
    }
    case ndis::OID_802_11_SUPPORTED_RATES:
    case ndis::OID_802_11_DESIRED_RATES:
      return AnswerBytes(buffer, SupportedRates(wiphy));
    case ndis::OID_802_11_CONFIGURATION:
      // The beacon interval is 0 without a station; the frequency goes in multiplied by 1000, e.g.
      // 2412 MHz as 2412000.
      return AnswerConfiguration(buffer, station ? station->beaconInterval.value_or(0) : 0, 0,
                                 snapshot.interface.frequencyMHz * 1000);
    case ndis::OID_802_11_CAPABILITY:
      return AnswerCapability(buffer, CapabilityPairs(wiphy));
    case ndis::OID_802_11_NETWORK_TYPES_SUPPORTED:
      return AnswerNetworkTypes(buffer, NetworkTypes(wiphy));
    case ndis::OID_802_11_BSSID_LIST:
      return QueryBssidList(buffer);
    case ndis::OID_JV_CUSTOM:
      return Custom(true, buffer);
    default:
      WLAN_TRACE("Query of OID %x is not supported\n", oid);
      return NotSupported();
  }
}

// Scan, disassociation, vendor requests and desired rates act at once; every other OID only fills
// the pending intent, and an OID FillIntent does not know is not supported.
OidAnswer LinuxCard::Set(uint32_t oid, MutableByteSpan buffer) {
  switch (oid) {
    case ndis::OID_802_11_BSSID_LIST_SCAN:
      return RequestScan();
    case ndis::OID_JV_CUSTOM:
      return Custom(false, buffer);
    case ndis::OID_802_11_DISASSOCIATE:
      return Disassociate() ? Success(0) : Failure(WLAN_NDIS_STATUS_FAILURE);
    // Succeeds, reporting the whole buffer as read, only when the request names every supported
    // rate; any narrower set is refused as not supported.
    case ndis::OID_802_11_DESIRED_RATES:
      // The card's owner picks among all rates itself; a fixed rate would need privilege.
      if (buffer.empty()) return BadLength(1);
      return AsksForEveryRate(buffer, SupportedRates(selected_->wiphy))
                 ? Success(static_cast<uint32_t>(buffer.size()))
                 : NotSupported();
    default:
      break;
  }
  PendingIntent& intent = selected_->intent;
  const std::optional<OidAnswer> answer = FillIntent(intent, oid, buffer, selected_->wiphy);
  if (!answer) {
    WLAN_TRACE("Set of OID %x is not supported\n", oid);
    return NotSupported();
  }
  // Only an accepted SSID starts a new attempt; whether it also commits the intent to the owner is
  // CommitsAtSsid's choice, and a failed commit turns the answer into a failure.
  if (oid == ndis::OID_802_11_SSID && answer->status == WLAN_NDIS_STATUS_SUCCESS) {
    // A new attempt: the previous one's supplicant settings do not carry over.
    selected_->supplicant.reset();
    if (CommitsAtSsid(intent) && !Commit()) return Failure(WLAN_NDIS_STATUS_FAILURE);
  }
  return *answer;
}

OidAnswer LinuxCard::Custom(bool query, MutableByteSpan buffer) {
  OidAnswer refusal;
  const std::optional<CustomRequest> request = ReadCustomRequest(buffer, query, refusal);
  if (!request) return refusal;
  const MutableByteSpan data = request->data;
  // Sets reach only the radio sub-code; queries read the same snapshot Query does, so they also
  // need a current one.
  if (!query) return request->subcode == ndis::kSubcodeRadio ? SetRadio(data) : NotSupported();
  const Snapshot& snapshot = *selected_->snapshot;
  switch (request->subcode) {
    case ndis::kSubcodeLinkQuality: {
      const std::optional<int32_t> signal =
          snapshot.station ? SignalDbm(*snapshot.station) : std::nullopt;
      // -75 dBm gives (-75 + 110) * 100 / 70 = 50; -30 clamps to -40 for 100, and -120 clamps to
      // -110 for 0, as does no signal at all.
      const int32_t quality =
          signal ? (std::clamp(*signal, kQualityFloorDbm, kQualityCeilingDbm) - kQualityFloorDbm) *
                       100 / (kQualityCeilingDbm - kQualityFloorDbm)
                 : 0;
      return WithCustomHeader(AnswerU32(data, static_cast<uint32_t>(quality)));
    }
    case ndis::kSubcodeRegion:
      return QueryRegion(data);
    case ndis::kSubcodeChannelReport:
      return AnswerChannelReport(data, ChannelReport(selected_->wiphy));
    case ndis::kSubcodeAllChannels:
      // The card's own report follows the regulatory rules; the full plans would not.
      return WithCustomHeader(AnswerU32(data, 0));
    case ndis::kSubcodeRadio:
      return QueryRadio(data);
    default:
      WLAN_TRACE("Vendor sub-code %u is not supported\n", request->subcode);
      return NotSupported();
  }
}

OidAnswer LinuxCard::QueryBssidList(MutableByteSpan buffer) {
  const std::optional<std::vector<ScannedBss>> scan = ReadScanResults();
  if (!scan) return Failure(WLAN_NDIS_STATUS_FAILURE);
  // The list is built into the selection's scanList before any other exchange, since the scan
  // entries point into the reply buffer; the bytes then stay there for the answer.
  BuildKernelScanList(*scan, selected_->scanList);
  return AnswerBytes(buffer, selected_->scanList);
}

OidAnswer LinuxCard::QueryRegion(MutableByteSpan data) {
  std::optional<uint8_t> region;
  // The last REG reply wins.
  if (Exchange(Nl80211Request::For(NL80211_CMD_GET_REG)) == 0)
    ForEachReply(replies_,
                 [&](uint8_t, ByteSpan attributes) { region = ParseDfsRegion(attributes); });
  // A wiphy that keeps its own regulatory rules answers only when named.
  if (!region || *region == NL80211_DFS_UNSET) {
    const uint32_t wiphy = selected_->adapter.interface.wiphy;
    if (Exchange(Nl80211Request::For(NL80211_CMD_GET_REG).OnWiphy(wiphy)) == 0)
      ForEachReply(replies_,
                   [&](uint8_t, ByteSpan attributes) { region = ParseDfsRegion(attributes); });
  }
  // Only the FCC, ETSI and Japan DFS regions have a chip code; unset or any other region is not
  // supported.
  switch (region.value_or(NL80211_DFS_UNSET)) {
    case NL80211_DFS_FCC:
      return WithCustomHeader(AnswerU32(data, kRegionFcc));
    case NL80211_DFS_ETSI:
      return WithCustomHeader(AnswerU32(data, kRegionEtsi));
    case NL80211_DFS_JP:
      return WithCustomHeader(AnswerU32(data, kRegionJapan));
    default:
      return NotSupported();
  }
}

OidAnswer LinuxCard::QueryRadio(MutableByteSpan data) {
  // The rfkill switch is found through the interface's phy80211 link; blocked in software or
  // hardware reads as off (0), otherwise on (1).
  const std::optional<uint32_t> index = FindRfkillIndex(NetPath("phy80211"));
  const std::optional<RfkillState> state =
      index ? ReadRfkill(host_.rfkillDevice, *index) : std::nullopt;
  // A card without a readable switch is on: it answers everything else.
  const bool on = !state || (!state->softBlocked && !state->hardBlocked);
  return WithCustomHeader(AnswerU32(data, on ? 1 : 0));
}

OidAnswer LinuxCard::SetRadio(ByteSpan data) {
  // The first four data bytes, little endian, choose on (non-zero) or off. A hardware block is
  // refused before writing, since only the soft block is written.
  const bool on = ReadU32LE(data, 0) != 0;
  const std::string& name = selected_->adapter.interface.name;
  const std::optional<uint32_t> index = FindRfkillIndex(NetPath("phy80211"));
  if (!index) {
    Emit(BackendEventKind::kLog, "Radio of " + name + ": the card has no radio switch");
    return Failure(WLAN_NDIS_STATUS_FAILURE);
  }
  const std::optional<RfkillState> state = ReadRfkill(host_.rfkillDevice, *index);
  if (state && state->hardBlocked) {
    Emit(BackendEventKind::kLog, "Radio of " + name + ": held off by its hardware switch");
    return Failure(WLAN_NDIS_STATUS_FAILURE);
  }
  if (const int error = WriteRfkillSoftBlock(host_.rfkillDevice, *index, !on); error != 0) {
    Emit(BackendEventKind::kLog,
         "Radio of " + name + ": cannot write " + host_.rfkillDevice + " (" + std::strerror(error) +
             (error == EACCES || error == EPERM ? "; only the active local session may" : "") +
             ")");
    return Failure(WLAN_NDIS_STATUS_FAILURE);
  }
  Emit(BackendEventKind::kLog, "Radio of " + name + (on ? " on" : " off"));
  // The cached snapshot is dropped so the next status round rereads the link after the change; the
  // answer counts the custom header plus the four data bytes as read.
  selected_->snapshot.reset();
  return Success(ndis::kCustomDataOffset + 4);
}

OidAnswer LinuxCard::RequestScan() {
  // Whatever the owners' outcome, it is only logged and the request answers success with no bytes.
  const ScanOutcome outcome = RequestOwnerScan(host_.scanOwners, selected_->adapter.interface.name);
  Emit(BackendEventKind::kLog,
       "Scan on " + selected_->adapter.interface.name + ": " + outcome.detail);
  return Success(0);
}

}  // namespace raduru
