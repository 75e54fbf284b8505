// What the other tools' files say about one network, in their own terms but
// one shape, so one mapping turns either into a profile.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "transfer/certificate_matcher.h"
#include "transfer/imported_network.h"

struct ForeignWepKey {
  std::string text;
  bool hex = false;  // hex digits, else the key's characters
};

enum class ForeignKeyManagement { kNone, kPsk, kEap };

struct ForeignNetwork {
  std::string source;
  std::string name;  // empty: the SSID names the profile
  std::optional<std::string> ssid;
  bool adHoc = false;
  uint8_t channel = 0;  // 0: not given
  ForeignKeyManagement keyManagement = ForeignKeyManagement::kNone;
  bool wpaOnly = false;  // WPA (TKIP) rather than WPA2 (CCMP)
  std::array<std::optional<ForeignWepKey>, 4> wepKeys;
  int wepKeyIndex = 0;
  std::optional<std::string> wepPassphrase;  // generates a 104-bit key
  std::optional<std::string> psk;
  std::vector<std::string> eapMethods;  // upper case, in order of preference
  std::optional<std::string> identity;
  std::optional<std::string> anonymousIdentity;
  std::optional<std::string> password;
  std::optional<std::string> phase2;  // inner method, upper case: PAP, CHAP, MSCHAP, MSCHAPV2
  std::optional<std::string> caCertificate;      // a file
  std::optional<std::string> clientCertificate;  // a file
  std::optional<std::string> serverDomain;
  // Settings the reader met that no profile field holds, named without
  // their values (which may be secrets).
  std::vector<std::string> unmapped;
  // Why the reader found the network unusable as a profile, if it did.
  std::optional<std::string> refused;
};

// The profile the editor would have made for the network: security through
// the same checks and stores the dialogs use.
ImportedNetwork MapForeignNetwork(const ForeignNetwork& network, const CertificateMatcher& matcher);
