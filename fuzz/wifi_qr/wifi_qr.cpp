// Wi-Fi QR texts, as a phone's camera or standard input hands them over.
#include <cstdint>
#include <string>

#include "fuzz/imported_network_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string why;
  if (const auto network = ReadWifiQrText(text, why))
    CheckImportedNetwork(MapForeignNetwork(*network, NoCertificates()));
  return 0;
}
