// nl80211 replies built with libnl, as the kernel would send them, without a
// socket; and a stand-in for the kernel that answers requests with them.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "raduru/nl80211_transport.h"

namespace nlfixture {

using Bytes = std::vector<uint8_t>;

// 802.11 elements.
Bytes Element(uint8_t id, const Bytes& body);
Bytes SsidElement(const std::string& ssid);
Bytes Concat(std::initializer_list<Bytes> parts);

struct Bss {
  Bytes bssid = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  uint32_t frequencyMHz = 2437;
  uint64_t tsf = 0x0102030405060708ULL;
  uint16_t beaconInterval = 100;
  uint16_t capability = 0x0401;         // ESS, short slot time
  std::optional<Bytes> elements;        // NL80211_BSS_INFORMATION_ELEMENTS
  std::optional<Bytes> beaconElements;  // NL80211_BSS_BEACON_IES
  std::optional<int32_t> signalMbm = -5500;
  std::optional<uint8_t> signalUnspec;
  std::optional<uint32_t> status;
  std::optional<uint32_t> seenMsAgo;
  std::optional<uint64_t> lastFrameBootNs;  // NL80211_BSS_LAST_SEEN_BOOTTIME
};
Bytes ScanResult(const Bss& bss);

struct Interface {
  uint32_t ifindex = 3;
  std::string name = "wlan0";
  uint32_t iftype = 2;  // NL80211_IFTYPE_STATION
  uint32_t wiphy = 0;
  std::array<uint8_t, 6> mac = {0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
  std::optional<std::string> ssid;
  std::optional<uint32_t> frequencyMHz;
};
Bytes InterfaceReply(const Interface& interface);

struct Station {
  Bytes mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
  std::optional<int8_t> signal = -52;
  std::optional<int8_t> signalAverage = -50;
  std::optional<uint32_t> bitrate32;  // 100 kb/s
  std::optional<uint16_t> bitrate16;
  std::optional<uint16_t> beaconInterval = 100;
  std::optional<bool> authorized;  // reported in the station flags when set
};
Bytes StationReply(const Station& station);

struct Band {
  uint16_t id = 0;                                     // NL80211_BAND_2GHZ
  std::vector<std::pair<uint32_t, bool>> frequencies;  // MHz, disabled
  std::vector<uint32_t> bitrates;                      // 100 kb/s
};
struct Wiphy {
  uint32_t index = 0;
  std::vector<Band> bands;
  std::vector<uint32_t> cipherSuites;
  bool adHoc = true;
  std::optional<uint32_t> fragmentationThreshold;
  std::optional<uint32_t> rtsThreshold;
};
Bytes WiphyReply(const Wiphy& wiphy);
// An a/b/g wiphy: 2.4 GHz channels 1-13 (12 and 13 disabled), 5 GHz 36-64
// and the 6 GHz channel 1, WEP, TKIP and CCMP.
Wiphy AbgWiphy();

Bytes RegulatoryReply(uint8_t dfsRegion);
Bytes PowerSaveReply(uint32_t state);

// Answers each command with the replies set for it, or with an errno; a
// command without a script is refused as the kernel refuses an unknown one.
struct KernelScript {
  struct Answer {
    Bytes replies;
    int error = 0;
  };
  std::map<uint8_t, Answer> answers;  // by command
  std::vector<raduru::Nl80211Request> requests;
};

class FakeKernel final : public raduru::Nl80211Transport {
 public:
  explicit FakeKernel(std::shared_ptr<KernelScript> script) : script_(std::move(script)) {}
  int Exchange(const raduru::Nl80211Request& request, std::vector<uint8_t>& replies) override;

 private:
  std::shared_ptr<KernelScript> script_;
};

}  // namespace nlfixture
