#include "platform/core_dumps.h"

#include <sys/prctl.h>

// Process-wide, so only programs call it, never the adapter library that
// other programs load.
void KeepOutOfCoreDumps() { prctl(PR_SET_DUMPABLE, 0, 0, 0, 0); }
