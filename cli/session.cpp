#include "cli/session.h"

#include <dlfcn.h>

#include <filesystem>

#include "nic/adapter_selection.h"
#include "raduru/raduru_control.h"

namespace {

// The virtual card's world is chosen through the library's control export,
// which also says what is wrong with a scenario that does not load. A
// library without the export drives real cards and takes no scenario.
bool LoadScenario(const std::string& libraryPath, const std::string& scenario, std::string* error) {
  void* handle = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (handle == nullptr) {
    *error = "The adapter library is not loaded.";
    return false;
  }
  auto* load = reinterpret_cast<decltype(RaduruControl_LoadScenario)*>(
      dlsym(handle, "RaduruControl_LoadScenario"));
  bool loaded = false;
  if (load == nullptr) {
    *error = "The adapter library takes no scenario.";
  } else {
    char reason[1024] = {};
    loaded = load(scenario.c_str(), reason, sizeof reason) != 0;
    if (!loaded) *error = std::string("Scenario not loaded: ") + reason;
  }
  dlclose(handle);
  return loaded;
}

}  // namespace

std::string ProgramFolder() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return ".";
  return exe.parent_path().string();
}

Session::Session(std::unique_ptr<NicLibrary> library)
    : library_(std::move(library)), card_(*library_, clock_) {}

std::unique_ptr<Session> Session::Open(const std::string& scenario, std::string* error) {
  const std::string path = ProgramFolder() + "/" + kNicLibraryFileName;
  std::string reason;
  std::unique_ptr<NicLibrary> library = LoadNicLibrary(path, &reason);
  if (!library) {
    *error = "Cannot load the adapter library " + path + ": " + reason;
    return nullptr;
  }
  if (!scenario.empty() && !LoadScenario(path, scenario, error)) return nullptr;
  std::unique_ptr<Session> session(new Session(std::move(library)));
  // One command and done: it may wait for the keyring, and its saves are in
  // the keyring when it ends.
  session->library_->KeyringWaits(1);
  session->card_.Open();
  return session;
}

bool Session::SelectAdapter(int index, std::string* error) {
  adapterCount_ = card_.CountAdapters();
  if (adapterCount_ <= 0) {
    *error = "No adapter found.";
    return false;
  }
  if (index >= adapterCount_) {
    *error = "No adapter " + std::to_string(index) + "; there are " +
             std::to_string(adapterCount_) + " (see wlan-cli adapters).";
    return false;
  }
  if (!card_.DescribeAdapter(index, selected_)) {
    *error = "The adapter library did not describe adapter " + std::to_string(index) + ".";
    return false;
  }
  const std::string log = ProgramFolder() + "/" + kSupplicantLogName;
  if (card_.SelectAdapter(selected_, kApplicationName, log) == 0) {
    *error =
        manager().GetAdapter() == nullptr
            ? "Adapter " + AdapterEntryText(selected_) + " is not of a kind this program drives."
            : "The adapter library refused to select " + AdapterEntryText(selected_) + ".";
    return false;
  }
  return true;
}

bool Session::IsAdapterUsable() {
  return adapterCount_ > 0 && manager().GetAdapter() != nullptr && card_.IsAdapterUsable();
}
