/*
 * Lookups are due on a restart request or a new BSSID, and otherwise every kAddressLookupTicks
 * connected ticks.
 */
#include "pages/model/address_lookup_pace.h"

bool AddressLookupPace::Due(std::string_view association) {
  // The tick counter only advances on the same association; with kAddressLookupTicks at 5, the
  // fifth call after a lookup reaches 5 and looks up again.
  if (!pending_ && association == association_ && ++ticksSinceLookup_ < kAddressLookupTicks)
    return false;
  pending_ = false;
  association_ = association;
  ticksSinceLookup_ = 0;
  return true;
}
