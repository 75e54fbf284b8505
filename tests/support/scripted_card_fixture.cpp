/*
 * Scripts the ScriptedNicLibrary for card tests: plugs in adapters, sets the OID answers for a
 * connected or disconnected card, and counts the recorded calls and radio reads.
 */
#include "tests/support/scripted_card_fixture.h"

#include <algorithm>

#include "nic/ndis.h"
#include "platform/bytes.h"

namespace {

std::vector<uint8_t> Ssid(const std::string& text) {
  // Builds an SSID record: the length as a little-endian 32-bit value, then the text in a
  // fixed-size field at offset 4.
  std::vector<uint8_t> bytes(ndis::kSsidRecordSize);
  WriteU32LE(bytes, 0, static_cast<uint32_t>(text.size()));
  WriteFixedText(bytes, 4, ndis::kSsidMaxLength, text);
  return bytes;
}

// The RSSI that the adapter turns into `signal` percent.
uint32_t RssiForSignal(int signal) {
  // Rounds up. For example, signal 50 gives -200 + 9599/100 = -105, stored as the 32-bit pattern
  // of that negative value.
  return static_cast<uint32_t>(-200 + (signal * 190 + 99) / 100);
}

}  // namespace

void ScriptedCardTest::PlugIn(uint32_t kind, const std::string& name,
                              const std::string& driverKey) {
  library_.nics.push_back(MakeNicInfo(kind, name, driverKey));
  // nicCount is kept equal to the list so GetNICCount reports the adapters plugged in.
  library_.nicCount = static_cast<int>(library_.nics.size());
}

void ScriptedCardTest::AnswerConnected(int signal, uint32_t mode, const std::string& ssid) {
  library_.AnswerU32(ndis::OID_GEN_MEDIA_CONNECT_STATUS, ndis::NdisMediaStateConnected);
  library_.AnswerU32(ndis::OID_802_11_INFRASTRUCTURE_MODE, mode);
  library_.Answer(ndis::OID_802_11_SSID, Ssid(ssid));
  library_.AnswerU32(ndis::OID_802_11_RSSI, RssiForSignal(signal));
  // Link quality is half the signal; for example, 80 gives 40.
  library_.AnswerSubcodeU32(ndis::kSubcodeLinkQuality, static_cast<uint32_t>(signal / 2));
}

void ScriptedCardTest::AnswerDisconnected() {
  // Only the connect status changes; answers set by an earlier AnswerConnected remain in place.
  library_.AnswerU32(ndis::OID_GEN_MEDIA_CONNECT_STATUS, ndis::NdisMediaStateDisconnected);
}

int ScriptedCardTest::Count(const std::string& call) const {
  // Counts exact matches only, so a call recorded with arguments must be given with its full text,
  // e.g. "EnableWZCService 1".
  return static_cast<int>(std::count(library_.calls.begin(), library_.calls.end(), call));
}

int ScriptedCardTest::RadioReads() const {
  return static_cast<int>(std::count_if(
      library_.requests.begin(), library_.requests.end(), [](const OidRequest& request) {
        // Only queries count; setting the radio subcode is not a read.
        return request.oid == ndis::OID_JV_CUSTOM && request.query &&
               request.subcode == ndis::kSubcodeRadio;
      }));
}
