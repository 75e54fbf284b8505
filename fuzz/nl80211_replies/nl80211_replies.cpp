// Fuzzes the reading of nl80211 replies: every reader over every message of
// the input, then the scan list built from it, whose records must tile it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/bytes.h"
#include "raduru/kernel_scan_list.h"
#include "raduru/nl80211_records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteSpan bytes(data, size);
  raduru::WiphyCapabilities wiphy;
  raduru::ForEachReply(bytes, [&wiphy](uint8_t, ByteSpan attributes) {
    raduru::ParseInterface(attributes);
    raduru::ParseStation(attributes);
    raduru::MergeWiphy(attributes, wiphy);
    raduru::ParseDfsRegion(attributes);
    raduru::ParsePowerSave(attributes);
  });
  std::vector<uint8_t> list;
  raduru::BuildKernelScanList(raduru::ParseScanDump(bytes), list);
  size_t offset = 4;
  for (uint32_t i = ReadU32LE(list, 0); i > 0; --i) {
    const uint32_t length = ReadU32LE(list, offset);
    if (length == 0 || length % 4 != 0 || !Fits(list, offset, length)) std::abort();
    offset += length;
  }
  if (offset != list.size()) std::abort();
  return 0;
}
