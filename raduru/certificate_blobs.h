// The certificates an 802.1X profile names by thumbprint, as DER bytes for
// the card's owner: the trusted root from the "ROOT" store, the client
// certificate and its private key from the "MY" store (the same folders the
// certificate dialogs read).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "nic/wlan_api.h"

namespace raduru {

struct EapCertificates {
  std::vector<uint8_t> rootDer;
  std::vector<uint8_t> clientDer;
  std::vector<uint8_t> clientKeyDer;  // unencrypted: an encrypted key has no passphrase here
};

// The client certificate and its key in one PKCS #12 bundle, the key
// encrypted with a password made for this bundle alone (random, 128 bits):
// NetworkManager takes a private key only with a password.
struct ProtectedClientKey {
  std::vector<uint8_t> pkcs12;
  std::string password;
};

// Fills what `rootThumbprint` and `clientThumbprint` (either may be empty)
// name; false with `failure` saying which was not found.
WLAN_EXPORT bool FindEapCertificates(const std::string& rootThumbprint,
                                     const std::string& clientThumbprint,
                                     EapCertificates& certificates, std::string& failure);

// Nothing, with `failure` saying why, when the certificate or its key does
// not read back or the bundle cannot be made.
WLAN_EXPORT std::optional<ProtectedClientKey> ProtectClientKey(const EapCertificates& certificates,
                                                               std::string& failure);

}  // namespace raduru
