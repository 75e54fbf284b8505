// The part of the supplicant configuration record that decides whether a
// WPA/WPA2 network lets the card in.
#pragma once

#include <cstdint>
#include <string>

#include "platform/bytes.h"

namespace raduru {

struct SupplicantSettings {
  bool ieee8021xEnabled = false;
  bool wpaEnabled = false;
  uint32_t eapType = 0;  // 1 LEAP, 2 PEAP, 3 TLS, 4 TTLS, 6 pre-shared key
  std::string psk;
  std::string userCertificate;  // thumbprint of the client certificate
  std::string userName;
  std::string password;
};

inline constexpr uint32_t kEapTypeLeap = 1;
inline constexpr uint32_t kEapTypePeap = 2;
inline constexpr uint32_t kEapTypeTls = 3;
inline constexpr uint32_t kEapTypeTtls = 4;

// Reads a WLAN_SUPPLICANT_CONFIG_SIZE-byte record; texts stop at their
// field's end even without a terminator.
SupplicantSettings ReadSupplicantSettings(ByteSpan record);

}  // namespace raduru
