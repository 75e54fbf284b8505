/*
 * Creates the main window logic over the fixture's scripted library, clock, timers, recording view
 * and shell. The environment records each process kill and hidden start instead of doing it,
 * answering kills with false and starts with companionStarts_, and then the logic is initialized.
 */
#include "tests/main_window/main_window_fixture.h"

void MainWindowTest::Start() {
  MainDlgEnvironment environment;
  environment.applicationName = "wlanutility";
  environment.programPath = "/opt/wlan/wlanutility";
  environment.programFolder = "/opt/wlan";
  environment.killProcess = [this](std::string_view name) {
    killed_.emplace_back(name);
    return false;
  };
  environment.startHidden = [this](const std::string& path) {
    started_.push_back(path);
    return companionStarts_;
  };
  environment.systemDirectory = [] { return std::string("/opt/system"); };
  logic_ = std::make_unique<MainDlgLogic>(library_, clock_, timers_, view_, shell_,
                                          std::move(environment));
  logic_->Initialize();
}
