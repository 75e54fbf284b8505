// Files of profiles come from other computers and other tools: whatever
// they hold, reading them stays inside the text, and every network that
// becomes a profile is one the editor could have made. This target hands
// each input to every reader, as an import tells formats apart by content.
#include <cstdint>
#include <string>

#include "fuzz/imported_network_check.h"
#include "transfer/keyfile_network.h"
#include "transfer/wpa_supplicant_networks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string fault;
  if (const auto document = ReadProfileDocument(text, fault))
    for (const ImportedNetwork& imported : *document) CheckImportedNetwork(imported);
  for (const ForeignNetwork& network : ReadWpaSupplicantNetworks(text, fault))
    CheckImportedNetwork(MapForeignNetwork(network, NoCertificates()));
  if (const auto network = ReadKeyfileNetwork(text, "fuzz", fault))
    CheckImportedNetwork(MapForeignNetwork(*network, NoCertificates()));
  if (const auto network = ReadWifiQrText(text, fault))
    CheckImportedNetwork(MapForeignNetwork(*network, NoCertificates()));
  return 0;
}
