// Worlds for tests and benchmarks over the real adapter library: a scenario
// given as text, and the window's environment with nothing killed or started.
#pragma once

#include <fstream>
#include <string>

#include "app/model/main_dlg_logic.h"
#include "raduru/raduru_control.h"

// Writes `json` to `folder`/scenario.json and has the library load it in
// place of the built-in world. Empty when it did, else the library's error.
inline std::string LoadScenarioText(const std::string& folder, const std::string& json) {
  const std::string path = folder + "/scenario.json";
  std::ofstream(path) << json;
  char error[512] = "";
  if (RaduruControl_LoadScenario(path.c_str(), error, sizeof error) == 1) return {};
  return error[0] != '\0' ? std::string(error) : "the scenario did not load";
}

// The environment of a window running as `programPath`; a test must never
// end or start other processes of the machine.
inline MainDlgEnvironment QuietWindowEnvironment(const std::string& programPath) {
  MainDlgEnvironment environment = MainDlgEnvironment::ForProgram(programPath);
  environment.killProcess = [](std::string_view) { return false; };
  environment.startHidden = [](const std::string&) { return false; };
  return environment;
}
