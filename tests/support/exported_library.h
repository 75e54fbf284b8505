// The adapter library as the program's own code sees it, bound to the WLAN_
// functions this executable links: the program's adapter objects and NIC
// manager run over the real library without loading it by path.
#pragma once

#include "nic/nic_library.h"

class ExportedNicLibrary final : public NicLibrary {
 public:
#define CALL_EXPORT(result, name, parameters, arguments) \
  result name parameters override { return WLAN_##name arguments; }
  WLAN_PROGRAM_FUNCTIONS(CALL_EXPORT)
#undef CALL_EXPORT
#define CALL_CONTROL(result, name, parameters, arguments, answer) \
  result name parameters override { return RaduruControl_##name arguments; }
  RADURU_PROGRAM_CONTROLS(CALL_CONTROL)
#undef CALL_CONTROL
};
