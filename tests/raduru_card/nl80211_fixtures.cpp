/*
 * Builds nl80211 generic-netlink replies in memory with libnl and returns their raw bytes, and
 * provides a scripted transport that hands such bytes back by command. Each reply builder creates
 * a Message, writes attributes (nesting them where nl80211 nests them) and returns Message::Wire,
 * which is the header plus payload padded to netlink alignment. The message is freed when the
 * builder returns. Optional fixture fields are written only when set, so a test can leave out
 * single attributes. FakeKernel shares its KernelScript with the test: it logs every request into
 * the script and reads its answers from it.
 */
#include "tests/raduru_card/nl80211_fixtures.h"

#include <linux/nl80211.h>
#include <netlink/genl/genl.h>
#include <netlink/netlink.h>

#include <cerrno>
#include <span>
#include <stdexcept>

namespace nlfixture {
namespace {

constexpr int kFamily = 0x1c;  // any id: nothing resolves it

// Owns one libnl message that already has a generic netlink header for the given command, with
// sequence 1, port 0 and NLM_F_MULTI set. Copying is deleted so that only the destructor frees the
// single nl_msg.
class Message {
 public:
  // Allocates 65536 bytes so that every fixture fits, and throws rather than hand back a
  // half-built message.
  explicit Message(uint8_t command) : message_(nlmsg_alloc_size(65536)) {
    if (message_ == nullptr ||
        genlmsg_put(message_, 0, 1, kFamily, 0, NLM_F_MULTI, command, 0) == nullptr)
      throw std::runtime_error("cannot build a netlink message");
  }
  ~Message() { nlmsg_free(message_); }
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;

  nl_msg* get() { return message_; }
  // Copies from the netlink header through nlmsg_len rounded up by NLMSG_ALIGN to a multiple of 4,
  // so a 37-byte message yields 40 bytes.
  Bytes Wire() const {
    const nlmsghdr* header = nlmsg_hdr(message_);
    const auto* start = reinterpret_cast<const uint8_t*>(header);
    return Bytes(start, start + NLMSG_ALIGN(header->nlmsg_len));
  }

