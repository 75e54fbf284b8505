// Drives the virtual card the way the utility does: OID requests on byte
// buffers, the profile's OID sequence, the supplicant record, and a reader
// for the BSSID list it answers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "raduru/backend.h"
#include "tests/support/test_support.h"

namespace cardtest {

struct Reply {
  bool ok = false;
  uint32_t status = 0;
  uint32_t bytes = 0;
  std::vector<uint8_t> data;  // the whole buffer after the request
  uint32_t U32(size_t offset = 0) const;
};

// One request on any card backend, on a buffer of exactly `length` bytes.
Reply QueryCard(raduru::CardBackend& card, uint32_t oid, size_t length);
Reply QueryCardCustom(raduru::CardBackend& card, uint32_t subcode, size_t length = 12);
Reply SetCard(raduru::CardBackend& card, uint32_t oid, std::vector<uint8_t> bytes);
// The vendor OID's radio switch request.
std::vector<uint8_t> RadioRequest(bool on);

// A card over a scenario given as JSON text (written to a file in a private
// base folder), or the built-in one when the text is empty. The first
// adapter is selected.
class Harness {
 public:
  explicit Harness(const std::string& scenarioJson = "", uint32_t startTick = 1000,
                   raduru::CardSharing sharing = raduru::CardSharing::kInProcess);

  // Another process using the same card: a second card of the same scenario
  // over the same base folder and clock, sharing the device state.
  std::unique_ptr<Harness> OtherProcess();
  const std::string& folder() const { return world_->folder.path(); }

  // Loads a scenario without keeping the card: the error text, or "" on success.
  static std::string LoadError(const std::string& scenarioJson);

  raduru::ScenarioCard& card() { return *card_; }
  FakeClock& clock() { return world_->clock; }
  std::vector<raduru::BackendEvent>& events() { return events_; }

  Reply Query(uint32_t oid, size_t length);
  Reply QueryCustom(uint32_t subcode, size_t length = 12);
  Reply Set(uint32_t oid, std::vector<uint8_t> bytes);
  Reply SetU32(uint32_t oid, uint32_t value);
  uint32_t QueryU32(uint32_t oid);
  bool SetRadio(bool on);
  bool MediaConnected();

  // What the utility's profile application sends, in its order.
  struct Join {
    std::string ssid{};  // "" stands for any network
    uint32_t infrastructureMode = 1;
    uint32_t authenticationMode = 0;
    uint32_t encryptionStatus = 1;
    uint32_t channel = 1;
    std::optional<uint32_t> wepKeyIndex{};  // adds the key as transmit key
    std::vector<uint8_t> wepKey{};
  };
  void ApplyJoin(const Join& join);

  // The supplicant's part of a profile.
  struct Credential {
    uint32_t eapType = 6;
    std::string psk{};
    std::string userCertificate{};
    std::string userName{};
    std::string password{};
    uint32_t authenticationMode = 4;
    uint32_t encryptionStatus = 4;
  };
  bool Configure(const Credential& credential);

  void Advance(uint32_t milliseconds) { world_->clock.Advance(milliseconds); }

 private:
  struct World {
    explicit World(uint32_t startTick) : clock(startTick) {}
    TempBaseFolder folder;
    FakeClock clock;
    std::string scenarioPath;  // empty: the built-in scenario
  };
  Harness(std::shared_ptr<World> world, raduru::CardSharing sharing);

  std::shared_ptr<World> world_;
  std::unique_ptr<raduru::ScenarioCard> card_;
  std::vector<raduru::BackendEvent> events_;
};

std::vector<uint8_t> Bytes(const std::string& text);
std::vector<uint8_t> Hex(const std::string& hex);
std::string HexOf(const std::vector<uint8_t>& bytes);

// One record of a BSSID list answer, fields as the record carries them.
struct BssRecord {
  std::vector<uint8_t> mac;
  uint32_t ssidLength = 0;
  std::vector<uint8_t> ssid;  // ssidLength bytes (at most 32)
  uint32_t privacy = 0;
  int32_t rssi = 0;
  uint32_t networkType = 0;
  uint32_t dsConfig = 0;
  uint32_t infrastructureMode = 0;
  std::vector<uint8_t> rates;  // up to the first zero
  uint16_t capability = 0;
  std::vector<uint8_t> elements;  // after the fixed 12 bytes
  // The body of the first element with this id (and, for vendor elements,
  // these leading body bytes), if any.
  std::optional<std::vector<uint8_t>> Element(uint8_t id, std::vector<uint8_t> prefix = {}) const;
};

// Walks a list answer; a record that does not fit ends the test with a failure.
std::vector<BssRecord> ParseBssidList(const std::vector<uint8_t>& list, size_t answered,
                                      bool extended);

}  // namespace cardtest
