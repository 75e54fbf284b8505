// Files of profiles come from other computers and other tools: whatever
// they hold, reading them stays inside the text, and every network that
// becomes a profile is one the editor could have made, whose document and
// QR text read back to the same profile.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pages/model/profile_rows.h"
#include "transfer/keyfile_network.h"
#include "transfer/profile_document.h"
#include "transfer/wifi_qr.h"
#include "transfer/wpa_supplicant_networks.h"

namespace {

void Check(const ImportedNetwork& imported) {
  if (imported.refused) return;
  const Profile& profile = imported.profile;
  if (profile.SSID.size() > 32 || profile.ProfileName.empty() || profile.ProfileName.size() > 64 ||
      HoldsValuesOutOfRange(profile))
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // No certificate folders: a file a network names is read, never matched.
  const CertificateStores stores("", "", [] { return std::time_t{0}; });
  const CertificateMatcher matcher(stores);
  std::string fault;
  if (const auto document = ReadProfileDocument(text, fault))
    for (const ImportedNetwork& imported : *document) Check(imported);
  for (const ForeignNetwork& network : ReadWpaSupplicantNetworks(text, fault))
    Check(MapForeignNetwork(network, matcher));
  if (const auto network = ReadKeyfileNetwork(text, "fuzz", fault))
    Check(MapForeignNetwork(*network, matcher));
  if (const auto network = ReadWifiQrText(text, fault)) Check(MapForeignNetwork(*network, matcher));
  return 0;
}
