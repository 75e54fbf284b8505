// What the window gives each page: the card session, the window's timers,
// the program's paths, and the way to bring another page forward. Pages know
// nothing else of the window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "nic/card_session.h"
#include "platform/program_paths.h"
#include "platform/timer_service.h"

struct PageServices {
  // A message for the user outside the window: a title and a sentence.
  using Notify = std::function<void(const std::string& title, const std::string& text)>;

  CardSession& card;
  TimerService& timers;
  ProgramPaths program;
  // Brings the Profile page forward (the Site Survey goes there after it
  // made a profile).
  std::function<void()> showProfilePage;
  // Through the tray icon.
  Notify notify;
  // Seconds since the Unix epoch.
  std::function<int64_t()> unixTime;
};
