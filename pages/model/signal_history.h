// The running means behind the signal and link bars: the integer mean of the
// last one to six samples. A disconnected sample clears the history, so the
// next connection starts its mean afresh.
#pragma once

#include <array>
#include <cstdint>

class SignalHistory {
 public:
  static constexpr int kSlots = 6;

  // One status tick: a non-zero media state (disconnected) clears the
  // history; otherwise the signal and link samples enter the rings.
  void Observe(uint32_t mediaState, int signal, int linkQuality);
  void Add(int signal, int linkQuality);
  void Reset();

  int SampleCount() const { return count_; }
  // 0 while no sample has been taken.
  int SignalMean() const { return Mean(signal_); }
  int LinkMean() const { return Mean(link_); }

 private:
  int Mean(const std::array<int, kSlots>& ring) const;

  int count_ = 0;
  int writeIndex_ = 0;
  std::array<int, kSlots> signal_{};
  std::array<int, kSlots> link_{};
};
