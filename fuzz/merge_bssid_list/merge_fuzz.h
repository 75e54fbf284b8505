// Shared body of the two BSSID-list merge fuzz targets. Input: u32 count
// (little-endian), then the records, merged into a list that accepts every
// network type and channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "model/bss_description_list.h"
#include "model/information_elements.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "tests/model/bss_record_builder.h"

namespace merge_fuzz {

enum class Form { kPlain, kExtended };

inline void Run(const uint8_t* data, size_t size, Form form) {
  if (size < 4) return;
  const ByteSpan input(data, size);
  const uint32_t count = ReadU32LE(input, 0);
  const ByteSpan records = input.subspan(4);
  FakeClock clock(0xFFFFF000);  // the tick counter wraps during the rounds
  bss_test::AcceptingList list(clock);
  // Three answers 2.5 s apart, so aging and ad hoc folding meet old entries.
  for (int round = 0; round < 3; ++round) {
    if (form == Form::kPlain) {
      list.UpdateFromBssidList(count, records);
    } else {
      list.UpdateFromBssidListEx(count, records);
    }
    clock.Advance(2500);
  }
  for (int i = 0; i < list.GetCount(); ++i) {
    const CBSSDescription& entry = list.GetAt(i);
    const ByteSpan elements = entry.VariableElements();
    // The element area lies inside the entry's own bytes.
    if (elements.size() > kBssRecordSize || entry.Ssid().size() > 32) std::abort();
    ElementIterator it(elements);
    while (it.Next()) {
    }
    const SecuritySummary summary = SummarizeSecurity(elements, entry.InfrastructureMode());
    if (summary.WpaVersion != entry.WpaVersion) std::abort();
  }
}

}  // namespace merge_fuzz
