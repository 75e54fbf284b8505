/*
 * Builds a virtual card over a scenario and turns the backend's single OidRequest call into
 * queries, sets and vendor custom requests on byte buffers. A Harness shares a World (temporary
 * base folder, fake clock, scenario path) with any harness made by OtherProcess, so both cards see
 * one clock and one folder. Construction selects the first adapter and appends each event the card
 * reports to events_. ApplyJoin and Configure write the OID sequence and the supplicant record a
 * profile produces. ParseBssidList and BssRecord::Element read a list answer back, turning
 * malformed records into test failures.
 */
#include "tests/raduru_card/card_harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "nic/ndis.h"
#include "platform/bytes.h"

namespace cardtest {
namespace {

// Writes the JSON as scenario.json inside folder, replacing any earlier file there, and returns
// that path. The write result is not checked.
std::string WriteScenario(const std::string& folder, const std::string& json) {
  const std::string path = folder + "/scenario.json";
  std::ofstream(path, std::ios::binary) << json;
  return path;
}

}  // namespace

uint32_t Reply::U32(size_t offset) const { return ReadU32LE(data, offset); }

// The lambda builds the World at startTick and writes a scenario file only for non-empty JSON.
// Otherwise scenarioPath stays empty.
Harness::Harness(const std::string& scenarioJson, uint32_t startTick, raduru::CardSharing sharing)
    : Harness(
          [&] {
            auto world = std::make_shared<World>(startTick);
            if (!scenarioJson.empty())
              world->scenarioPath = WriteScenario(world->folder.path(), scenarioJson);
            return world;
          }(),
          sharing) {}

// The second card reuses world_ and is always created with kShared, whatever sharing this harness
// used. The constructor is private, so plain new is used instead of make_unique.
std::unique_ptr<Harness> Harness::OtherProcess() {
  return std::unique_ptr<Harness>(new Harness(world_, raduru::CardSharing::kShared));
}

// The event sink captures this, so events are appended to this object's events_ for as long as the
// card keeps the sink. Creation failure throws with the loader's error text.
Harness::Harness(std::shared_ptr<World> world, raduru::CardSharing sharing)
    : world_(std::move(world)) {
  std::string error;
  card_ = raduru::CreateVirtualCard(world_->scenarioPath, world_->clock, &error, sharing);
  if (!card_) throw std::runtime_error("scenario refused: " + error);
  card_->SetEventSink([this](const raduru::BackendEvent& event) { events_.push_back(event); });
  NicInfo info{};
  // Failing to read or select the first adapter is only a non-fatal expectation, so construction
  // still completes.
  EXPECT_TRUE(card_->AdapterInfo(0, info));
  EXPECT_TRUE(card_->SelectAdapter(info.AdapterName));
}

// Uses its own throwaway folder and clock with the default sharing, and drops the card at once.
std::string Harness::LoadError(const std::string& scenarioJson) {
  TempBaseFolder folder;
  FakeClock clock;
  std::string error;
  auto card = raduru::CreateVirtualCard(WriteScenario(folder.path(), scenarioJson), clock, &error);
  return card ? "" : error;
}

// The buffer is exactly length zero bytes. bytes gets the count the backend reports, and data
// keeps the whole buffer, including unwritten zeros.
Reply QueryCard(raduru::CardBackend& card, uint32_t oid, size_t length) {
  Reply reply;
  reply.data.assign(length, 0);
  reply.ok = card.OidRequest(oid, reply.data, true, reply.bytes, reply.status);
  return reply;
}

// The first 4 bytes carry the buffer length and the next 4 the subcode, so length must be at least
// 8 for both headers to fit.
Reply QueryCardCustom(raduru::CardBackend& card, uint32_t subcode, size_t length) {
  Reply reply;
  reply.data.assign(length, 0);
  WriteU32LE(reply.data, 0, static_cast<uint32_t>(length));
  WriteU32LE(reply.data, 4, subcode);
  reply.ok = card.OidRequest(ndis::OID_JV_CUSTOM, reply.data, true, reply.bytes, reply.status);
  return reply;
}

// The given bytes are the buffer itself, and reply.data holds them as they are after the request.
Reply SetCard(raduru::CardBackend& card, uint32_t oid, std::vector<uint8_t> bytes) {
  Reply reply;
  reply.data = std::move(bytes);
  reply.ok = card.OidRequest(oid, reply.data, false, reply.bytes, reply.status);
  return reply;
}

// Twelve bytes: the length 12, the radio subcode, then 1 for on or 0 for off.
std::vector<uint8_t> RadioRequest(bool on) {
  std::vector<uint8_t> buffer(12);
  WriteU32LE(buffer, 0, 12);
  WriteU32LE(buffer, 4, ndis::kSubcodeRadio);
  WriteU32LE(buffer, 8, on ? 1 : 0);
  return buffer;
}

Reply Harness::Query(uint32_t oid, size_t length) { return QueryCard(*card_, oid, length); }

Reply Harness::QueryCustom(uint32_t subcode, size_t length) {
  return QueryCardCustom(*card_, subcode, length);
}

Reply Harness::Set(uint32_t oid, std::vector<uint8_t> bytes) {
  return SetCard(*card_, oid, std::move(bytes));
}

Reply Harness::SetU32(uint32_t oid, uint32_t value) { return Set(oid, U32Bytes(value)); }

// Uses a 4-byte buffer. A refusal is a non-fatal expectation that prints the status in hex, and
// the value returned is then whatever the zeroed buffer holds.
uint32_t Harness::QueryU32(uint32_t oid) {
  const Reply reply = Query(oid, 4);
  EXPECT_TRUE(reply.ok) << std::hex << "oid " << oid << " status " << reply.status;
  return reply.U32();
}

bool Harness::SetRadio(bool on) { return Set(ndis::OID_JV_CUSTOM, RadioRequest(on)).ok; }

bool Harness::MediaConnected() {
  return QueryU32(ndis::OID_GEN_MEDIA_CONNECT_STATUS) == ndis::NdisMediaStateConnected;
}

// Reads the 32-byte configuration and patches the frequency in kHz at offset 12. Channels up to 13
// give (2407 + 5 × channel) × 1000, so channel 6 gives 2437000; anything above 13 gives 2484000.
// The configuration is written back, then the SSID is set last.
void Harness::ApplyJoin(const Join& join) {
  Reply configuration = Query(ndis::OID_802_11_CONFIGURATION, 32);
  WriteU32LE(configuration.data, 12,
             join.channel <= 13 ? (2407 + 5 * join.channel) * 1000 : 2484000);
  Set(ndis::OID_802_11_CONFIGURATION, configuration.data);
  SetU32(ndis::OID_802_11_INFRASTRUCTURE_MODE, join.infrastructureMode);
  if (join.wepKeyIndex) {
    // All four key slots are removed first so no earlier key stays behind. These results are not
    // checked.
    for (uint32_t index = 0; index < 4; ++index) SetU32(ndis::OID_802_11_REMOVE_WEP, index);
    std::vector<uint8_t> wep(64);
    // Layout: total length (key size + 12), key index with the transmit flag, key length, then the
    // key bytes from offset 12. A 13-byte key gives a total of 25. The 64-byte buffer holds keys
    // of up to 52 bytes.
    WriteU32LE(wep, 0, static_cast<uint32_t>(join.wepKey.size() + 12));
    WriteU32LE(wep, 4, *join.wepKeyIndex | ndis::kWepTransmitKey);
    WriteU32LE(wep, 8, static_cast<uint32_t>(join.wepKey.size()));
    std::copy(join.wepKey.begin(), join.wepKey.end(), wep.begin() + 12);
    EXPECT_TRUE(Set(ndis::OID_802_11_ADD_WEP, wep).ok);
  }
  EXPECT_TRUE(SetU32(ndis::OID_802_11_ENCRYPTION_STATUS, join.encryptionStatus).ok);
  EXPECT_TRUE(SetU32(ndis::OID_802_11_AUTHENTICATION_MODE, join.authenticationMode).ok);
  // The 36-byte record holds a 4-byte length and then the text, so the SSID must be at most 32
  // bytes to fit.
  std::vector<uint8_t> ssid(36);
  WriteU32LE(ssid, 0, static_cast<uint32_t>(join.ssid.size()));
  std::copy(join.ssid.begin(), join.ssid.end(), ssid.begin() + 4);
  EXPECT_TRUE(Set(ndis::OID_802_11_SSID, ssid).ok);
}

// Every byte not written here stays zero. Text fields go into fixed-width slots at fixed offsets,
// and the result is the backend's own answer.
bool Harness::Configure(const Credential& credential) {
  std::vector<uint8_t> record(WLAN_SUPPLICANT_CONFIG_SIZE);
  WriteU32LE(record, 72, 1);   // use privacy
  WriteU32LE(record, 76, 1);   // 802.1X enabled
  WriteU32LE(record, 240, 1);  // WPA enabled
  WriteU32LE(record, 244, credential.eapType);
  WriteU32LE(record, 252, credential.encryptionStatus);
  WriteU32LE(record, 256, credential.authenticationMode);
  WriteFixedText(record, 264, 64, credential.psk);
  WriteFixedText(record, 328, 64, credential.userCertificate);
  WriteFixedText(record, 520, 32, credential.userName);
  WriteFixedText(record, 552, 32, credential.password);
  return card_->ConfigureSupplicant(record);
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Reads two digits at a time, and a trailing odd digit is ignored. A pair that does not start with
// a hex digit makes stoi throw.
std::vector<uint8_t> Hex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Lowercase, two digits per byte, no separators: {0x00, 0x0A} gives "000a".
std::string HexOf(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 0xF];
  }
  return text;
}

