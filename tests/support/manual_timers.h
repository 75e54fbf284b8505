// Timers and continuations in simulated time: nothing runs until the test
// advances, and then everything due runs in time order with the fake clock
// set to its due time, as the event loop would have run it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/clock.h"
#include "platform/timer_service.h"

class ManualTimerService final : public TimerService {
 public:
  explicit ManualTimerService(FakeClock& clock) : clock_(clock) {}

  void SetTimer(TimerId id, uint32_t periodMs, std::function<void()> tick) override;
  void KillTimer(TimerId id) override;
  bool IsTimerRunning(TimerId id) const override { return timers_.count(id) != 0; }
  void After(uint32_t delayMs, std::function<void()> continuation) override;

  // Moves time forward by `milliseconds`, running what falls due on the way.
  // `onStep`, when set, runs before each timer or continuation with the new
  // time (tests use it to keep other clocks in step).
  void Advance(uint32_t milliseconds);
  std::function<void(uint32_t now)> onStep;

 private:
  struct Timer {
    uint32_t period;
    uint64_t due;
    std::function<void()> tick;
  };
  struct Continuation {
    uint64_t due;
    uint64_t order;
    std::function<void()> run;
  };

  FakeClock& clock_;
  uint64_t now_ = 0;  // unwrapped milliseconds since the service started
  uint64_t sequence_ = 0;
  std::map<uint32_t, Timer> timers_;
  std::vector<Continuation> continuations_;
};
