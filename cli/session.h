// One run of the companion: the adapter library loaded from the program's
// folder, the NIC manager over it, and the adapter chosen with --adapter
// selected as the main window selects one (without disassociating it, so a
// status query does not drop the connection it reports).
#pragma once

#include <memory>
#include <string>

#include "nic/manager_session.h"
#include "nic/nic_library.h"
#include "platform/clock.h"

// The application name the main window's settings live under, so the
// companion and the window share the library's per-adapter settings.
inline constexpr const char* kApplicationName = "wlanutility";

class Session {
 public:
  // Loads the library (after pointing it at `scenario`, when given). Null
  // with a message when the library cannot be loaded.
  static std::unique_ptr<Session> Open(const std::string& scenario, std::string* error);

  // Selects adapter `index`; on failure a message.
  bool SelectAdapter(int index, std::string* error);
  // After SelectAdapter: adapters present and the selected one usable.
  bool IsAdapterUsable();

  // The card as the window's pages reach it.
  ManagerSession& card() { return card_; }
  CUINICManager& manager() { return *card_.manager(); }
  NicLibrary& library() { return *library_; }
  Clock& clock() { return clock_; }
  const NicInfo& selected() const { return selected_; }
  int adapterCount() const { return adapterCount_; }

  // The capabilities, read once after the selection as the main window does
  // before anything needs them.
  const StaticProperty& Capabilities() { return card_.StaticRecord(); }
  // Reads them again: the card's channel list follows the band in use.
  const StaticProperty& RereadCapabilities() { return card_.RereadStaticRecord(); }

 private:
  explicit Session(std::unique_ptr<NicLibrary> library);

  std::unique_ptr<NicLibrary> library_;
  SystemClock clock_;
  ManagerSession card_;
  NicInfo selected_{};
  int adapterCount_ = 0;
};

// The folder the running program lives in.
std::string ProgramFolder();
