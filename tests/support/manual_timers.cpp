/*
 * Keeps periodic timers in a map by id and one-shot continuations in a list, and runs them only
 * inside Advance. Items run one at a time in due order, and the shared FakeClock is moved to each
 * item's due time before it runs.
 */
#include "tests/support/manual_timers.h"

#include <algorithm>

void ManualTimerService::SetTimer(TimerId id, uint32_t periodMs, std::function<void()> tick) {
  // Setting an existing id replaces that timer. Its first tick falls one period after the current
  // time.
  timers_[id] = Timer{periodMs, now_ + periodMs, std::move(tick)};
}

void ManualTimerService::KillTimer(TimerId id) { timers_.erase(id); }

void ManualTimerService::After(uint32_t delayMs, std::function<void()> continuation) {
  // The sequence number orders continuations that fall due at the same time.
  continuations_.push_back(Continuation{now_ + delayMs, ++sequence_, std::move(continuation)});
}

void ManualTimerService::Advance(uint32_t milliseconds) {
  const uint64_t end = now_ + milliseconds;
  for (;;) {
    // The earliest due item: continuations in the order they were scheduled,
    // before timers due at the same moment, timers by id.
    auto continuation = std::min_element(
        continuations_.begin(), continuations_.end(), [](const auto& a, const auto& b) {
          return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
    // When due times are equal, min_element keeps the first match, which in the map is the lowest
    // id.
    auto timer = std::min_element(timers_.begin(), timers_.end(), [](const auto& a, const auto& b) {
      return a.second.due < b.second.due;
    });
    const bool runContinuation = continuation != continuations_.end() &&
                                 (timer == timers_.end() || continuation->due <= timer->second.due);
    const uint64_t due = runContinuation          ? continuation->due
                         : timer != timers_.end() ? timer->second.due
                                                  : end + 1;
    if (due > end) break;
    // For example, at now_ 0 with a 1000 ms timer, Advance(2500) ticks at 1000 and 2000, then the
    // final step moves the clock the remaining 500 ms.
    clock_.Advance(static_cast<uint32_t>(due - now_));
    now_ = due;
    if (onStep) onStep(clock_.TickCount());
    if (runContinuation) {
      // The continuation is moved out and erased before it runs, because it may call After and
      // change the list.
      auto run = std::move(continuation->run);
      continuations_.erase(continuation);
      run();
    } else {
      // The timer is rescheduled before its tick runs, so a SetTimer call inside the tick
      // overrides this due time.
      timer->second.due = now_ + timer->second.period;
      auto tick = timer->second.tick;  // the tick may kill or reset its own timer
      tick();
    }
  }
  clock_.Advance(static_cast<uint32_t>(end - now_));
  now_ = end;
  if (onStep) onStep(clock_.TickCount());
}
