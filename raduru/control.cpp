// The control interface's exports, under the same lock as the WLAN_ ones.
#include <algorithm>
#include <cstring>
#include <string>

#include "raduru/library_instance.h"
#include "raduru/raduru_control.h"

using raduru::LockedLibrary;

namespace {

// Copies at most `size` bytes and cuts silently. The caller learns the full lengths from InLength
// and OutLength.
void CopyOut(const std::vector<uint8_t>& bytes, void* target, uint32_t size) {
  if (target == nullptr || bytes.empty()) return;
  std::memcpy(target, bytes.data(), std::min<size_t>(bytes.size(), size));
}

// A reason as a NUL-terminated text in the caller's buffer, cut to fit.
void CopyReason(const std::string& reason, char* error, uint32_t errorSize) {
  if (error == nullptr || errorSize == 0) return;
  // Keeps one byte of `errorSize` for the NUL; a size of 1 gives an empty text.
  const size_t n = std::min<size_t>(reason.size(), errorSize - 1);
  std::memcpy(error, reason.data(), n);
  error[n] = '\0';
}

}  // namespace

extern "C" {

WLAN_EXPORT int RaduruControl_LoadScenario(const char* path, char* error, uint32_t errorSize) {
  std::string reason;
  // A null path is handed on as an empty path, and LoadScenario decides what that means. The error
  // buffer is written only on failure.
  const bool loaded = LockedLibrary()->LoadScenario(path != nullptr ? path : "", &reason);
  if (!loaded) CopyReason(reason, error, errorSize);
  return loaded ? 1 : 0;
}

WLAN_EXPORT int RaduruControl_ProfileNeedsKey(const char* name) {
  return LockedLibrary()->ProfileNeedsKey(name);
}

WLAN_EXPORT int RaduruControl_GetProfileNeedingKey(const char* name, const uint8_t** blob) {
  return LockedLibrary()->GetProfileNeedingKey(name, blob);
}

WLAN_EXPORT int RaduruControl_KeyringState(void) { return LockedLibrary()->KeyringState(); }

WLAN_EXPORT int RaduruControl_ProfilesWithSecretsInFile(void) {
  return LockedLibrary()->ProfilesWithSecretsInFile();
}

WLAN_EXPORT int RaduruControl_ProfileSecretPlace(void) {
  return LockedLibrary()->ProfileSecretPlace();
}

WLAN_EXPORT int RaduruControl_GetProfileStoreStamp(uint64_t* stamp) {
  return LockedLibrary()->GetProfileStoreStamp(stamp);
}

WLAN_EXPORT int RaduruControl_MoveProfileSecrets(int toKeyring, char* error, uint32_t errorSize) {
  // The LockedLibrary temporary ends with this statement, so the lock is held only while the move
  // is started.
  std::future<raduru::ProfileStore::SecretsMoved> moving =
      LockedLibrary()->MoveProfileSecrets(toKeyring != 0);
  // Waited for without the lock: other calls go on while the keyring answers.
  const raduru::ProfileStore::SecretsMoved result = moving.get();
  // Takes the lock again to record the result of the finished move.
  LockedLibrary()->NoteSecretsMoved(toKeyring != 0, result);
  if (!result.done) CopyReason(result.fault, error, errorSize);
  // The number of profiles moved on success; -1 with the reason in `error` otherwise.
  return result.done ? result.moved : -1;
}

WLAN_EXPORT int RaduruControl_KeyringWaits(int on) {
  LockedLibrary()->KeyringWaits(on != 0);
  return 1;
}

WLAN_EXPORT void RaduruControl_UseSimulatedTime(int on) {
  LockedLibrary()->UseSimulatedTime(on != 0);
}

// 1 when the clock accepted the advance, 0 otherwise.
WLAN_EXPORT int RaduruControl_AdvanceTime(uint32_t milliseconds) {
  return LockedLibrary()->clock().Advance(milliseconds) ? 1 : 0;
}

WLAN_EXPORT int RaduruControl_SetTime(uint32_t tick) {
  return LockedLibrary()->clock().Set(tick) ? 1 : 0;
}

WLAN_EXPORT uint32_t RaduruControl_GetTime(void) { return LockedLibrary()->clock().TickCount(); }

WLAN_EXPORT int RaduruControl_TriggerEvent(uint32_t index) {
  return LockedLibrary()->TriggerEvent(index) ? 1 : 0;
}

WLAN_EXPORT void RaduruControl_RecordRequests(int on) { LockedLibrary()->RecordRequests(on != 0); }

WLAN_EXPORT int RaduruControl_GetRequestCount(void) {
  return static_cast<int>(LockedLibrary()->requests().Count());
}

WLAN_EXPORT int RaduruControl_GetRequest(int index, RaduruRequest* request, void* in,
                                         uint32_t inSize, void* out, uint32_t outSize) {
  // One guard held for the whole function, so the recorded request is read and copied under a
  // single lock.
  LockedLibrary library;
  const raduru::RecordedRequest* recorded =
      index < 0 ? nullptr : library->requests().At(static_cast<size_t>(index));
  if (recorded == nullptr) return 0;
  if (request != nullptr) {
    request->Oid = recorded->oid;
    request->Query = recorded->query ? 1 : 0;
    request->Result = recorded->ok ? 1 : 0;
    request->Status = recorded->status;
    request->Length = recorded->length;
    request->Bytes = recorded->bytes;
    // Full lengths, even when the copies below are cut to the caller's buffer sizes.
    request->InLength = static_cast<uint32_t>(recorded->in.size());
    request->OutLength = static_cast<uint32_t>(recorded->out.size());
  }
  CopyOut(recorded->in, in, inSize);
  CopyOut(recorded->out, out, outSize);
  return 1;
}

WLAN_EXPORT void RaduruControl_ClearRequests(void) { LockedLibrary()->requests().Clear(); }

WLAN_EXPORT void RaduruControl_SetDeviceChangeCallback(RaduruDeviceChangeCallback callback,
                                                       void* context) {
  std::function<void()> notify;
  // A null callback passes an empty function. A non-null one is called with `context` exactly as
  // given.
  if (callback != nullptr) notify = [callback, context] { callback(context); };
  LockedLibrary()->SetDeviceChangeCallback(std::move(notify));
}

WLAN_EXPORT int RaduruControl_GetConnectionOutcome(RaduruConnectionOutcome* outcome) {
  if (outcome == nullptr) return 0;
  raduru::ConnectionAttempt attempt;
  // Returns 0 both when the library has no attempt to give and when no attempt has begun (number
  // 0).
  if (!LockedLibrary()->LastConnectionAttempt(attempt) || attempt.number == 0) return 0;
  raduru::CopyOutcome(attempt, *outcome);
  return 1;
}

// Static, unlike the calls above, which work through a locked instance.
WLAN_EXPORT void RaduruControl_Reset(void) { LockedLibrary::Reset(); }

}  // extern "C"
