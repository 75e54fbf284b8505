// A page's waits on the timer service: a continuation still pending when its
// owner goes away is dropped instead of running on a destroyed page.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/timer_service.h"

class ScopedWaits {
 public:
  explicit ScopedWaits(TimerService& timers) : timers_(timers) {}
  ScopedWaits(const ScopedWaits&) = delete;
  ScopedWaits& operator=(const ScopedWaits&) = delete;

  void After(uint32_t milliseconds, std::function<void()> next) {
    timers_.After(milliseconds, [alive = std::weak_ptr<char>(alive_), next = std::move(next)] {
      if (alive.lock()) next();
    });
  }

 private:
  TimerService& timers_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};
