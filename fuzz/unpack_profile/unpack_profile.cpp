// Profile blobs come back from the adapter library's store, which may hold
// anything: unpacking must stay inside the bytes given, and what it reads must
// survive a pack and unpack again unchanged.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "profiles/profile_blob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Profile first;
  LoadDefaultProfile(first);
  UnpackProfile(ByteSpan(data, size), first);

  std::vector<uint8_t> blob(static_cast<size_t>(GetProfileSize()), 0);
  PackProfile(first, blob);

  Profile second;
  LoadDefaultProfile(second);
  UnpackProfile(blob, second);
  if (!(second == first)) std::abort();

  std::vector<uint8_t> again(blob.size(), 0);
  PackProfile(second, again);
  if (again != blob) std::abort();
  return 0;
}
