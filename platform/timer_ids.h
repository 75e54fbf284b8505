// Every window timer's id. They share one id space, and starting a timer
// replaces a running one of the same id, so they are all listed here, once.
#pragma once

#include <cstdint>

enum TimerId : uint32_t {
  kTimerStatus = 17,              // the main window's status tick
  kTimerScan = 19,                // the Site Survey's wait for the card's scan
  kTimerPresence = 22,            // the main window's adapter presence tick
  kTimerAutoConnect = 33,         // the Profile page's automatic connection tick
  kTimerEditorAdapterWatch = 39,  // the profile editor watching its adapter
  kTimerKeyringOffer = 40,        // the window's look at where profile keys are kept
  kTimerHold = 81,                // the hold after a WPA-PSK connection dropped
  kTimerRotation = 128,           // the rotation through the active list
};
