// A workout for a virtual card that fuzz targets build from their input:
// every OID asked with buffers of several sizes, and every network it hears
// joined in every mode. Whatever the input gave, the card must survive it.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "raduru/backend.h"

namespace fuzzcard {

// A private folder for the target's files, also used as the base folder so
// that what the card stores and publishes stays out of the real one.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzzcard-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
    setenv("WLANUTIL_HOME", folder_.c_str(), 1);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& path() const { return folder_; }

 private:
  std::string folder_;
};

inline constexpr uint32_t kQueries[] = {ndis::OID_GEN_LINK_SPEED,
                                        ndis::OID_GEN_MEDIA_CONNECT_STATUS,
                                        ndis::OID_GEN_XMIT_OK,
                                        ndis::OID_GEN_RCV_OK,
                                        ndis::OID_802_3_CURRENT_ADDRESS,
                                        ndis::OID_802_11_BSSID,
                                        ndis::OID_802_11_SSID,
                                        ndis::OID_802_11_INFRASTRUCTURE_MODE,
                                        ndis::OID_802_11_RSSI,
                                        ndis::OID_802_11_SUPPORTED_RATES,
                                        ndis::OID_802_11_CONFIGURATION,
                                        ndis::OID_802_11_CAPABILITY,
                                        ndis::OID_802_11_NETWORK_TYPES_SUPPORTED,
                                        ndis::OID_802_11_NETWORK_TYPE_IN_USE,
                                        ndis::OID_802_11_BSSID_LIST};

inline void Request(raduru::CardBackend& card, uint32_t oid, std::vector<uint8_t> buffer,
                    bool query) {
  uint32_t bytes = 0;
  uint32_t status = 0;
  card.OidRequest(oid, buffer, query, bytes, status);
}

inline void AskEverything(raduru::CardBackend& card) {
  for (uint32_t oid : kQueries)
    for (size_t length : {size_t{0}, size_t{4}, size_t{36}, size_t{200}, size_t{65536}})
      Request(card, oid, std::vector<uint8_t>(length), true);
  for (uint32_t subcode : {17u, 50u, 51u, 53u, 114u}) {
    std::vector<uint8_t> buffer(subcode == 51 ? 100 : 16);
    WriteU32LE(buffer, 0, static_cast<uint32_t>(buffer.size()));
    WriteU32LE(buffer, 4, subcode);
    Request(card, ndis::OID_JV_CUSTOM, buffer, true);
  }
}

// Joins each network the card lists (hidden ones as "any"), in every mode.
inline void JoinWhatIsHeard(raduru::CardBackend& card, FakeClock& clock) {
  std::vector<uint8_t> list(65536);
  uint32_t bytes = 0;
  uint32_t status = 0;
  if (!card.OidRequest(ndis::OID_802_11_BSSID_LIST, list, true, bytes, status)) return;
  const ByteSpan answer = ByteSpan(list).first(bytes);
  size_t offset = ndis::kBssidListItems;
  for (uint32_t i = 0; i < ReadU32LE(answer, 0) && i < 16; ++i) {
    const uint32_t length = ReadU32LE(answer, offset);
    if (length == 0 || !Fits(answer, offset, length)) return;
    std::vector<uint8_t> ssid(answer.begin() + offset + ndis::kBssSsid,
                              answer.begin() + offset + ndis::kBssSsid + ndis::kSsidRecordSize);
    std::vector<uint8_t> mode(4);
    WriteU32LE(mode, 0, i % 3);
    Request(card, ndis::OID_802_11_INFRASTRUCTURE_MODE, mode, false);
    Request(card, ndis::OID_802_11_SSID, ssid, false);
    clock.Advance(400);
    AskEverything(card);
    offset += length;
  }
}

// Every adapter selected, scanned and joined to what it hears, the time run
// on (the tick counter wraps on the way when the clock starts near its top),
// the timeline replayed and the adapter reloaded, asking everything between.
inline void Workout(raduru::ScenarioCard& card, FakeClock& clock) {
  for (int index = 0; index < card.AdapterCount(); ++index) {
    NicInfo info{};
    if (!card.AdapterInfo(index, info) || !card.SelectAdapter(info.AdapterName)) std::abort();
    Request(card, ndis::OID_802_11_BSSID_LIST_SCAN, std::vector<uint8_t>(4), false);
    JoinWhatIsHeard(card, clock);
  }
  for (uint32_t step : {1000u, 60000u, 3600000u, 100000000u}) {
    clock.Advance(step);
    AskEverything(card);
  }
  for (size_t event = 0; card.TriggerTimelineEvent(event) && event < 64; ++event)
    AskEverything(card);
  card.ReloadSelected();
  AskEverything(card);
}

}  // namespace fuzzcard
