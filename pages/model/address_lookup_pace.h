// When the Card Status page looks the card's IP address up again. The lookup
// walks every interface of the system, too much for every status tick when
// the address rarely changes: it is due when the card has joined a network
// (or another one), when the page comes into view, and otherwise every few
// ticks, which also brings in an address that DHCP gives after the link.
#pragma once

#include <string>
#include <string_view>

// Status ticks between two lookups while the association stays.
inline constexpr int kAddressLookupTicks = 5;

class AddressLookupPace {
 public:
  // One connected refresh: whether to look up now. `association` tells the
  // network joined apart from another (its BSSID).
  bool Due(std::string_view association);
  // The card is not connected, or the page was out of view: the next
  // connected refresh looks up at once.
  void Restart() { pending_ = true; }

 private:
  std::string association_;
  int ticksSinceLookup_ = 0;
  bool pending_ = true;
};
