/*
 * A ring of at most kCapacity requests: Add hands out the slot at next_, growing the vector only
 * until it first wraps, and At counts back count_ slots from next_, so index 0 is always the
 * oldest request kept.
 */
#include "raduru/library_requests.h"

#include <algorithm>

namespace raduru {

RecordedRequest& RequestLog::Add() {
  if (next_ == entries_.size()) entries_.emplace_back();
  RecordedRequest& slot = entries_[next_];
  next_ = (next_ + 1) % kCapacity;
  count_ = std::min(count_ + 1, kCapacity);
  return slot;
}

const RecordedRequest* RequestLog::At(size_t index) const {
  if (index >= count_) return nullptr;
  return &entries_[(next_ + kCapacity - count_ + index) % kCapacity];
}

void RequestLog::Clear() {
  // Slots stay allocated so that recording after a clear does not allocate.
  next_ = 0;
  count_ = 0;
}

void RequestLog::Keep(std::vector<uint8_t>& target, ByteSpan bytes) {
  const size_t n = std::min(bytes.size(), kMaxRecordedBytes);
  target.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace raduru
