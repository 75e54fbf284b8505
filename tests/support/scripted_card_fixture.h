// A card that the scripted library answers, in simulated time: adapters
// plugged in, the connection state the card reports, and counts of what the
// library was asked.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/manual_timers.h"
#include "tests/support/test_support.h"

class ScriptedCardTest : public ::testing::Test {
 protected:
  static constexpr const char* kDriverKey = "SYSTEM\\Class\\{4D36E972}\\0007";

  // One adapter of `kind`, or more through library_.nics.
  void PlugIn(uint32_t kind = 6, const std::string& name = "wlan0",
              const std::string& driverKey = kDriverKey);
  // The card's answers for a connected status round.
  void AnswerConnected(int signal, uint32_t mode = 1, const std::string& ssid = "Office");
  void AnswerDisconnected();
  void Tick(int seconds = 1) { timers_.Advance(1000u * static_cast<uint32_t>(seconds)); }
  int Count(const std::string& call) const;
  int RadioReads() const;

  TempBaseFolder home_;
  ScriptedNicLibrary library_;
  FakeClock clock_{1000000};
  ManualTimerService timers_{clock_};
};
