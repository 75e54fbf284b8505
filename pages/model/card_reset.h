// "Reset Card": on the releases whose driver can be reloaded, the card is
// reloaded and given two seconds; then the profile applied last goes back
// onto it (the default profile when none can be read). The wait is a
// continuation, so the window stays responsive; presses during it are
// ignored.
#pragma once

#include <cstdint>

#include "app/model/main_dlg_logic.h"

inline constexpr uint32_t kCardResetWait = 2000;

class CardReset {
 public:
  explicit CardReset(MainDlgLogic& main) : main_(main) {}
  void Run();
  bool pending() const { return pending_; }

 private:
  void ApplyLastProfile();

  MainDlgLogic& main_;
  bool pending_ = false;
};
