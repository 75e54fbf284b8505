// What security a network in the air offers, read from its elements or its
// scenario entry, and the words an outcome names it and a profile's with
// when the two do not fit.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bytes.h"
#include "raduru/scenario.h"

namespace raduru {

struct AirSecurity {
  bool privacy = false;  // the capability's privacy bit
  bool wpa = false;      // a WPA element
  bool rsn = false;      // an RSN element
  // Key management offered in either element.
  bool psk = false;
  bool ieee8021x = false;
  bool sae = false;
  bool owe = false;  // Enhanced Open: encrypted, without a key
};

// From a beacon's or probe response's element area and capability field.
// Elements that run past the area, or suite lists past their element, are
// read only as far as they fit.
WLAN_EXPORT AirSecurity AirSecurityOfElements(ByteSpan elements, uint16_t capability);
AirSecurity AirSecurityOfNetwork(const ScenarioNetwork& network);

// Whether a profile with these modes can join such a network at all, the
// ciphers aside: WPA2-PSK needs an RSN element with PSK, WEP the privacy bit
// without WPA, an open profile a network without privacy.
WLAN_EXPORT bool SecurityFits(uint32_t authenticationMode, uint32_t encryptionStatus,
                              const AirSecurity& air);

// "The network in the air uses WPA2-PSK; the profile uses WEP."
WLAN_EXPORT std::string SecurityMismatchSentence(const AirSecurity& air,
                                                 uint32_t authenticationMode,
                                                 uint32_t encryptionStatus);

}  // namespace raduru