 private:
  nl_msg* message_;
};

// Takes a span, so both Bytes fields and the std::array MAC go through one helper.
void PutBytes(nl_msg* message, int type, std::span<const uint8_t> bytes) {
  nla_put(message, type, static_cast<int>(bytes.size()), bytes.data());
}

}  // namespace

// Encodes an 802.11 element as id, one length byte, then the body. Because the length is cast to
// uint8_t, bodies are meant to stay within 255 bytes. Element(3, {6}) gives 03 01 06.
Bytes Element(uint8_t id, const Bytes& body) {
  Bytes element = {id, static_cast<uint8_t>(body.size())};
  element.insert(element.end(), body.begin(), body.end());
  return element;
}

// The SSID element has id 0, so SsidElement("Lobby") gives 00 05 followed by the five name bytes.
Bytes SsidElement(const std::string& ssid) { return Element(0, Bytes(ssid.begin(), ssid.end())); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Puts interface index 3 at top level and all BSS data inside an NL80211_ATTR_BSS nest. BSSID,
// frequency, TSF, beacon interval and capability are always written. A default Bss therefore
// carries a signal of -5500 mBm but no elements.
Bytes ScanResult(const Bss& bss) {
  Message message(NL80211_CMD_NEW_SCAN_RESULTS);
  nl_msg* m = message.get();
  nla_put_u32(m, NL80211_ATTR_IFINDEX, 3);
  nlattr* nest = nla_nest_start(m, NL80211_ATTR_BSS);
  PutBytes(m, NL80211_BSS_BSSID, bss.bssid);
  nla_put_u32(m, NL80211_BSS_FREQUENCY, bss.frequencyMHz);
  nla_put_u64(m, NL80211_BSS_TSF, bss.tsf);
  nla_put_u16(m, NL80211_BSS_BEACON_INTERVAL, bss.beaconInterval);
  nla_put_u16(m, NL80211_BSS_CAPABILITY, bss.capability);
  if (bss.elements) PutBytes(m, NL80211_BSS_INFORMATION_ELEMENTS, *bss.elements);
  if (bss.beaconElements) PutBytes(m, NL80211_BSS_BEACON_IES, *bss.beaconElements);
  if (bss.signalMbm) nla_put_s32(m, NL80211_BSS_SIGNAL_MBM, *bss.signalMbm);
  if (bss.signalUnspec) nla_put_u8(m, NL80211_BSS_SIGNAL_UNSPEC, *bss.signalUnspec);
  if (bss.status) nla_put_u32(m, NL80211_BSS_STATUS, *bss.status);
  if (bss.seenMsAgo) nla_put_u32(m, NL80211_BSS_SEEN_MS_AGO, *bss.seenMsAgo);
  if (bss.lastFrameBootNs) nla_put_u64(m, NL80211_BSS_LAST_SEEN_BOOTTIME, *bss.lastFrameBootNs);
  nla_nest_end(m, nest);
  return message.Wire();
}

// Index, name, wiphy, type and MAC are always written; frequency and SSID only when set. The SSID
// goes out as raw bytes, without the NUL that nla_put_string adds to the name.
Bytes InterfaceReply(const Interface& interface) {
  Message message(NL80211_CMD_NEW_INTERFACE);
  nl_msg* m = message.get();
  nla_put_u32(m, NL80211_ATTR_IFINDEX, interface.ifindex);
  nla_put_string(m, NL80211_ATTR_IFNAME, interface.name.c_str());
  nla_put_u32(m, NL80211_ATTR_WIPHY, interface.wiphy);
  nla_put_u32(m, NL80211_ATTR_IFTYPE, interface.iftype);
  PutBytes(m, NL80211_ATTR_MAC, interface.mac);
  if (interface.frequencyMHz) nla_put_u32(m, NL80211_ATTR_WIPHY_FREQ, *interface.frequencyMHz);
  if (interface.ssid)
    PutBytes(m, NL80211_ATTR_SSID, Bytes(interface.ssid->begin(), interface.ssid->end()));
  return message.Wire();
}

// Station data nests under NL80211_ATTR_STA_INFO, with the inactive time fixed at 10. Signed dBm
// values go out as their two's-complement byte, so -52 is written as 204. The bitrate nest appears
// if either rate is set. The BSS parameter nest, with DTIM period 1, appears only when a beacon
// interval is set.
Bytes StationReply(const Station& station) {
  Message message(NL80211_CMD_NEW_STATION);
  nl_msg* m = message.get();
  nla_put_u32(m, NL80211_ATTR_IFINDEX, 3);
  PutBytes(m, NL80211_ATTR_MAC, station.mac);
  nlattr* info = nla_nest_start(m, NL80211_ATTR_STA_INFO);
  nla_put_u32(m, NL80211_STA_INFO_INACTIVE_TIME, 10);
  if (station.signal) nla_put_u8(m, NL80211_STA_INFO_SIGNAL, static_cast<uint8_t>(*station.signal));
  if (station.signalAverage)
    nla_put_u8(m, NL80211_STA_INFO_SIGNAL_AVG, static_cast<uint8_t>(*station.signalAverage));
  if (station.bitrate32 || station.bitrate16) {
    nlattr* rate = nla_nest_start(m, NL80211_STA_INFO_TX_BITRATE);
    if (station.bitrate16) nla_put_u16(m, NL80211_RATE_INFO_BITRATE, *station.bitrate16);
    if (station.bitrate32) nla_put_u32(m, NL80211_RATE_INFO_BITRATE32, *station.bitrate32);
    nla_nest_end(m, rate);
  }
  if (station.beaconInterval) {
    nlattr* parameters = nla_nest_start(m, NL80211_STA_INFO_BSS_PARAM);
    nla_put_u8(m, NL80211_STA_BSS_PARAM_DTIM_PERIOD, 1);
    nla_put_u16(m, NL80211_STA_BSS_PARAM_BEACON_INTERVAL, *station.beaconInterval);
    nla_nest_end(m, parameters);
  }
  // The mask names only the authorized bit, and set copies it for true and is 0 for false. A false
  // value therefore reports an explicitly unauthorized station, while an empty optional leaves the
  // attribute out.
  if (station.authorized) {
    nl80211_sta_flag_update flags{};
    flags.mask = 1u << NL80211_STA_FLAG_AUTHORIZED;
    flags.set = *station.authorized ? flags.mask : 0;
    nla_put(m, NL80211_STA_INFO_STA_FLAGS, sizeof flags, &flags);
  }
  nla_nest_end(m, info);
  return message.Wire();
}

// Bands nest under their band id. Inside each band, frequencies and bitrates are nests numbered
// from 0 in vector order. Station is always listed as a supported interface type; ad hoc is listed
// only when adHoc is true. The name is "phy" plus the index, e.g. phy0.
Bytes WiphyReply(const Wiphy& wiphy) {
  Message message(NL80211_CMD_NEW_WIPHY);
  nl_msg* m = message.get();
  nla_put_u32(m, NL80211_ATTR_WIPHY, wiphy.index);
  nla_put_string(m, NL80211_ATTR_WIPHY_NAME, ("phy" + std::to_string(wiphy.index)).c_str());
  nlattr* bands = nla_nest_start(m, NL80211_ATTR_WIPHY_BANDS);
  for (const Band& band : wiphy.bands) {
    nlattr* bandNest = nla_nest_start(m, band.id);
    nlattr* frequencies = nla_nest_start(m, NL80211_BAND_ATTR_FREQS);
    int i = 0;
    for (const auto& [mhz, disabled] : band.frequencies) {
      nlattr* frequency = nla_nest_start(m, i++);
      nla_put_u32(m, NL80211_FREQUENCY_ATTR_FREQ, mhz);
      if (disabled) nla_put_flag(m, NL80211_FREQUENCY_ATTR_DISABLED);
      nla_nest_end(m, frequency);
    }
    nla_nest_end(m, frequencies);
    nlattr* rates = nla_nest_start(m, NL80211_BAND_ATTR_RATES);
    i = 0;
    for (uint32_t rate : band.bitrates) {
      nlattr* bitrate = nla_nest_start(m, i++);
      nla_put_u32(m, NL80211_BITRATE_ATTR_RATE, rate);
      nla_nest_end(m, bitrate);
    }
    nla_nest_end(m, rates);
    nla_nest_end(m, bandNest);
  }
  nla_nest_end(m, bands);
  // Suites are copied as 4 bytes per entry in host byte order, and an empty list leaves the
  // attribute out.
  if (!wiphy.cipherSuites.empty())
    nla_put(m, NL80211_ATTR_CIPHER_SUITES, static_cast<int>(4 * wiphy.cipherSuites.size()),
            wiphy.cipherSuites.data());
  nlattr* types = nla_nest_start(m, NL80211_ATTR_SUPPORTED_IFTYPES);
  nla_put_flag(m, NL80211_IFTYPE_STATION);
  if (wiphy.adHoc) nla_put_flag(m, NL80211_IFTYPE_ADHOC);
  nla_nest_end(m, types);
  if (wiphy.fragmentationThreshold)
    nla_put_u32(m, NL80211_ATTR_WIPHY_FRAG_THRESHOLD, *wiphy.fragmentationThreshold);
  if (wiphy.rtsThreshold) nla_put_u32(m, NL80211_ATTR_WIPHY_RTS_THRESHOLD, *wiphy.rtsThreshold);
  return message.Wire();
}

// 2.4 GHz channel c is 2407 + 5c MHz, so channels 1 to 13 run from 2412 to 2472, and channels 12
// and up are disabled. 5 GHz channels 36 to 64 in steps of 4 are 5000 + 5c, which gives eight
// frequencies from 5180 to 5320. Rates are in 100 kb/s units, so 10 is 1 Mb/s.
Wiphy AbgWiphy() {
  Wiphy wiphy;
  Band low{NL80211_BAND_2GHZ, {}, {10, 20, 55, 110, 60, 90, 120, 180, 240, 360, 480, 540}};
  for (uint32_t channel = 1; channel <= 13; ++channel)
    low.frequencies.push_back({2407 + 5 * channel, channel >= 12});
  Band high{NL80211_BAND_5GHZ, {}, {60, 90, 120, 180, 240, 360, 480, 540}};
  for (uint32_t channel = 36; channel <= 64; channel += 4)
    high.frequencies.push_back({5000 + 5 * channel, false});
  Band six{NL80211_BAND_6GHZ, {{5955, false}}, {60}};
  wiphy.bands = {low, high, six};
  wiphy.cipherSuites = {0x000FAC01, 0x000FAC05, 0x000FAC02, 0x000FAC04, 0x000FAC06};
  wiphy.fragmentationThreshold = UINT32_MAX;
  wiphy.rtsThreshold = 2000;
  return wiphy;
}

Bytes RegulatoryReply(uint8_t dfsRegion) {
  Message message(NL80211_CMD_GET_REG);
  nla_put_string(message.get(), NL80211_ATTR_REG_ALPHA2, "US");
  nla_put_u8(message.get(), NL80211_ATTR_DFS_REGION, dfsRegion);
  return message.Wire();
}

Bytes PowerSaveReply(uint32_t state) {
  Message message(NL80211_CMD_GET_POWER_SAVE);
  nla_put_u32(message.get(), NL80211_ATTR_PS_STATE, state);
  return message.Wire();
}

// The request is logged before lookup, so tests also see refused commands. replies is emptied
// first, so a refusal leaves it empty. An unscripted command returns -EOPNOTSUPP, and a scripted
// nonzero error is returned exactly as stored. Otherwise the scripted bytes are copied and 0 is
// returned.
int FakeKernel::Exchange(const raduru::Nl80211Request& request, std::vector<uint8_t>& replies) {
  script_->requests.push_back(request);
  replies.clear();
  const auto answer = script_->answers.find(request.command);
  if (answer == script_->answers.end()) return -EOPNOTSUPP;
  if (answer->second.error != 0) return answer->second.error;
  replies = answer->second.replies;
  return 0;
}

}  // namespace nlfixture
