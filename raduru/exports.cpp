// The WLAN_ exports: each takes the library's lock and forwards to the one
// library object.
#include "nic/wlan_api.h"
#include "raduru/library_instance.h"

using raduru::LockedLibrary;

extern "C" {

#define FORWARD_EXPORT(result, name, parameters, arguments) \
  WLAN_EXPORT result WLAN_##name parameters { return LockedLibrary()->name arguments; }
WLAN_API_FUNCTIONS(FORWARD_EXPORT)
#undef FORWARD_EXPORT

}  // extern "C"
