#include "pages/model/signal_history.h"

#include <algorithm>
#include <numeric>

void SignalHistory::Observe(uint32_t mediaState, int signal, int linkQuality) {
  if (mediaState != 0) {
    Reset();
    return;
  }
  Add(signal, linkQuality);
}

void SignalHistory::Add(int signal, int linkQuality) {
  signal_[writeIndex_] = signal;
  link_[writeIndex_] = linkQuality;
  writeIndex_ = (writeIndex_ + 1) % kSlots;
  count_ = std::min(count_ + 1, kSlots);
}

void SignalHistory::Reset() {
  signal_.fill(0);
  link_.fill(0);
  writeIndex_ = 0;
  count_ = 0;
}

// Empty slots hold 0, so summing all six and dividing by the count gives the
// mean of the samples taken so far.
int SignalHistory::Mean(const std::array<int, kSlots>& ring) const {
  if (count_ == 0) return 0;
  return std::accumulate(ring.begin(), ring.end(), 0) / count_;
}
