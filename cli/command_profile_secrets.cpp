// wlan-cli profiles secrets --to-keyring|--to-file: where the stored profiles'
// keys, pre-shared keys and passwords are kept. The library's profile store
// decides and moves them; this asks it through its control export.
#include <dlfcn.h>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/session.h"
#include "nic/nic_library.h"
#include "raduru/raduru_control.h"

namespace {

constexpr const char* kUsage = "wlan-cli profiles secrets [--to-keyring|--to-file]";

// The library the session loaded, for its control exports (null when it is
// not loaded); closed again with CloseLibrary.
void* LoadedLibrary() {
  const std::string path = ProgramFolder() + "/" + kNicLibraryFileName;
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
}

void CloseLibrary(void* handle) {
  if (handle != nullptr) dlclose(handle);
}

template <typename Function>
Function* ControlExport(void* handle, const char* name) {
  return handle != nullptr ? reinterpret_cast<Function*>(dlsym(handle, name)) : nullptr;
}

const char* PlaceName(int place) { return place == RADURU_SECRETS_IN_KEYRING ? "keyring" : "file"; }

const char* PlaceWords(int place) {
  return place == RADURU_SECRETS_IN_KEYRING ? "the desktop keyring"
                                            : "the registry file (readable by you only)";
}

}  // namespace

int RunProfileSecrets(CommandContext& context) {
  const bool toKeyring = context.args.Flag("--to-keyring");
  const bool toFile = context.args.Flag("--to-file");
  if (context.args.Positionals().size() != 2 || (toKeyring && toFile)) {
    context.out.Message(kUsage);
    return kExitUsage;
  }
  if (auto misplaced = context.args.RejectOptionsOutside({"--to-keyring", "--to-file"})) {
    context.out.Message(*misplaced);
    return kExitUsage;
  }
  void* handle = LoadedLibrary();
  auto* place = ControlExport<decltype(RaduruControl_ProfileSecretPlace)>(
      handle, "RaduruControl_ProfileSecretPlace");
  auto* move = ControlExport<decltype(RaduruControl_MoveProfileSecrets)>(
      handle, "RaduruControl_MoveProfileSecrets");
  int code = kExitOk;
  if (place == nullptr || move == nullptr) {
    context.out.Message("The adapter library keeps profile secrets only in its own store.");
    code = kExitFailed;
  } else if (!toKeyring && !toFile) {
    const int now = place();
    if (context.out.json())
      context.out.Document({{"secrets", PlaceName(now)}});
    else
      context.out.Line(std::string("New profile secrets are kept in ") + PlaceWords(now) + ".");
  } else {
    const int target = toKeyring ? RADURU_SECRETS_IN_KEYRING : RADURU_SECRETS_IN_FILE;
    char reason[512] = {};
    const int moved = move(toKeyring ? 1 : 0, reason, sizeof reason);
    if (moved < 0) {
      context.out.Message(std::string("Profile secrets not moved: ") + reason + ".");
      code = kExitFailed;
    } else if (context.out.json()) {
      context.out.Document({{"secrets", PlaceName(target)}, {"moved", moved}});
    } else {
      context.out.Line("Moved the secrets of " + std::to_string(moved) + " profiles to " +
                       PlaceWords(target) + ".");
    }
  }
  CloseLibrary(handle);
  return code;
}

bool StoredProfileNeedsKey(const std::string& name) {
  void* handle = LoadedLibrary();
  auto* needsKey = ControlExport<decltype(RaduruControl_ProfileNeedsKey)>(
      handle, "RaduruControl_ProfileNeedsKey");
  const bool needs = needsKey != nullptr && needsKey(name.c_str()) != 0;
  CloseLibrary(handle);
  return needs;
}
