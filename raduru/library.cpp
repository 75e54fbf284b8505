/*
 * Implements each adapter-library entry point on top of one card backend, which Backend() creates
 * on first use and every later call reuses. Backend calls go through Call, which turns a missing
 * card or capability into 0 and a result into 1 or 0. Events the card raises come back through the
 * sink that Install registers, and they reach the log and the device-change callback. Profile
 * calls work only after SetSelectedNIC has opened a profile store. Blobs handed back point into
 * member buffers, so each stays valid only until the buffer is filled again.
 */
#include "raduru/library.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/trace.h"
#include "raduru/linux_card.h"
#include "raduru/log_descriptions.h"
#include "raduru/raduru_control.h"
#include "raduru/takeover_record.h"

namespace raduru {
namespace {

// Joins a label and an optional detail: ("Adapter removed", "wlan0") gives "Adapter removed:
// wlan0", and an empty detail gives the label alone.
std::string Described(const char* what, const std::string& detail) {
  return detail.empty() ? std::string(what) : std::string(what) + ": " + detail;
}

}  // namespace

Library::Library() = default;

Library::~Library() = default;

// The environment is read only while no card exists and no scenario has failed. After that, each
// call returns the cached card, or null after a failure, until Install clears the failure flag.
CardBackend* Library::Backend() {
  if (backend_ == nullptr && !backend_failed_) {
    const char* chosen = std::getenv(RADURU_BACKEND_VARIABLE);
    const char* scenario = std::getenv(kScenarioVariable);
    const std::string_view choice = chosen != nullptr ? chosen : "";
    // Only an exact match forces the real card. Any other non-empty value skips the real card and
    // goes straight to the virtual one.
    const bool forced = choice == RADURU_BACKEND_LINUX;
    // Unforced, the computer's own card wins when it has a station
    // interface; a scenario asks for the virtual card.
    if (forced || (choice.empty() && scenario == nullptr)) {
      std::string unavailable;
      LinuxHost host;
      std::string refused;
      // A refused runtime folder is only logged, and the card is still created.
      host.takeoverFolder = TakeoverFolder(refused);
      if (!refused.empty()) log_.Write("Runtime folder not used: " + refused);
      // Unforced, a real card with zero adapters is not installed: it is destroyed at the end of
      // this block and the virtual card is made instead. Forced, it is kept even with none, and
      // the reason is logged.
      std::unique_ptr<CardBackend> card = CreateLinuxCard(clock_, host, nullptr, &unavailable);
      if (forced || card->AdapterCount() > 0) {
        Install(std::move(card));
        if (!unavailable.empty()) log_.Write("No wireless adapters: " + unavailable);
        return backend_.get();
      }
    }
    // Remembered so that UseSimulatedTime can rebuild the card from the same source. Empty selects
    // the built-in scenario.
    scenario_path_ = scenario != nullptr ? scenario : "";
    std::string error;
    std::unique_ptr<ScenarioCard> card =
        CreateVirtualCard(scenario_path_, clock_, &error, Sharing());
    if (card == nullptr) {
      // Remembered, so a bad scenario is reported once and not re-read on
      // every call.
      backend_failed_ = true;
      // The failure is logged, and this call and every later one return null.
      log_.Write(Described("Scenario not loaded", error));
    } else {
      InstallVirtual(std::move(card));
    }
  }
  return backend_.get();
}

// Simulated time gives an in-process card and real time a shared one. InstallVirtual records the
// choice, so a later switch of time can be detected.
CardSharing Library::Sharing() const {
  return clock_.simulated() ? CardSharing::kInProcess : CardSharing::kShared;
}

// Clears the virtual-card state, because a generic backend is not the scenario card.
// InstallVirtual must therefore set that state after this call, not before.
void Library::Install(std::unique_ptr<CardBackend> backend) {
  backend_ = std::move(backend);
  backend_failed_ = false;
  scenario_card_ = nullptr;
  virtual_sharing_.reset();
  // The sink captures this. backend_ is declared last among the members, so the card is destroyed
  // before the log it writes to.
  backend_->SetEventSink([this](const BackendEvent& event) { OnBackendEvent(event); });
  // A new card is told only of the stopped state. While WZC may run, the card keeps whatever
  // setting it starts with.
  if (!wzc_running_) backend_->LetOwnerConnect(false);
}

void Library::InstallVirtual(std::unique_ptr<ScenarioCard> card) {
  // The raw pointer is taken before the move empties card. It stays valid because backend_ then
  // owns the same object.
  ScenarioCard* installed = card.get();
  Install(std::move(card));
  scenario_card_ = installed;
  virtual_sharing_ = Sharing();
}

// Arrival and removal both log and then run the device-change callback when one is set. Media
// events and the two log kinds only write to a log.
void Library::OnBackendEvent(const BackendEvent& event) {
  switch (event.kind) {
    case BackendEventKind::kLog:
      log_.Write(event.text);
      return;
    case BackendEventKind::kSupplicantLog:
      log_.WriteSupplicant(event.text);
      return;
    case BackendEventKind::kAdapterRemoved:
      log_.Write(Described("Adapter removed", event.text));
      if (device_change_) device_change_();
      return;
    case BackendEventKind::kAdapterArrived:
      log_.Write(Described("Adapter arrived", event.text));
      if (device_change_) device_change_();
      return;
    case BackendEventKind::kMediaConnected:
      log_.Write(Described("Media connected", event.text));
      return;
    case BackendEventKind::kMediaDisconnected:
      log_.Write(Described("Media disconnected", event.text));
      return;
  }
}

// needed names a capability flag inside BackendCapabilities, and null skips that check. An
// unsupported call and a failed one both return 0 and differ only in the trace line.
template <typename Operation>
int Library::Call(const char* what, bool BackendCapabilities::*needed, Operation operation) {
  CardBackend* backend = Backend();
  if (backend == nullptr || (needed != nullptr && !(backend->Capabilities().*needed))) {
    WLAN_TRACE("%s not supported\n", what);
    return 0;
  }
  if (operation(*backend)) return 1;
  WLAN_TRACE("%s Failed!\n", what);
  return 0;
}

int Library::GetNICCount() {
  CardBackend* backend = Backend();
  return backend != nullptr ? backend->AdapterCount() : 0;
}

// The struct is zeroed before anything else, so a failed call still hands back empty strings. The
// index's upper bound is checked inside the lambda, because the adapter count needs the card.
int Library::GetNICInfo(int index, NicInfo* info) {
  if (info == nullptr || index < 0) return 0;
  std::memset(info, 0, sizeof *info);
  const int filled = Call("GetNICInfo", nullptr, [&](CardBackend& backend) {
    return index < backend.AdapterCount() && backend.AdapterInfo(index, *info);
  });
  // Every text ends within its field, whatever the card wrote.
  info->DisplayName[sizeof info->DisplayName - 1] = '\0';
  info->AdapterName[sizeof info->AdapterName - 1] = '\0';
  info->DriverKey[sizeof info->DriverKey - 1] = '\0';
  info->DriverVersion[sizeof info->DriverVersion - 1] = '\0';
  info->DriverDate[sizeof info->DriverDate - 1] = '\0';
  return filled;
}

// The steps run in order: field table, then adapter, then store. A refused table drops the current
// store. An unknown adapter leaves both the previous store and the previous selection as they
// were. A store that fails to open leaves profiles_ null with the new name already recorded.
int Library::SetSelectedNIC(const char* name, const ProfileFieldDesc* table, const char* keyPath,
                            int /*a*/, int /*b*/) {
  if (name == nullptr) return 0;
  std::string fault;
  std::optional<ProfileLayout> layout = CheckFieldTable(table, &fault);
  if (!layout) {
    profiles_.reset();
    log_.Write(Described("SetSelectedNIC: field table refused", fault));
    return 0;
  }
  if (!Call("SetSelectedNIC", nullptr,
            [&](CardBackend& backend) { return backend.SelectAdapter(name); })) {
    log_.Write(std::string("SetSelectedNIC: no adapter ") + name);
    return 0;
  }
  selected_adapter_ = name;
  profiles_ =
      ProfileStore::Open(keyPath != nullptr ? keyPath : "", std::move(*layout), keyring_, &fault);
  if (profiles_ == nullptr) {
    log_.Write(Described("SetSelectedNIC: profiles unavailable", fault));
    return 0;
  }
  log_.Write(std::string("Selected adapter ") + name);
  return 1;
}

int Library::IsCurNICActive() {
  return Call("IsCurNICActive", nullptr,
              [](CardBackend& backend) { return backend.IsSelectedActive(); });
}

int Library::ReloadNIC() {
  log_.Write("Reload adapter");
  return Call("ReloadNIC", nullptr, [](CardBackend& backend) { return backend.ReloadSelected(); });
}

// Results follow these rules. A null buffer with a non-zero length gives INVALID_DATA, and no card
// gives ADAPTER_NOT_READY. Otherwise the status starts as SUCCESS, so the card need only write one
// when it fails.
int Library::MacOIDRequest(uint32_t oid, void* buffer, uint32_t length, uint32_t* bytes, int query,
                           uint32_t* status) {
  if (bytes == nullptr || status == nullptr) return 0;
  const bool isQuery = query != 0;
  MutableByteSpan span(static_cast<uint8_t*>(buffer), buffer != nullptr ? length : 0);

  RecordedRequest* record = nullptr;
  if (record_requests_) {
    record = &requests_.Add();
    record->oid = oid;
    record->query = isQuery;
    record->length = length;
    // The input is copied before the call, because a set or query may overwrite the buffer.
    RequestLog::Keep(record->in, span);
  }

  bool ok = false;
  uint32_t written = 0;
  uint32_t ndisStatus = WLAN_NDIS_STATUS_ADAPTER_NOT_READY;
  if (buffer == nullptr && length != 0) {
    ndisStatus = WLAN_NDIS_STATUS_INVALID_DATA;
  } else if (CardBackend* backend = Backend(); backend != nullptr) {
    ndisStatus = WLAN_NDIS_STATUS_SUCCESS;
    ok = backend->OidRequest(oid, span, isQuery, written, ndisStatus);
  }
  if (ok) {
    ndisStatus = WLAN_NDIS_STATUS_SUCCESS;
    // On success, the count is clamped to the caller's length. For example, a card reporting 12
    // bytes into an 8-byte buffer returns 8.
    written = std::min(written, length);
  } else if (ndisStatus == WLAN_NDIS_STATUS_SUCCESS) {
    // A refused request must never read as a successful one.
    ndisStatus = WLAN_NDIS_STATUS_FAILURE;
  }
  // A failure reports zero bytes, except with BUFFER_TOO_SHORT. There the card's count is kept
  // unclamped, so 12 stays 12 for an 8-byte buffer.
  if (!ok && ndisStatus != WLAN_NDIS_STATUS_BUFFER_TOO_SHORT) written = 0;

  if (record != nullptr) {
    record->ok = ok;
    record->status = ndisStatus;
    record->bytes = written;
    // Output is kept only for successful queries and only up to the bytes written. Sets and
    // failures leave it empty.
    if (ok && isQuery)
      RequestLog::Keep(record->out, span.first(written));
    else
      record->out.clear();
  }

  *bytes = written;
  *status = ndisStatus;
  if (!ok) WLAN_TRACE("MacOIDRequest(%x) Failed, status %x\n", oid, ndisStatus);
  return ok ? 1 : 0;
}

int Library::GetWZCStatus() { return wzc_running_ ? WLAN_WZC_RUNNING : kWzcStopped; }

// Creates the card if none exists yet. With no card, the setting is still stored, and Install
// passes it on when it is the stopped state.
void Library::EnableWZCService(int enable) {
  wzc_running_ = enable != 0;
  if (CardBackend* backend = Backend()) backend->LetOwnerConnect(wzc_running_);
  log_.Write(wzc_running_ ? "WZC service may run" : "WZC service stopped");
}

int Library::EnableZeroConfiguration(int enable) {
  EnableWZCService(enable);
  return 1;
}

// Not routed through Call, because the card's status value is returned as it is rather than
// reduced to 1 or 0.
int Library::GetWPASuppStatus() {
  CardBackend* backend = Backend();
  if (backend == nullptr || !backend->Capabilities().supplicant) return 0;
  return backend->SupplicantStatus();
}

int Library::CreateSupplicant() {
  return Call("CreateSupplicant", &BackendCapabilities::supplicant,
              [](CardBackend& backend) { return backend.CreateSupplicant(); });
}

int Library::ReleaseSupplicant() {
  return Call("ReleaseSupplicant", &BackendCapabilities::supplicant,
              [](CardBackend& backend) { return backend.ReleaseSupplicant(); });
}

int Library::SupplicantEnd() {
  return Call("SupplicantEnd", &BackendCapabilities::supplicant,
              [](CardBackend& backend) { return backend.EndAuthentication(); });
}

// The caller must supply WLAN_SUPPLICANT_CONFIG_SIZE readable bytes. The record is logged before
// the capability check, so an unsupported call is still logged.
int Library::ConfigSupplicant(const void* config) {
  if (config == nullptr) return 0;
  const ByteSpan record(static_cast<const uint8_t*>(config), WLAN_SUPPLICANT_CONFIG_SIZE);
  log_.WriteSupplicant("Configure supplicant: " + DescribeSupplicantConfig(record));
  return Call("ConfigSupplicant", &BackendCapabilities::supplicant,
              [&](CardBackend& backend) { return backend.ConfigureSupplicant(record); });
}

void Library::SetSupplicantLog(const char* path, int /*flag*/) {
  log_.SetSupplicantLogPath(path);
  log_.Write("Supplicant log " + log_.SupplicantLogPath());
}

int Library::ApplyIPSetting(const void* settings) {
  if (settings == nullptr) return 0;
  // A fixed-size record: the caller must supply WLAN_IP_SETTINGS_SIZE bytes here and in GetIPInfo.
  const ByteSpan record(static_cast<const uint8_t*>(settings), WLAN_IP_SETTINGS_SIZE);
  return Call("ApplyIPSetting", &BackendCapabilities::ipSettings,
              [&](CardBackend& backend) { return backend.ApplyIpSettings(record); });
}

int Library::GetIPInfo(void* settings) {
  if (settings == nullptr) return 0;
  const MutableByteSpan record(static_cast<uint8_t*>(settings), WLAN_IP_SETTINGS_SIZE);
  return Call("GetIPInfo", &BackendCapabilities::ipSettings,
              [&](CardBackend& backend) { return backend.GetIpSettings(record); });
}

void Library::WriteLog(const char* line) {
  if (line != nullptr) log_.Write(line);
}

// The caller's buffer must hold one slot for each stored name, because no capacity is passed. With
// no names, the call writes nothing, sets the count to 0 and returns 1.
int Library::GetProfileNameList(char* buffer, int* count) {
  if (buffer == nullptr || count == nullptr || profiles_ == nullptr) return 0;
  const std::vector<std::string> names = profiles_->Names();
  for (size_t i = 0; i < names.size(); ++i) {
    char* slot = buffer + i * WLAN_PROFILE_NAME_STRIDE;
    // A name is cut to WLAN_PROFILE_NAME_MAX bytes, and the terminator goes at index n, so each
    // slot uses up to WLAN_PROFILE_NAME_MAX + 1 bytes of its stride.
    const size_t n = std::min<size_t>(names[i].size(), WLAN_PROFILE_NAME_MAX);
    std::memcpy(slot, names[i].data(), n);
    slot[n] = '\0';
  }
  *count = static_cast<int>(names.size());
  return 1;
}

// The fault is logged even when the profile was found, so a warning from a successful load still
// reaches the log.
bool Library::ReturnBlob(bool found, const std::string& fault, const char* what,
                         const std::vector<uint8_t>& buffer, const uint8_t** blob) {
  if (!fault.empty()) log_.Write(Described(what, fault));
  if (!found) {
    *blob = nullptr;
    return false;
  }
  *blob = buffer.data();
  return true;
}

int Library::GetProfile(const char* name, const uint8_t** blob) {
  if (name == nullptr || blob == nullptr) return 0;
  // blob is cleared even when no store is open, so a caller never keeps a stale pointer.
  if (profiles_ == nullptr) {
    *blob = nullptr;
    return 0;
  }
  std::string fault;
  const bool found = profiles_->Load(name, profile_buffer_, &fault);
  return ReturnBlob(found, fault, "GetProfile", profile_buffer_, blob) ? 1 : 0;
}

int Library::GetLastAppliedProfile(const uint8_t** blob) {
  if (blob == nullptr) return 0;
  if (profiles_ == nullptr) {
    *blob = nullptr;
    return 0;
  }
  std::string fault;
  const bool found = profiles_->LoadLastApplied(last_applied_buffer_, &fault);
  return ReturnBlob(found, fault, "GetLastAppliedProfile", last_applied_buffer_, blob) ? 1 : 0;
}

int Library::SaveProfile(const uint8_t* blob, int a, int b) {
  if (blob == nullptr || profiles_ == nullptr) return 0;
  // The blob's size comes from the selected field layout, and the caller must supply that many
  // bytes.
  const ByteSpan bytes(blob, profiles_->layout().blobSize);
  const std::string name = ProfileNameOf(profiles_->layout(), bytes);
  // a only adds an apply line to the log. b makes the store keep this blob as the last applied
  // profile.
  if (a != 0)
    log_.Write("Applying profile " + name + ": " + DescribeFields(profiles_->layout().rows, bytes));
  std::string fault;
  if (!profiles_->Save(bytes, b != 0, &fault)) {
    log_.Write(Described(("SaveProfile " + name).c_str(), fault));
    return 0;
  }
  return 1;
}

int Library::RemoveProfile(const char* name) {
  if (name == nullptr || profiles_ == nullptr) return 0;
  return profiles_->Remove(name) ? 1 : 0;
}

// Without a store, the future is already resolved as not done with zero moved, so the caller's
// wait returns at once.
std::future<ProfileStore::SecretsMoved> Library::MoveProfileSecrets(bool toKeyring) {
  if (profiles_ == nullptr) {
    std::promise<ProfileStore::SecretsMoved> refused;
    refused.set_value({false, 0, "no adapter selected"});
    return refused.get_future();
  }
  return profiles_->MoveSecrets(toKeyring ? ProfileStore::SecretPlace::kKeyring
                                          : ProfileStore::SecretPlace::kFile);
}

void Library::NoteSecretsMoved(bool toKeyring, const ProfileStore::SecretsMoved& result) {
  log_.Write(std::string("Profile secrets moved to the ") + (toKeyring ? "keyring" : "file") +
             ": " + std::to_string(result.moved) + " profiles" +
             (result.done ? "" : "; " + result.fault));
}

int Library::ProfileNeedsKey(const char* name) {
  if (name == nullptr || profiles_ == nullptr) return 0;
  // A whole profile and an unreadable one both answer 0, like an unknown name or no store.
  switch (profiles_->KeyStateOf(name)) {
    case ProfileStore::KeyState::kNeedsKey:
      return RADURU_PROFILE_NEEDS_KEY;
    case ProfileStore::KeyState::kAwaitsKeyring:
      return RADURU_PROFILE_AWAITS_KEYRING;
    case ProfileStore::KeyState::kWhole:
    case ProfileStore::KeyState::kUnreadable:
      break;
  }
  return 0;
}

int Library::GetProfileNeedingKey(const char* name, const uint8_t** blob) {
  if (name == nullptr || blob == nullptr) return 0;
  std::string fault;
  // A missing store counts as not found, so blob is set to null. This function fills
  // profile_buffer_, as GetProfile does, so a call to either replaces the blob the other returned.
  const bool found =
      profiles_ != nullptr && profiles_->LoadNeedingKey(name, profile_buffer_, &fault);
  return ReturnBlob(found, fault, "GetProfileNeedingKey", profile_buffer_, blob) ? 1 : 0;
}

int Library::KeyringState() {
  switch (keyring_ != nullptr ? keyring_->State() : VaultState::kAbsent) {
    case VaultState::kAbsent:
      return RADURU_KEYRING_ABSENT;
    case VaultState::kLocked:
      return RADURU_KEYRING_LOCKED;
    case VaultState::kOpen:
      return RADURU_KEYRING_OPEN;
    case VaultState::kNotKnownYet:
      return RADURU_KEYRING_NOT_KNOWN_YET;
  }
  // Reached only for a value outside the four enumerators.
  return RADURU_KEYRING_ABSENT;
}

int Library::ProfilesWithSecretsInFile() {
  // -1 means no store is open, which differs from 0 profiles.
  return profiles_ != nullptr ? profiles_->CountWithSecretsInFile() : -1;
}

int Library::GetProfileStoreStamp(uint64_t* stamp) {
  if (stamp == nullptr || profiles_ == nullptr) return 0;
  *stamp = profiles_->ChangeStamp();
  return 1;
}

int Library::ProfileSecretPlace() {
  if (profiles_ == nullptr) return -1;
  return profiles_->CurrentSecretPlace() == ProfileStore::SecretPlace::kKeyring
             ? RADURU_SECRETS_IN_KEYRING
             : RADURU_SECRETS_IN_FILE;
}

// On failure, the current card and selection stay. On success, Install also clears the failure
// flag that Backend() set.
bool Library::LoadScenario(const std::string& path, std::string* error) {
  std::unique_ptr<ScenarioCard> card = CreateVirtualCard(path, clock_, error, Sharing());
  if (card == nullptr) {
    log_.Write(Described("Scenario not loaded", error != nullptr ? *error : ""));
    return false;
  }
  InstallVirtual(std::move(card));
  scenario_path_ = path;
  log_.Write("Scenario loaded " + (path.empty() ? std::string("(built-in)") : path));
  // If the new card lacks the adapter, only the name is cleared. The profile store opened for it
  // stays open.
  if (!selected_adapter_.empty() && !backend_->SelectAdapter(selected_adapter_))
    selected_adapter_.clear();
  return true;
}

void Library::UseSimulatedTime(bool on) {
  clock_.UseSimulatedTime(on);
  // A card on simulated time is this process's own, one on real time the
  // shared one; a card made for the other kind of time is made again.
  if (virtual_sharing_ && *virtual_sharing_ != Sharing()) LoadScenario(scenario_path_, nullptr);
}

bool Library::LastConnectionAttempt(ConnectionAttempt& attempt) {
  return Call("LastConnectionAttempt", nullptr,
              [&](CardBackend& backend) { return backend.LastConnectionAttempt(attempt); }) != 0;
}

bool Library::TriggerEvent(size_t index) {
  // Going through Call gives 0 when there is no card at all. Any card other than the scenario card
  // answers false.
  return Call("TriggerEvent", nullptr, [&](CardBackend&) {
           return scenario_card_ != nullptr && scenario_card_->TriggerTimelineEvent(index);
         }) != 0;
}

}  // namespace raduru
