// The main window's rules over the scripted library, with a view and a shell
// that record what they were told, and timers in simulated time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/model/main_dlg_logic.h"
#include "tests/support/recording_shell.h"
#include "tests/support/recording_view.h"
#include "tests/support/scripted_card_fixture.h"

class MainWindowTest : public ScriptedCardTest {
 protected:
  void Start();

  RecordingView view_;
  RecordingShell shell_;
  std::vector<std::string> killed_;
  std::vector<std::string> started_;
  bool companionStarts_ = true;  // what starting the companion answers
  std::unique_ptr<MainDlgLogic> logic_;
};
