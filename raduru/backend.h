// The adapter library's backend: the operations a card driver offers, a
// capability record, and one upward event path. The exported WLAN_ functions
// sit on top of this table; the virtual card and the Linux card implement it.
// Operations behind a capability have a default that refuses, so a backend
// without the capability leaves them out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "nic/wlan_api.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "raduru/connection_attempt.h"

namespace raduru {

struct BackendCapabilities {
  bool supplicant = false;     // runs 802.1X/WPA authentication itself
  bool ipSettings = false;     // applies and reports the adapter's address settings
  bool hotPlugEvents = false;  // reports adapters arriving and leaving
};

enum class BackendEventKind {
  kLog,                // a line for the library log
  kSupplicantLog,      // a line for the supplicant log
  kAdapterRemoved,     // the selected adapter went away
  kAdapterArrived,     // an adapter appeared
  kMediaConnected,     // the selected adapter associated (and, for WPA, authenticated)
  kMediaDisconnected,  // the selected adapter lost its association
};

// Event texts never carry key material: backends describe what happened, not
// with which secret.
struct BackendEvent {
  BackendEventKind kind;
  std::string text;
};

using BackendEventSink = std::function<void(const BackendEvent&)>;

class CardBackend {
 public:
  virtual ~CardBackend() = default;

  virtual BackendCapabilities Capabilities() const = 0;
  virtual void SetEventSink(BackendEventSink sink) = 0;

  virtual int AdapterCount() = 0;
  virtual bool AdapterInfo(int index, NicInfo& info) = 0;
  // Makes the adapter with this NicInfo.AdapterName current.
  virtual bool SelectAdapter(const std::string& adapterName) = 0;
  virtual bool IsSelectedActive() = 0;
  virtual bool ReloadSelected() = 0;

  // One OID request on the selected adapter. `buffer` is the caller's whole
  // buffer. On failure `status` holds the NDIS status and, with
  // WLAN_NDIS_STATUS_BUFFER_TOO_SHORT, `bytes` holds the length needed.
  virtual bool OidRequest(uint32_t oid, MutableByteSpan buffer, bool query, uint32_t& bytes,
                          uint32_t& status) = 0;

  // With the supplicant capability.
  virtual bool CreateSupplicant() { return false; }
  virtual bool ReleaseSupplicant() { return false; }
  virtual bool EndAuthentication() { return false; }
  // `config` is the WLAN_SUPPLICANT_CONFIG_SIZE-byte record.
  virtual bool ConfigureSupplicant(ByteSpan /*config*/) { return false; }
  // WLAN_SUPPLICANT_AUTHENTICATED (5) once authenticated.
  virtual int SupplicantStatus() { return 0; }

  // The selected adapter's last connection attempt; false when the backend
  // keeps none.
  virtual bool LastConnectionAttempt(ConnectionAttempt& /*attempt*/) { return false; }

  // The system's own connection service ("WZC") may connect the card by
  // itself, or must leave it to us. A card without such a service ignores it.
  virtual void LetOwnerConnect(bool /*allowed*/) {}

  // With the ipSettings capability; WLAN_IP_SETTINGS_SIZE-byte records.
  virtual bool ApplyIpSettings(ByteSpan /*settings*/) { return false; }
  virtual bool GetIpSettings(MutableByteSpan /*settings*/) { return false; }
};

// The virtual card: the driver table plus the replay of its scenario's
// timeline, a control for tests and demos that no driver offers.
class ScenarioCard : public CardBackend {
 public:
  // Replays the scenario's timeline entry `index` now, whatever its time.
  virtual bool TriggerTimelineEvent(size_t index) = 0;
};

// Where the virtual card's device state lives.
enum class CardSharing {
  kInProcess,  // this process's own card, gone with it
  kShared,     // one card for every process with the same base folder and
               // scenario (under <base>/card), as a machine has one card
};

// The virtual card: adapters and air from a JSON scenario file, or the
// built-in default scenario when `scenarioPath` is empty. Reads time from
// `clock` (which must outlive it; a shared card needs the real clock). Null
// with a message naming the file, the place and the fault when the scenario
// is malformed. A shared card whose store cannot be opened runs in-process
// and says why in its first log event.
std::unique_ptr<ScenarioCard> CreateVirtualCard(const std::string& scenarioPath, Clock& clock,
                                                std::string* error,
                                                CardSharing sharing = CardSharing::kInProcess);

}  // namespace raduru
