#include "model/information_elements.h"

#include "nic/ndis.h"

std::optional<InformationElement> ElementIterator::Next() {
  if (rest_.size() < 2) return std::nullopt;
  const size_t length = rest_[1];
  if (length > rest_.size() - 2) return std::nullopt;
  InformationElement element{rest_[0], rest_.subspan(2, length)};
  rest_ = rest_.subspan(2 + length);
  return element;
}

namespace {

// Shortest bodies the summary accepts as a WPA or an RSN element.
constexpr size_t kWpaMinLength = 18;
constexpr size_t kRsnMinLength = 20;

constexpr size_t kSelectorSize = 4;
constexpr size_t kSelectorType = 3;  // the suite type is a selector's fourth byte

// WPA body: OUI+type(4) version(2) group(4) pairwise count(2) selectors...
constexpr size_t kWpaGroupCipher = 6;
constexpr size_t kWpaPairwiseCount = 10;
// RSN body: version(2) group(4) pairwise count(2) selectors...
constexpr size_t kRsnPairwiseCount = 6;

constexpr uint8_t kSuiteTkip = 2;
constexpr uint8_t kSuiteCcmp = 4;
constexpr uint8_t kSuite8021X = 1;
constexpr uint8_t kSuitePsk = 2;
constexpr uint8_t kSuiteSae = 8;
constexpr uint8_t kSuiteFtSae = 9;
constexpr uint8_t kSuiteOwe = 18;
constexpr uint8_t kRsnOui[3] = {0x00, 0x0F, 0xAC};

// The suite types of a counted selector list starting at `offset`; `next`
// receives the offset after the list. Selectors that would run past the
// body are not read: the walk stops at the element's end.
struct SuiteTypes {
  bool has1 = false, has2 = false, has4 = false;
};

SuiteTypes ReadSuiteList(ByteSpan body, size_t offset, size_t* next) {
  SuiteTypes types;
  if (!Fits(body, offset, 2)) {
    *next = body.size();
    return types;
  }
  const uint8_t count = body[offset];  // the count's low byte only
  size_t pos = offset + 2;
  for (uint8_t i = 0; i < count; ++i, pos += kSelectorSize) {
    if (!Fits(body, pos, kSelectorSize)) {
      *next = body.size();  // nothing after a list that overran the element
      return types;
    }
    const uint8_t type = body[pos + kSelectorType];
    types.has1 |= type == 1;
    types.has2 |= type == 2;
    types.has4 |= type == 4;
  }
  *next = pos;
  return types;
}

uint32_t CipherFromType(uint8_t type) {
  if (type == kSuiteCcmp) return kCipherCcmp;
  if (type == kSuiteTkip) return kCipherTkip;
  return 0;
}

SecuritySummary SummarizeWpa(ByteSpan body, uint32_t infrastructureMode) {
  SecuritySummary summary;
  if (infrastructureMode == ndis::Ndis802_11IBSS) {
    summary.KeyMgmt = kKeyMgmtAdHoc;
    summary.PairwiseCipher = CipherFromType(ReadU8(body, kWpaGroupCipher + kSelectorType));
  } else {
    size_t afterPairwise = 0;
    const SuiteTypes pairwise = ReadSuiteList(body, kWpaPairwiseCount, &afterPairwise);
    size_t afterKeyMgmt = 0;
    const SuiteTypes keyMgmt = ReadSuiteList(body, afterPairwise, &afterKeyMgmt);
    if (keyMgmt.has1 && keyMgmt.has2) {
      summary.KeyMgmt = kKeyMgmt8021XAndPsk;
    } else if (keyMgmt.has2) {
      summary.KeyMgmt = kKeyMgmtPsk;
    } else if (keyMgmt.has1) {
      summary.KeyMgmt = kKeyMgmt8021X;
    }
    if (pairwise.has2 && pairwise.has4) {
      summary.PairwiseCipher = kCipherTkipAndCcmp;
    } else if (pairwise.has2) {
      summary.PairwiseCipher = kCipherTkip;
    } else if (pairwise.has4) {
      summary.PairwiseCipher = kCipherCcmp;
    }
  }
  if (summary.KeyMgmt != 0 && summary.PairwiseCipher != 0) summary.WpaVersion = kWpaVersionWpa;
  return summary;
}

bool IsRsnSuite(ByteSpan body, size_t offset, uint8_t type) {
  if (!Fits(body, offset, kSelectorSize)) return false;
  return body[offset] == kRsnOui[0] && body[offset + 1] == kRsnOui[1] &&
         body[offset + 2] == kRsnOui[2] && body[offset + 3] == type;
}

SecuritySummary SummarizeRsn(ByteSpan body, uint32_t infrastructureMode) {
  SecuritySummary summary;
  if (infrastructureMode == ndis::Ndis802_11IBSS) {
    summary.KeyMgmt = kKeyMgmtAdHoc;
    return summary;
  }
  // Only the first selector of each list counts. The first pairwise selector
  // is read where it stands whatever the count says; the key-management list
  // follows `count` pairwise selectors.
  const size_t firstPairwise = kRsnPairwiseCount + 2;
  const size_t keyMgmtCount = firstPairwise + kSelectorSize * ReadU8(body, kRsnPairwiseCount);
  const size_t firstKeyMgmt = keyMgmtCount + 2;
  if (IsRsnSuite(body, firstKeyMgmt, kSuitePsk)) {
    summary.KeyMgmt = kKeyMgmtPsk;
  } else if (IsRsnSuite(body, firstKeyMgmt, kSuite8021X)) {
    summary.KeyMgmt = kKeyMgmt8021X;
  } else {
    // A WPA3 network may list SAE first, and a WPA3-only one lists nothing
    // else: a PSK further down still lets a WPA2 station in, and SAE alone
    // is named for what it is rather than falling back to the privacy bit.
    bool psk = false, dot1x = false, sae = false, owe = false;
    const uint8_t count = ReadU8(body, keyMgmtCount);
    for (size_t i = 0, at = firstKeyMgmt; i < count && Fits(body, at, kSelectorSize);
         ++i, at += kSelectorSize) {
      psk |= IsRsnSuite(body, at, kSuitePsk);
      dot1x |= IsRsnSuite(body, at, kSuite8021X);
      sae |= IsRsnSuite(body, at, kSuiteSae) || IsRsnSuite(body, at, kSuiteFtSae);
      owe |= IsRsnSuite(body, at, kSuiteOwe);
    }
    if (psk) {
      summary.KeyMgmt = kKeyMgmtPsk;
    } else if (dot1x) {
      summary.KeyMgmt = kKeyMgmt8021X;
    } else if (sae) {
      summary.KeyMgmt = kKeyMgmtSae;
    } else if (owe) {
      summary.KeyMgmt = kKeyMgmtOwe;
    }
  }
  summary.PairwiseCipher = CipherFromType(ReadU8(body, firstPairwise + kSelectorType));
  if (summary.KeyMgmt != 0 && summary.PairwiseCipher != 0) summary.WpaVersion = kWpaVersionWpa2;
  return summary;
}

}  // namespace

SecuritySummary SummarizeSecurity(ByteSpan elements, uint32_t infrastructureMode) {
  ElementIterator it(elements);
  while (const auto element = it.Next()) {
    // Recognised by id and length alone; the OUI is not examined.
    if (element->id == ndis::kElementVendor && element->body.size() >= kWpaMinLength) {
      return SummarizeWpa(element->body, infrastructureMode);
    }
    if (element->id == ndis::kElementRsn && element->body.size() >= kRsnMinLength) {
      return SummarizeRsn(element->body, infrastructureMode);
    }
  }
  return {};
}
