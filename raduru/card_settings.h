// What the driver has been told through OID sets; association is decided
// against these settings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "nic/ndis.h"

namespace raduru {

struct CardSettings {
  uint32_t infrastructureMode = ndis::Ndis802_11Infrastructure;
  uint32_t authenticationMode = ndis::Ndis802_11AuthModeOpen;
  uint32_t encryptionStatus = ndis::Ndis802_11WEPDisabled;
  uint32_t powerMode = ndis::Ndis802_11PowerModeCAM;
  uint32_t fragmentationThreshold = 2346;
  uint32_t rtsThreshold = 2347;
  uint32_t networkTypeInUse = ndis::Ndis802_11OFDM24;
  // OID_802_11_CONFIGURATION: used when the card starts an ad hoc network.
  uint32_t beaconPeriod = 100;
  uint32_t atimWindow = 0;
  uint32_t dsConfigKHz = 2412000;
  std::array<uint8_t, 16> desiredRates{};  // all zero: no preference
  // Lengths of the four WEP keys (0: no key in the slot). The keys themselves
  // are not kept; the card notes which networks the transmit key opens.
  std::array<uint8_t, 4> wepKeyLengths{};
  std::optional<uint8_t> transmitKey;  // index of the key added as the transmit key
};

}  // namespace raduru
