// The application: one copy per session (a second start wakes the first and
// ends), the program's folder as the working folder, the adapter library
// loaded from it, and the main window with the tray icon, the hot-plug and
// sleep notifications wired to it.
#pragma once

class CUtilityApp {
 public:
  // The process's exit code.
  static int Run(int argc, char** argv);
};
