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
#include "tests/support/test_support.h"

class RecordingView : public MainView {
 public:
  std::vector<std::string> entries;
  int selectedEntry = -1;
  bool listEnabled = true;
  int signalBar = -1;
  int linkBar = -1;
  std::vector<bool> radioShown;
  bool privacyVisible = true;
  bool visible = true;
  int quits = 0;
  int aboutShown = 0;
  std::vector<bool> menus;  // auto-run check per popup
  std::vector<std::string> events;

  void ClearAdapterEntries() override { entries.clear(); }
  void AddAdapterEntry(const std::string& text) override { entries.push_back(text); }
  int AdapterEntryCount() const override { return static_cast<int>(entries.size()); }
  void SelectAdapterEntry(int index) override { selectedEntry = index; }
  bool AdapterListEnabled() const override { return listEnabled; }
  void SetAdapterListEnabled(bool enabled) override { listEnabled = enabled; }
  void SetBars(int signal, int link) override { signalBar = signal, linkBar = link; }
  void ShowRadioState(bool on) override { radioShown.push_back(on); }
  void SetPrivacyIconVisible(bool shown) override { privacyVisible = shown; }
  bool WindowExists() const override { return true; }
  bool IsWindowVisible() const override { return visible; }
  void HideWindow() override { visible = false; }
  void ShowWindowInFront() override { visible = true, events.push_back("front"); }
  void RestoreWindowInFront() override { events.push_back("restore"); }
  void ShowAboutPage() override { ++aboutShown; }
  void PopupTrayMenu(bool autoRunChecked) override { menus.push_back(autoRunChecked); }
  void Quit() override { ++quits; }
  bool StatusPageExists() const override { return true; }
  void RefreshStatusPage() override { events.push_back("status"); }
  void RefreshAboutAdapterFields() override { events.push_back("about"); }
  void SampleAboutMeters() override { events.push_back("meters"); }
  void SiteSurveyAdapterChanged() override { events.push_back("survey"); }
  void UpdateProfileRow(const Profile& profile) override {
    events.push_back("row " + profile.ProfileName);
  }
};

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
