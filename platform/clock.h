// Millisecond tick source. Ticks are 32-bit and wrap, as the system's tick
// counter does; ages are unsigned differences, so wrapping is harmless.
#pragma once

#include <cstdint>

class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t TickCount() const = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;
};

// Ticks from the monotonic clock, truncated to 32 bits.
class SystemClock final : public Clock {
 public:
  uint32_t TickCount() const override;
  void Sleep(uint32_t milliseconds) override;
};

// A clock that moves only when told to; Sleep advances it without waiting.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(uint32_t start = 0) : now_(start) {}
  uint32_t TickCount() const override { return now_; }
  void Sleep(uint32_t milliseconds) override { now_ += milliseconds; }
  void Advance(uint32_t milliseconds) { now_ += milliseconds; }
  void Set(uint32_t tick) { now_ = tick; }

 private:
  uint32_t now_;
};

// Unsigned tick difference: correct across one wrap of the counter.
inline uint32_t TicksSince(uint32_t now, uint32_t then) { return now - then; }
