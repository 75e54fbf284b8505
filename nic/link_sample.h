// One status tick of the link as the history keeps it, and the events a
// tick can mark: a roam (another BSSID of the same connection), a drop and
// the reconnection after one.
#pragma once

#include <cstdint>
#include <string>

#include "nic/adapter_records.h"
#include "nic/card_session.h"

enum class LinkEvent : uint8_t { kNone, kRoam, kDrop, kReconnect };

struct LinkSample {
  int64_t time = 0;  // seconds since the Unix epoch
  bool connected = false;
  std::string ssid;   // empty while disconnected
  std::string bssid;  // "XX:XX:XX:XX:XX:XX", empty while disconnected
  int channel = 0;
  int signalDbm = 0;
  int signalPercent = 0;
  int linkQuality = 0;
  int txRateMbps = 0;
  uint32_t framesTx = 0;  // frames a second, as the status tick read them
  uint32_t framesRx = 0;
  LinkEvent event = LinkEvent::kNone;

  bool operator==(const LinkSample&) const = default;
};

// The sample of one status tick (its event is left for the history to mark).
LinkSample SampleFromStatus(int64_t time, const DynamicProperty& status, FrameRates frames);

// "roam", "drop", "reconnect", or "" for none.
const char* LinkEventName(LinkEvent event);
