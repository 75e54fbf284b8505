// Fuzzes the merge of a plain BSSID-list answer.
#include "fuzz/merge_bssid_list/merge_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  merge_fuzz::Run(data, size, merge_fuzz::Form::kPlain);
  return 0;
}