// Walks id, length, body triples. It stops at the first element whose length runs past the end and
// returns a copy of the first body that matches both the id and the prefix.
std::optional<std::vector<uint8_t>> BssRecord::Element(uint8_t id,
                                                       std::vector<uint8_t> prefix) const {
  for (size_t at = 0; at + 2 <= elements.size();) {
    const size_t length = elements[at + 1];
    if (at + 2 + length > elements.size()) break;
    std::vector<uint8_t> body(elements.begin() + at + 2, elements.begin() + at + 2 + length);
    if (elements[at] == id && body.size() >= prefix.size() &&
        std::equal(prefix.begin(), prefix.end(), body.begin()))
      return body;
    at += 2 + length;
  }
  return std::nullopt;
}

std::vector<BssRecord> ParseBssidList(const std::vector<uint8_t>& list, size_t answered,
                                      bool extended) {
  std::vector<BssRecord> records;
  // The answer is cut to the smaller of answered and the buffer size. The record count is read
  // from the first 4 bytes, and records start right after it.
  const ByteSpan bytes = ByteSpan(list).first(std::min(answered, list.size()));
  const uint32_t count = ReadU32LE(bytes, 0);
  size_t offset = 4;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t length = ReadU32LE(bytes, offset);
    const size_t fixed = extended ? ndis::kBssIes : ndis::kBssPlainSize;
    // A record must hold at least its fixed part, lie inside the answer, and have a length that is
    // a multiple of 4. The first one that does not ends the walk with a failure and returns what
    // was read so far.
    if (length < fixed || !Fits(bytes, offset, length) || length % 4 != 0) {
      ADD_FAILURE() << "record " << i << " of length " << length << " does not fit";
      return records;
    }
    const ByteSpan record = bytes.subspan(offset, length);
    BssRecord parsed;
    // The MAC is record bytes 4 to 9. The SSID text starts at 16 and is capped at 32 bytes even
    // when ssidLength claims more.
    parsed.mac.assign(record.begin() + 4, record.begin() + 10);
    parsed.ssidLength = ReadU32LE(record, ndis::kBssSsid);
    parsed.ssid.assign(record.begin() + 16,
                       record.begin() + 16 + std::min<uint32_t>(parsed.ssidLength, 32));
    parsed.privacy = ReadU32LE(record, ndis::kBssPrivacy);
    parsed.rssi = ReadI32LE(record, ndis::kBssRssi);
    parsed.networkType = ReadU32LE(record, ndis::kBssNetworkTypeInUse);
    parsed.dsConfig = ReadU32LE(record, ndis::kBssConfiguration + ndis::kConfigDsConfig);
    parsed.infrastructureMode = ReadU32LE(record, ndis::kBssInfrastructureMode);
    // Extended records carry 16 rate bytes and plain ones 8. Reading stops at the first zero.
    for (size_t r = 0; r < (extended ? 16u : 8u) && record[ndis::kBssSupportedRates + r] != 0; ++r)
      parsed.rates.push_back(record[ndis::kBssSupportedRates + r]);
    if (extended) {
      const uint32_t ieLength = ReadU32LE(record, ndis::kBssIeLength);
      // The element length must cover the fixed element part and fit inside the record. Capability
      // is read at offset 10 of that fixed part, and only the bytes after it are kept as elements.
      if (ieLength < ndis::kFixedIesSize || !Fits(record, ndis::kBssIes, ieLength)) {
        ADD_FAILURE() << "record " << i << " claims " << ieLength << " element bytes";
        return records;
      }
      parsed.capability = ReadU16LE(record, ndis::kBssIes + 10);
      parsed.elements.assign(record.begin() + ndis::kBssIes + ndis::kFixedIesSize,
                             record.begin() + ndis::kBssIes + ieLength);
    }
    records.push_back(std::move(parsed));
    offset += length;
  }
  // Once count records are read, they must end exactly at the cut answer's end. Trailing bytes
  // fail the test.
  EXPECT_EQ(offset, bytes.size()) << "list answer has bytes after its last record";
  return records;
}

}  // namespace cardtest
