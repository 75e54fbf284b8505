#include "cli/session.h"

#include <cstdlib>
#include <filesystem>

#include "app/model/adapter_selection.h"
#include "cli/exit_codes.h"

namespace {

// Where the adapter library looks for the scenario of its virtual card.
constexpr const char* kScenarioVariable = "RADURU_SCENARIO";

}  // namespace

std::string ProgramFolder() {
  std::error_code error;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return ".";
  return exe.parent_path().string();
}

std::unique_ptr<Session> Session::Open(const std::string& scenario, std::string* error) {
  // The library reads the scenario when the card is first used.
  if (!scenario.empty()) setenv(kScenarioVariable, scenario.c_str(), 1);
  std::unique_ptr<Session> session(new Session());
  const std::string path = ProgramFolder() + "/" + kNicLibraryFileName;
  std::string reason;
  session->library_ = LoadNicLibrary(path, &reason);
  if (!session->library_) {
    *error = "Cannot load the adapter library " + path + ": " + reason;
    return nullptr;
  }
  session->manager_ = std::make_unique<CUINICManager>(*session->library_, session->clock_);
  return session;
}

bool Session::SelectAdapter(int index, std::string* error, int* exitCode) {
  *exitCode = kExitNoAdapter;
  adapterCount_ = manager_->GetNICCount();
  if (adapterCount_ <= 0) {
    *error = "No adapter found.";
    return false;
  }
  if (index >= adapterCount_) {
    *error = "No adapter " + std::to_string(index) + "; there are " +
             std::to_string(adapterCount_) + " (see wlan-cli adapters).";
    return false;
  }
  if (manager_->GetNICInfo(index, selected_) == 0) {
    *error = "The adapter library did not describe adapter " + std::to_string(index) + ".";
    return false;
  }
  const std::string log = ProgramFolder() + "/" + kSupplicantLogName;
  if (SelectAdapterInManager(*manager_, selected_, kApplicationName, log) == 0) {
    *error = manager_->GetAdapter() == nullptr
                 ? "Adapter " + AdapterEntryText(selected_) + " is not of a kind this program drives."
                 : "The adapter library refused to select " + AdapterEntryText(selected_) + ".";
    return false;
  }
  return true;
}

bool Session::IsAdapterUsable() {
  return adapterCount_ > 0 && manager_->GetAdapter() != nullptr &&
         manager_->IsCurNICActive() != 0;
}

const StaticProperty& Session::Capabilities() {
  if (!capabilities_) {
    capabilities_.emplace();
    manager_->RefreshStaticProperty(*capabilities_);
  }
  return *capabilities_;
}
