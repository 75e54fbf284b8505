// What every import's fuzz target asks of a network that a file made into a
// profile: one the editor could have made, whose document and QR text read
// back to the same profile. A breach aborts, so the fuzzer keeps the input.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

#include "pages/model/profile_rows.h"
#include "transfer/foreign_network.h"
#include "transfer/profile_document.h"
#include "transfer/profile_values.h"
#include "transfer/wifi_qr.h"

inline void CheckImportedNetwork(const ImportedNetwork& imported) {
  if (imported.refused) return;
  const Profile& profile = imported.profile;
  if (profile.SSID.size() > 32 || profile.ProfileName.empty() || profile.ProfileName.size() > 64 ||
      HoldsValuesOutOfRange(profile) || !IsCardChannel(profile.Channel))
    std::abort();
  std::string fault;
  const auto again = ReadProfileDocument(ProfileDocumentText({profile}, true), fault);
  if (!again || again->size() != 1 || (*again)[0].refused || !((*again)[0].profile == profile))
    std::abort();
  std::string why;
  if (const auto text = WifiQrText(profile, why)) {
    const auto network = ReadWifiQrText(*text, why);
    if (!network || network->ssid != profile.SSID) std::abort();
  }
}

// No certificate folders: a file a network names is read, never matched.
inline const CertificateMatcher& NoCertificates() {
  static const CertificateStores stores("", "", [] { return std::time_t{0}; });
  static const CertificateMatcher matcher(stores);
  return matcher;
}
