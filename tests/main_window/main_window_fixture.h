// The main window's rules over the scripted library, with a view and a shell
// that record what they were told, and timers in simulated time.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/model/main_dlg_logic.h"
#include "tests/support/manual_timers.h"
#include "tests/support/recording_shell.h"
#include "tests/support/recording_view.h"
#include "tests/support/test_support.h"

class MainWindowTest : public ::testing::Test {
 protected:
  static constexpr const char* kDriverKey = "SYSTEM\\Class\\{4D36E972}\\0007";

  // One adapter of `kind`, or more through library_.nics.
  void PlugIn(uint32_t kind = 6, const std::string& name = "wlan0",
              const std::string& driverKey = kDriverKey);
  void Start();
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
  RecordingView view_;
  RecordingShell shell_;
  std::vector<std::string> killed_;
  std::vector<std::string> started_;
  std::unique_ptr<MainDlgLogic> logic_;
};
