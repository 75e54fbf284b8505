/*
 * Builds the bytes a simulated card reports for the networks it hears. AdvertisedElements turns a
 * scenario network into the 802.11 elements of its beacon, and AdvertisedCapability derives its
 * capability bits. BuildBssidList lays out an NDIS BSSID list whose records combine both with each
 * entry's signal strength through WriteBssidRecord. A HeardNetwork only points at its network and
 * its elements, so both must outlive the call that builds the list.
 */
#include "raduru/air_frames.h"

#include <algorithm>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "raduru/bssid_records.h"
#include "raduru/radio_channels.h"

namespace raduru {
namespace {

// Supported Rates holds at most eight rates; any further rates go into an Extended Supported Rates
// element.
constexpr size_t kRatesInRatesElement = 8;
constexpr uint8_t kWpaOui[] = {0x00, 0x50, 0xF2};
constexpr uint8_t kWpaOuiType = 0x01;
constexpr uint8_t kRsnOui[] = {0x00, 0x0F, 0xAC};

// Element layout: the id, a one-byte length, then the body bytes.
void AppendElement(std::vector<uint8_t>& out, uint8_t id, std::span<const uint8_t> body) {
  out.push_back(id);
  out.push_back(static_cast<uint8_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

// Low byte first, so 0x0102 appends 02 and then 01.
void AppendU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// A suite selector is the three-byte OUI followed by the one-byte suite type.
void AppendSelector(std::vector<uint8_t>& out, const uint8_t (&oui)[3], uint8_t type) {
  out.insert(out.end(), std::begin(oui), std::end(oui));
  out.push_back(type);
}

// Version, group cipher, pairwise list and key-management list: the body the
// WPA vendor element and the RSN element share after their own headers.
void AppendSuites(std::vector<uint8_t>& out, const uint8_t (&oui)[3],
                  const SecuritySuites& suites) {
  // With one pairwise and one key-management suite, the body is 2 + 4 + 2 + 4 + 2 + 4 = 18 bytes.
  AppendU16(out, 1);
  AppendSelector(out, oui, suites.groupCipher);
  AppendU16(out, static_cast<uint16_t>(suites.pairwise.size()));
  for (uint8_t type : suites.pairwise) AppendSelector(out, oui, type);
  AppendU16(out, static_cast<uint16_t>(suites.keyManagement.size()));
  for (uint8_t type : suites.keyManagement) AppendSelector(out, oui, type);
}

// A visible network sends its SSID. A hidden one sends either as many zero bytes as its SSID is
// long or an empty SSID, as the scenario chooses.
std::vector<uint8_t> AdvertisedSsid(const ScenarioNetwork& network) {
  if (!network.hidden) return {network.ssid.begin(), network.ssid.end()};
  if (network.hiddenAsZeros) return std::vector<uint8_t>(network.ssid.size(), 0);
  return {};
}

}  // namespace

uint16_t AdvertisedCapability(const ScenarioNetwork& network) {
  // A capability given by the scenario replaces every derived bit.
  if (network.capability) return *network.capability;
  uint16_t capability = network.adHoc ? ndis::kCapabilityIbss : ndis::kCapabilityEss;
  if (network.privacy) capability |= ndis::kCapabilityPrivacy;
  // Short preamble is set for any network that is neither on a 5 GHz frequency nor frequency
  // hopping.
  if (!IsFiveGigahertz(network.frequencyKHz) && network.networkType != ndis::Ndis802_11FH)
    capability |= ndis::kCapabilityShortPreamble;
  if (network.networkType == ndis::Ndis802_11OFDM24) capability |= ndis::kCapabilityShortSlotTime;
  return capability;
}

std::vector<uint8_t> AdvertisedElements(const ScenarioNetwork& network) {
  std::vector<uint8_t> out;
  AppendElement(out, ndis::kElementSsid, AdvertisedSsid(network));
  const std::span<const uint8_t> rates(network.rates);
  // With 12 rates, first is 8: the rates element gets rates 0 to 7 and the extended element the
  // other four. With eight or fewer, no extended element is written.
  const size_t first = std::min(rates.size(), kRatesInRatesElement);
  AppendElement(out, ndis::kElementRates, rates.first(first));
  if (rates.size() > first) AppendElement(out, ndis::kElementExtendedRates, rates.subspan(first));
  // Frequency-hopping networks carry no DS parameter set; the others carry the channel number
  // derived from their frequency.
  if (network.networkType != ndis::Ndis802_11FH) {
    const uint8_t channel[] = {ChannelOfFrequency(network.frequencyKHz)};
    AppendElement(out, ndis::kElementDsParameterSet, channel);
  }
  if (network.adHoc) {
    std::vector<uint8_t> atim;
    AppendU16(atim, network.atimWindow);
    AppendElement(out, ndis::kElementIbssParameterSet, atim);
  }
  if (network.wpa) {
    std::vector<uint8_t> body;
    // The WPA element is a vendor element, so the WPA OUI and type 1 come before the suite body it
    // shares with RSN.
    AppendSelector(body, kWpaOui, kWpaOuiType);
    AppendSuites(body, kWpaOui, *network.wpa);
    AppendElement(out, ndis::kElementVendor, body);
  }
  if (network.rsn) {
    std::vector<uint8_t> body;
    AppendSuites(body, kRsnOui, *network.rsn);
    // Unlike WPA, the RSN element has no OUI header, and it ends with a two-byte capabilities
    // field.
    AppendU16(body, 0);  // RSN capabilities
    AppendElement(out, ndis::kElementRsn, body);
  }
  // The scenario's raw elements are appended as they are, after every generated one.
  out.insert(out.end(), network.extraElements.begin(), network.extraElements.end());
  return out;
}

void BuildBssidList(std::span<const HeardNetwork> heard, bool extended, uint64_t timestampUs,
                    std::vector<uint8_t>& out) {
  // A first pass sizes the whole buffer: the item-count header plus each record's length, which
  // depends on the extended flag and that network's element bytes.
  size_t total = ndis::kBssidListItems;
  for (const auto& entry : heard) total += BssidRecordLength(extended, entry.elements->size());
  out.assign(total, 0);
  const MutableByteSpan bytes(out);
  // NumberOfItems counts every heard network.
  WriteU32LE(bytes, 0, static_cast<uint32_t>(heard.size()));
  size_t offset = ndis::kBssidListItems;
  for (const auto& entry : heard) {
    const ScenarioNetwork& network = *entry.network;
    // The record reports the same SSID the elements advertise, so a hidden network's record is
    // empty or zero-filled too.
    const std::vector<uint8_t> ssid = AdvertisedSsid(network);
    BssidRecordFields fields;
    fields.bssid = network.bssid;
    fields.ssid = ssid;
    fields.privacy = network.privacy;
    fields.rssiDbm = entry.signalDbm;
    fields.networkType = network.networkType;
    fields.beaconPeriod = network.beaconPeriod;
    fields.atimWindow = network.atimWindow;
    fields.frequencyKHz = network.frequencyKHz;
    fields.infrastructureMode =
        network.adHoc ? ndis::Ndis802_11IBSS : ndis::Ndis802_11Infrastructure;
    fields.rates = network.rates;
    fields.timestamp = timestampUs;
    fields.capability = AdvertisedCapability(network);
    fields.elements = *entry.elements;
    // Computed exactly as in the sizing pass, so each subspan falls inside the buffer and the
    // records sit back to back.
    const size_t length = BssidRecordLength(extended, entry.elements->size());
    WriteBssidRecord(bytes.subspan(offset, length), fields, extended);
    offset += length;
  }
}

}  // namespace raduru
