// Window timers and continuations on the Qt event loop.
#pragma once

#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

#include "platform/timer_service.h"

class QtTimerService final : public QObject, public TimerService {
  Q_OBJECT

 public:
  explicit QtTimerService(QObject* parent = nullptr) : QObject(parent) {}

  void SetTimer(TimerId id, uint32_t periodMs, std::function<void()> tick) override;
  void KillTimer(TimerId id) override;
  // An id counts as running while its entry is held: KillTimer erases the entry at once, even
  // though the QTimer itself is deleted later.
  bool IsTimerRunning(TimerId id) const override { return timers_.count(id) != 0; }
  void After(uint32_t delayMs, std::function<void()> continuation) override;

 private:
  // One QTimer per id, since SetTimer kills any timer already under that id first.
  std::map<uint32_t, std::unique_ptr<QTimer>> timers_;
};
