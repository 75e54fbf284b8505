// Profile documents: the JSON reader with its bounds, and every profile.
#include <cstdint>
#include <string>

#include "fuzz/imported_network_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string fault;
  const auto document = ReadProfileDocument(text, fault);
  if (!document) return 0;
  if (document->size() > kMaxDocumentProfiles) std::abort();
  for (const ImportedNetwork& imported : *document) CheckImportedNetwork(imported);
  return 0;
}
