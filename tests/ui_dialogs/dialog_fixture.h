// The editor and its dialogs over a card session (without the window) on the
// real adapter library linked into the test, in simulated time, with message
// boxes and nested dialogs answered through the seam.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <string>

#include "nic/manager_session.h"
#include "resources/control_ids.h"
#include "tests/support/exported_library.h"
#include "tests/support/manual_timers.h"
#include "tests/support/test_support.h"
#include "tests/support_ui/scripted_modal.h"

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the built-in world with `json` (before Start).
  void UseScenario(const std::string& json);
  // The card session starts and selects the first adapter, as the window does.
  void Start();
  void Tick(int seconds = 1);
  // Stores `profile` and connects with it, so that it is the one applied last.
  void Apply(Profile profile);
  // A profile with the library's defaults.
  Profile DefaultProfile(const std::string& name, const std::string& ssid);

  TempBaseFolder home_;
  ExportedNicLibrary library_;
  FakeClock clock_{5000000};
  ManualTimerService timers_{clock_};
  ManagerSession card_{library_, clock_};
  ScriptedModal modal_;
};

template <typename T>
T* Find(QWidget& dialog, const char* id) {
  T* control = dialog.findChild<T*>(QString::fromLatin1(id));
  EXPECT_NE(control, nullptr) << id;
  return control;
}

// Clicks the button `id` and answers the dialog's result, as a handler of the
// scripted seam returns it.
int Press(QDialog& dialog, const char* id);
// Picks `item` in a list as the user would.
void Choose(QComboBox* combo, int item);
// Shows `dialog` active, so that its fields can take the focus.
void ShowActive(QDialog& dialog);
