// Window timers and delayed continuations. The windows never sleep: where the
// program must wait, it schedules the rest of the work instead, so the window
// stays responsive. The real service runs on the event loop; tests drive a
// manual one together with a fake clock.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/timer_ids.h"

class TimerService {
 public:
  virtual ~TimerService() = default;
  // Starts the repeating timer `id`, replacing one of the same id.
  virtual void SetTimer(TimerId id, uint32_t periodMs, std::function<void()> tick) = 0;
  virtual void KillTimer(TimerId id) = 0;
  virtual bool IsTimerRunning(TimerId id) const = 0;
  // Runs `continuation` once, `delayMs` from now.
  virtual void After(uint32_t delayMs, std::function<void()> continuation) = 0;
};
