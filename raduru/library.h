// The adapter library behind the WLAN_ exports: one card backend (created on
// first use: the real card when $RADURU_BACKEND is "linux", or when it is
// unset, no $RADURU_SCENARIO is given and the computer has a wireless station
// interface; else the virtual card of $RADURU_SCENARIO or the built-in
// scenario, which every process
// shares on real time and which is this process's own on simulated time), the profile
// store of the selected adapter, the logs, the library's idea of the
// system's wireless zero-configuration service (WZC), and the log of OID
// requests. Callers' null pointers and bad indexes are failures, never
// crashes. Not thread-safe: the exports serialise every call.
//
// WLAN_SaveProfile (blob, a, b):
//   a = 1  the save opens an apply: the library notes it in its log. The
//          stored copy is written as for any save.
//   b = 1  the blob also becomes the last applied profile, kept as its own
//          copy, so WLAN_GetLastAppliedProfile returns what was applied even
//          after the profile is edited or removed, and after a restart.
// So (1, 1) then (0, 1) before an apply store the profile, mark it applied
// once in the log and record it as last applied (the second save repeats
// the first harmlessly); (0, 0) after editing only stores it.
//
// WLAN_SetSelectedNIC (name, table, keyPath, a, b): 1 when the table passes
// CheckFieldTable, the adapter exists and its profile store opens. A refused
// table also drops the profile store, so profile calls fail until a good
// selection. a and b (the callers send 0 and 4) carry no meaning here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nic/wlan_api.h"
#include "raduru/backend.h"
#include "raduru/keyring_copy.h"
#include "raduru/library_clock.h"
#include "raduru/library_log.h"
#include "raduru/library_requests.h"
#include "raduru/profile_store.h"
#include "raduru/secret_vault.h"

namespace raduru {

inline constexpr const char* kScenarioVariable = "RADURU_SCENARIO";
// WLAN_GetWZCStatus: WLAN_WZC_RUNNING (2) while the service may run, else this.
inline constexpr int kWzcStopped = 1;

class Library {
 public:
  Library();
  ~Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // One method per WLAN_ export, with its parameters.
#define LIBRARY_METHOD(result, name, parameters, arguments) result name parameters;
  WLAN_API_FUNCTIONS(LIBRARY_METHOD)
#undef LIBRARY_METHOD
  // RaduruControl_MoveProfileSecrets, in two steps: the move runs on the
  // keyring's thread, and the caller waits for it without the library's lock.
  std::future<ProfileStore::SecretsMoved> MoveProfileSecrets(bool toKeyring);
  void NoteSecretsMoved(bool toKeyring, const ProfileStore::SecretsMoved& result);
  int ProfileSecretPlace();
  void KeyringWaits(bool on) { keyring_->SetPatient(on); }
  int ProfileNeedsKey(const char* name);
  int GetProfileNeedingKey(const char* name, const uint8_t** blob);
  int KeyringState();
  int ProfilesWithSecretsInFile();
  int GetProfileStoreStamp(uint64_t* stamp);

  // Replaces the card with one built from `path` (empty: the built-in
  // scenario) and selects the same adapter again when the new card has it.
  // A scenario that does not load leaves the current card in place.
  bool LoadScenario(const std::string& path, std::string* error);
  // Simulated time gives an in-process card, real time the shared one.
  void UseSimulatedTime(bool on);
  bool TriggerEvent(size_t index);
  // The selected adapter's last connection attempt; false when the card
  // keeps none.
  bool LastConnectionAttempt(ConnectionAttempt& attempt);
  // Told of every adapter arriving or leaving.
  void SetDeviceChangeCallback(std::function<void()> callback) {
    device_change_ = std::move(callback);
  }
  LibraryClock& clock() { return clock_; }
  RequestLog& requests() { return requests_; }
  void RecordRequests(bool on) { record_requests_ = on; }

 private:
  CardBackend* Backend();
  CardSharing Sharing() const;
  void Install(std::unique_ptr<CardBackend> backend);
  void InstallVirtual(std::unique_ptr<ScenarioCard> card);
  void OnBackendEvent(const BackendEvent& event);
  // The one path for backend calls: no card, or a card without the
  // capability `needed` (null: none), answers 0 the same way for every
  // operation.
  template <typename Operation>
  int Call(const char* what, bool BackendCapabilities::*needed, Operation operation);
  bool ReturnBlob(bool found, const std::string& fault, const char* what,
                  const std::vector<uint8_t>& buffer, const uint8_t** blob);

  LibraryClock clock_;
  std::string selected_adapter_;
  LibraryLog log_;
  std::unique_ptr<ProfileStore> profiles_;
  // The desktop keyring, where the profile store keeps secrets while it is open.
  std::shared_ptr<KeyringCopy> keyring_ = std::make_shared<KeyringCopy>(SessionKeyring());
  bool wzc_running_ = true;
  // Off unless asked for: a window that runs for weeks would otherwise keep
  // thousands of copies of what it asked the card.
  bool record_requests_ = false;
  RequestLog requests_;
  // One buffer per function: a returned blob stays valid until the next call
  // of the function that returned it.
  std::vector<uint8_t> profile_buffer_;
  std::vector<uint8_t> last_applied_buffer_;
  // Last, so the card goes first and may still log on its way out.
  std::unique_ptr<CardBackend> backend_;
  bool backend_failed_ = false;
  std::function<void()> device_change_;
  ScenarioCard* scenario_card_ = nullptr;       // backend_, while it is the virtual card
  std::optional<CardSharing> virtual_sharing_;  // set while the card is the virtual one
  std::string scenario_path_;                   // the card's scenario file; empty: the built-in one
};

}  // namespace raduru
