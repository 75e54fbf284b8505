// The library's time source. The card reads time through it, so tests and
// demos can switch from real ticks to simulated ones without recreating the
// card.
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace raduru {

class LibraryClock final : public Clock {
 public:
  uint32_t TickCount() const override {
    return simulated_ ? simulated_clock_.TickCount() : system_clock_.TickCount();
  }
  void Sleep(uint32_t milliseconds) override {
    if (simulated_)
      simulated_clock_.Sleep(milliseconds);
    else
      system_clock_.Sleep(milliseconds);
  }

  bool simulated() const { return simulated_; }

  // Simulated time starts where real time stands, so switching does not move
  // the card's clock backwards.
  void UseSimulatedTime(bool on) {
    if (on && !simulated_) simulated_clock_.Set(system_clock_.TickCount());
    simulated_ = on;
  }

  // Both only act on simulated time; real time cannot be moved.
  bool Advance(uint32_t milliseconds) {
    if (!simulated_) return false;
    simulated_clock_.Advance(milliseconds);
    return true;
  }
  bool Set(uint32_t tick) {
    if (!simulated_) return false;
    simulated_clock_.Set(tick);
    return true;
  }

 private:
  bool simulated_ = false;
  SystemClock system_clock_;
  FakeClock simulated_clock_;
};

}  // namespace raduru
