// The radio as the main window tracks it: read from the chip adapter's vendor
// request, switched through it, and remembered between reads. Callers check
// that the adapter is usable first.
#pragma once

#include <cstdint>

#include "nic/nic_manager.h"

class RadioSwitch {
 public:
  // Non-zero on, 0 off. Starts on, as the card comes up with its radio on.
  uint32_t state() const { return state_; }

  // Reads the card's radio; only adapters of the chip family have one. True
  // when the state changed; a failed read changes nothing.
  bool Read(CUINICManager& manager);
  // Switches the radio and reads it back. False when the card refused the
  // request (nothing changes).
  bool Set(CUINICManager& manager, bool on);
  bool Toggle(CUINICManager& manager) { return Set(manager, state_ == 0); }

 private:
  uint32_t state_ = 1;
};

// The value kept in the driver's "Radio" parameter after a switch: the state
// the card reports afterwards, 1 on and 0 off, so a driver restart comes up
// the way the user left the radio.
uint32_t RadioSettingValue(uint32_t stateReadBack);
