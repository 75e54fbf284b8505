// What the window gives each page: the card session, the window's timers,
// the program's paths, and the way to bring another page forward. Pages know
// nothing else of the window.
#pragma once

#include <functional>

#include "nic/card_session.h"
#include "platform/program_paths.h"
#include "platform/timer_service.h"

struct PageServices {
  CardSession& card;
  TimerService& timers;
  ProgramPaths program;
  // Brings the Profile page forward (the Site Survey goes there after it
  // made a profile).
  std::function<void()> showProfilePage;
};
