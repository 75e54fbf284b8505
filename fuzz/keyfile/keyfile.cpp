// NetworkManager keyfiles: the one connection, mapped.
#include <cstdint>
#include <string>

#include "fuzz/imported_network_check.h"
#include "transfer/keyfile_network.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string fault;
  // Only a keyfile the reader accepts is mapped, with no certificate folders, and then checked; an
  // input the reader rejects just returns 0.
  if (const auto network = ReadKeyfileNetwork(text, "fuzz", fault))
    CheckImportedNetwork(MapForeignNetwork(*network, NoCertificates()));
  return 0;
}
