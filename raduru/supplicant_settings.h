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
  uint32_t eapType = 0;    // 1 LEAP, 2 PEAP, 3 TLS, 4 TTLS, 6 pre-shared key
  uint32_t eapPhase2 = 0;  // TTLS inside the tunnel: 1 PAP, 2 CHAP, 3 MS-CHAP, 4 MS-CHAPv2
  std::string psk;
  std::string userCertificate;  // thumbprint of the client certificate
  std::string caName;           // the trusted root's thumbprint; empty: any server
  std::string loginName;        // the identity shown outside the tunnel
  std::string userName;
  std::string password;
};

inline constexpr uint32_t kEapTypeLeap = 1;
inline constexpr uint32_t kEapTypePeap = 2;
inline constexpr uint32_t kEapTypeTls = 3;
inline constexpr uint32_t kEapTypeTtls = 4;
inline constexpr uint32_t kEapTypePsk = 6;

// The TTLS inner method of EAPPhase2, as wpa_supplicant names it ("PAP",
// "CHAP", "MSCHAP", "MSCHAPV2"); anything else is MS-CHAPv2, the default.
const char* TtlsInnerMethod(uint32_t phase2);

// Reads a WLAN_SUPPLICANT_CONFIG_SIZE-byte record; texts stop at their
// field's end even without a terminator.
SupplicantSettings ReadSupplicantSettings(ByteSpan record);

}  // namespace raduru
