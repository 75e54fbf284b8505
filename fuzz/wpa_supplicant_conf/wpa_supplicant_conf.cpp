// wpa_supplicant configuration files: every network block, mapped.
#include <cstdint>
#include <string>

#include "fuzz/imported_network_check.h"
#include "transfer/wpa_supplicant_networks.h"

// Whatever the text holds, the reader must keep its result within kMaxForeignNetworks, or the run
// aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string fault;
  const auto networks = ReadWpaSupplicantNetworks(text, fault);
  if (networks.size() > kMaxForeignNetworks) std::abort();
  // Each network is mapped with no certificates available and the result checked; the fault text
  // itself is not examined.
  for (const ForeignNetwork& network : networks)
    CheckImportedNetwork(MapForeignNetwork(network, NoCertificates()));
  return 0;
}
