#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "app/utility_app.h"
#include "platform/core_dumps.h"

namespace {

// Qt aborts when it finds no display to open a window on; a user starting
// the program from a bare console gets a sentence instead.
bool DisplayNamed(int argc, char** argv) {
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return true;
  }
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
      return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The window holds profiles' keys and the keyring's copy of them.
  KeepOutOfCoreDumps();
  if (!DisplayNamed(argc, argv)) {
    std::fputs(
        "wlanutility: no display to open the window on (neither WAYLAND_DISPLAY nor DISPLAY "
        "is set); wlan-cli reaches the card from a terminal.\n",
        stderr);
    return 2;
  }
  return CUtilityApp::Run(argc, argv);
}
