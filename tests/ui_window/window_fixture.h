// The real window over the real adapter library (linked into the test), with
// the library's time and the window's timers both in simulated time.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <memory>
#include <string>
#include <vector>

#include "app/main_dlg.h"
#include "resources/control_ids.h"
#include "tests/support/exported_library.h"
#include "tests/support/manual_timers.h"
#include "tests/support/recording_shell.h"
#include "tests/support/test_support.h"

// One adapter that is not plugged in.
inline constexpr const char* kNoAdapterPlugged = R"({
  "adapters": [{"kind": 6, "adapterName": "{0F0E0D0C-0000-4000-8000-000000000001}",
                "mac": "02:00:00:00:00:01", "driverKey": "SYSTEM\\Class\\0001",
                "present": false}],
  "networks": []
})";

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the built-in world with `json` (before Open).
  void UseScenario(const std::string& json);
  void Open();
  void Tick(int seconds = 1);
  // Connects to an open network of the built-in scenario and waits for the link.
  void ConnectTo(const std::string& ssid);
  // The selected adapter's active list in the settings store.
  void StoreActiveList(const std::vector<std::string>& names);
  std::vector<std::string> StoredActiveList() const;

  template <typename T>
  T* Find(const char* id) const {
    return window_->findChild<T*>(QString::fromLatin1(id));
  }
  std::string Text(const char* id) const { return Find<QLabel>(id)->text().toStdString(); }

  // The window keeps its settings under the program's name (set before Open).
  std::string programPath_ = WLAN_BUILD_DIR "/wlan-cli";
  TempBaseFolder home_;
  ExportedNicLibrary library_;
  FakeClock clock_{5000000};
  ManualTimerService timers_{clock_};
  RecordingShell shell_;
  // The window's wall clock: 2026-12-13T10:00:00Z, moved by hand.
  int64_t unixTime_ = 1797156000;
  int quits_ = 0;
  // The user was told before that profile keys stay in the file (no keyring
  // runs in these tests), so the notice does not interrupt a test.
  bool toldOfKeyFile_ = true;
  std::unique_ptr<CMainDlg> window_;
};
