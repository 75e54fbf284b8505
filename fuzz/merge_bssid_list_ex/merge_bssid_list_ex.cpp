// Fuzzes the merge of an extended BSSID-list answer, element parsing included.
#include "fuzz/merge_bssid_list/merge_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  merge_fuzz::Run(data, size, merge_fuzz::Form::kExtended);
  return 0;
}
