// The Card Status page's nine texts and its reset button state, kept between
// refreshes as the page keeps them (a failed address lookup leaves the last
// address shown).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "nic/adapter_records.h"
#include "nic/card_session.h"
#include "pages/model/address_lookup_pace.h"

struct CardStatusInput {
  bool usable = false;
  DynamicProperty status;
  StaticProperty capabilities;
  bool radioOn = true;
  uint32_t transmittedFrames = 0;  // per second, from the last tick
  uint32_t receivedFrames = 0;
  // The address of the interface with the card's MAC address; nullopt when
  // the lookup failed or found no such interface.
  std::optional<std::string> ipAddress;
};

// What the page shows of `card` as of its last status read. The address is
// looked up only while the card is connected and `pace` says it is due; with
// no pace it is not looked up (the last one found stays shown).
CardStatusInput ReadCardStatusInput(CardSession& card, AddressLookupPace* pace);

// A MAC address text as the pages show it: dashes between the byte pairs.
std::string DashedMacText(std::string text);

class CardStatusTexts {
 public:
  void Refresh(const CardStatusInput& input);

  std::string ssid;
  std::string bssid;
  std::string channel;
  std::string txLinkSpeed;
  std::string rxLinkSpeed;
  std::string txThroughput;
  std::string rxThroughput;
  std::string domain;
  std::string ipAddress;
  bool resetEnabled = false;

 private:
  void ClearConnection();
};
