// A main window that records what its rules told it, for tests of those
// rules and of the dialogs that run over them without the window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/model/main_view.h"
#include "profiles/profile.h"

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
  // The Profile page behind the window, when a test has one.
  std::function<void(const Profile&)> profileRowUpdated;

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
  // As the window does: a hidden window is shown too.
  void RestoreWindowInFront() override { visible = true, events.push_back("restore"); }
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
    if (profileRowUpdated) profileRowUpdated(profile);
  }
};
