#include "app/qt_timer_service.h"

void QtTimerService::SetTimer(TimerId id, uint32_t periodMs, std::function<void()> tick) {
  KillTimer(id);
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(static_cast<int>(periodMs));
  // Coarse timers let the system batch wake-ups; a second's tick needs no more.
  timer->setTimerType(periodMs >= 1000 ? Qt::CoarseTimer : Qt::PreciseTimer);
  connect(timer.get(), &QTimer::timeout, this, std::move(tick));
  timer->start();
  timers_[id] = std::move(timer);
}

void QtTimerService::KillTimer(TimerId id) {
  const auto found = timers_.find(id);
  if (found == timers_.end()) return;
  // A tick may kill or replace its own timer: stop it now, delete it once the
  // event loop is back.
  QTimer* timer = found->second.release();
  timer->stop();
  timer->deleteLater();
  timers_.erase(found);
}

void QtTimerService::After(uint32_t delayMs, std::function<void()> continuation) {
  QTimer::singleShot(static_cast<int>(delayMs), this, std::move(continuation));
}
