// Compiled into each binary we ship (see wlan_embed_version in CMakeLists.txt)
// so the About page can show its version. Kept even though nothing refers to
// it, by the compiler and by a linker that drops unreferenced sections: the
// reader finds it by its section's name.
#include "platform/file_version.h"

namespace {

[[gnu::used, gnu::retain,
  gnu::section(".wlan_version")]] constexpr VersionRecordBytes kEmbeddedVersionRecord =
    MakeVersionRecord(WLAN_VERSION_MAJOR, WLAN_VERSION_MINOR, WLAN_VERSION_PATCH,
                      WLAN_VERSION_BUILD, __DATE__);

static_assert(kVersionRecordSection == ".wlan_version", "the section named above");

}  // namespace
