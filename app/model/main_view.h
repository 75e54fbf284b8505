// What the main window's rules ask of the window itself: its adapter list,
// bars, radio button, privacy icon, visibility, tray menu and the pages it
// drives. The widget implements it; tests of the rules record it.
#pragma once

#include <string>

struct Profile;

class MainView {
 public:
  virtual ~MainView() = default;

  // Adapter list (control 1002).
  virtual void ClearAdapterEntries() = 0;
  virtual void AddAdapterEntry(const std::string& text) = 0;
  virtual int AdapterEntryCount() const = 0;
  virtual void SelectAdapterEntry(int index) = 0;  // -1 selects none
  virtual bool AdapterListEnabled() const = 0;
  virtual void SetAdapterListEnabled(bool enabled) = 0;

  virtual void SetBars(int signal, int link) = 0;        // 1005, 1006
  virtual void ShowRadioState(bool on) = 0;              // 1020: text and icon
  virtual void SetPrivacyIconVisible(bool visible) = 0;  // 1032

  // The window. Hiding enables it first when it is disabled.
  virtual bool WindowExists() const = 0;
  virtual bool IsWindowVisible() const = 0;
  virtual void HideWindow() = 0;
  virtual void ShowWindowInFront() = 0;     // show, bring to the foreground
  virtual void RestoreWindowInFront() = 0;  // show, restore when minimised, foreground
  virtual void ShowAboutPage() = 0;
  // The tray's popup menu at the cursor, "Auto Run" checked or not.
  virtual void PopupTrayMenu(bool autoRunChecked) = 0;
  // Ends the event loop; the program then exits.
  virtual void Quit() = 0;

  // The pages.
  virtual bool StatusPageExists() const = 0;
  virtual void RefreshStatusPage() = 0;
  virtual void RefreshAboutAdapterFields() = 0;
  virtual void SampleAboutMeters() = 0;
  virtual void SiteSurveyAdapterChanged() = 0;
  virtual void UpdateProfileRow(const Profile& profile) = 0;
};
