// 802.11 information elements: one bounded walk over an element area, and
// the WPA/WPA2 summary the scan list keeps for each network.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/bytes.h"

struct InformationElement {
  uint8_t id = 0;
  ByteSpan body;  // `length` bytes, always inside the walked area
};

// Yields elements only while both the two-byte header and the body fit in
// the area. Once Next() has returned nothing, EndedCleanly() tells whether
// the area ended exactly at an element boundary or in a truncated element.
class ElementIterator {
 public:
  explicit ElementIterator(ByteSpan area) : rest_(area) {}

  std::optional<InformationElement> Next();
  bool EndedCleanly() const { return rest_.empty(); }

 private:
  ByteSpan rest_;
};

// Values of SecuritySummary's fields.
inline constexpr uint32_t kWpaVersionNone = 0;
inline constexpr uint32_t kWpaVersionWpa = 1;
inline constexpr uint32_t kWpaVersionWpa2 = 2;
inline constexpr uint32_t kKeyMgmt8021X = 4;
inline constexpr uint32_t kKeyMgmtPsk = 8;
inline constexpr uint32_t kKeyMgmt8021XAndPsk = 12;
inline constexpr uint32_t kKeyMgmtAdHoc = 16;
inline constexpr uint32_t kKeyMgmtSae = 32;  // WPA3-Personal only: no PSK offered
inline constexpr uint32_t kKeyMgmtOwe = 64;  // Enhanced Open: encrypted, without a key
inline constexpr uint32_t kCipherTkip = 2;
inline constexpr uint32_t kCipherCcmp = 4;
inline constexpr uint32_t kCipherTkipAndCcmp = 6;

struct SecuritySummary {
  uint32_t WpaVersion = kWpaVersionNone;
  uint32_t KeyMgmt = 0;
  uint32_t PairwiseCipher = 0;
};

// Summarises the first WPA (vendor, length >= 18) or RSN (length >= 20)
// element found in `elements` (the element area after the fixed fields).
// `infrastructureMode` is the network's NDIS infrastructure mode.
SecuritySummary SummarizeSecurity(ByteSpan elements, uint32_t infrastructureMode);
