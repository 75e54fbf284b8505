// Arbitrary bytes as a scenario file. A malformed scenario must be refused
// with a message; an accepted one must give a card that survives a workout:
// every adapter selected, scanned, joined, run through its timeline and
// asked every OID with buffers of exact size.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nic/ndis.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "raduru/backend.h"

namespace {

// A private folder for the scenario file, also used as the base folder so
// that what the card publishes while linked stays out of the real one.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "scenario-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
    setenv("WLANUTIL_HOME", folder_.c_str(), 1);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string ScenarioPath() const { return folder_ + "/scenario.json"; }

 private:
  std::string folder_;
};

constexpr uint32_t kQueries[] = {
    ndis::OID_GEN_LINK_SPEED,          ndis::OID_GEN_MEDIA_CONNECT_STATUS,
    ndis::OID_GEN_XMIT_OK,             ndis::OID_GEN_RCV_OK,
    ndis::OID_802_3_CURRENT_ADDRESS,   ndis::OID_802_11_BSSID,
    ndis::OID_802_11_SSID,             ndis::OID_802_11_INFRASTRUCTURE_MODE,
    ndis::OID_802_11_RSSI,             ndis::OID_802_11_SUPPORTED_RATES,
    ndis::OID_802_11_CONFIGURATION,    ndis::OID_802_11_CAPABILITY,
    ndis::OID_802_11_NETWORK_TYPES_SUPPORTED, ndis::OID_802_11_NETWORK_TYPE_IN_USE,
    ndis::OID_802_11_BSSID_LIST};

void Request(raduru::CardBackend& card, uint32_t oid, std::vector<uint8_t> buffer, bool query) {
  uint32_t bytes = 0;
  uint32_t status = 0;
  card.OidRequest(oid, buffer, query, bytes, status);
}

void AskEverything(raduru::CardBackend& card) {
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
void JoinWhatIsHeard(raduru::CardBackend& card, FakeClock& clock) {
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchFolder scratch;
  const std::string path = scratch.ScenarioPath();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  FakeClock clock(0xFFFFF000u);  // the tick counter wraps during the workout
  std::string error;
  auto card = raduru::CreateVirtualCard(path, clock, &error);
  if (!card) {
    if (error.rfind(path + ": ", 0) != 0) std::abort();  // refused without saying where
    return 0;
  }
  for (int index = 0; index < card->AdapterCount(); ++index) {
    NicInfo info{};
    if (!card->AdapterInfo(index, info) || !card->SelectAdapter(info.AdapterName)) std::abort();
    Request(*card, ndis::OID_802_11_BSSID_LIST_SCAN, std::vector<uint8_t>(4), false);
    JoinWhatIsHeard(*card, clock);
  }
  for (uint32_t step : {1000u, 60000u, 3600000u, 100000000u}) {
    clock.Advance(step);
    AskEverything(*card);
  }
  for (size_t event = 0; card->TriggerTimelineEvent(event) && event < 64; ++event) AskEverything(*card);
  card->ReloadSelected();
  AskEverything(*card);
  return 0;
}
