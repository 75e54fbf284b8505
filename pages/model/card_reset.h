// "Reset Card": on the releases whose driver can be reloaded, the card is
// reloaded and given two seconds; then the profile applied last goes back
// onto it (the default profile when none can be read). The wait is a
// continuation, so the window stays responsive; presses during it are
// ignored.
#pragma once

#include <cstdint>

#include "nic/card_session.h"
#include "platform/timer_service.h"

inline constexpr uint32_t kCardResetWait = 2000;

class CardReset {
 public:
  CardReset(CardSession& card, TimerService& timers) : card_(card), timers_(timers) {}
  void ResetCard();
  bool pending() const { return pending_; }

 private:
  void ApplyLastProfile();

  CardSession& card_;
  TimerService& timers_;
  bool pending_ = false;
};
