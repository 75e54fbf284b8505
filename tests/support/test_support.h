// Shared test helpers: a private base folder per test, and a scripted stand-in
// for the adapter library that answers chosen OIDs and records every call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "nic/nic_library.h"

// Points WLANUTIL_HOME at a fresh temporary folder for its lifetime and
// removes the folder afterwards.
class TempBaseFolder {
 public:
  TempBaseFolder();
  ~TempBaseFolder();
  TempBaseFolder(const TempBaseFolder&) = delete;
  TempBaseFolder& operator=(const TempBaseFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::optional<std::string> previous_;
};

// One WLAN_MacOIDRequest as the library saw it. `bytes` is the buffer as the
// caller passed it in (before any answer was written).
struct OidRequest {
  uint32_t oid = 0;
  bool query = false;
  uint32_t length = 0;
  std::vector<uint8_t> bytes;
  // Sub-code for OID_JV_CUSTOM requests (u32 at byte 4), else 0.
  uint32_t subcode = 0;
};

struct OidReply {
  bool ok = true;
  uint32_t status = WLAN_NDIS_STATUS_SUCCESS;
  // Query answers: copied into the caller's buffer. Longer than the buffer
  // gives BUFFER_TOO_SHORT with the needed length.
  std::vector<uint8_t> bytes;
};

// An adapter as the scripted library lists it: "Virtual <name>", with a
// fixed driver version and date.
NicInfo MakeNicInfo(uint32_t kind, const std::string& name, const std::string& driverKey);

class ScriptedNicLibrary : public NicLibrary {
 public:
  // Query answers. For OID_JV_CUSTOM use AnswerSubcode: `data` lands at byte 8.
  void Answer(uint32_t oid, std::vector<uint8_t> bytes);
  void AnswerU32(uint32_t oid, uint32_t value);
  void AnswerSubcode(uint32_t subcode, std::vector<uint8_t> data);
  void AnswerSubcodeU32(uint32_t subcode, uint32_t value);
  // Make queries (or sets) of an OID fail with the given NDIS status.
  void FailQuery(uint32_t oid, uint32_t status = WLAN_NDIS_STATUS_FAILURE);
  void FailSet(uint32_t oid, uint32_t status = WLAN_NDIS_STATUS_FAILURE);
  void FailSubcode(uint32_t subcode, uint32_t status = WLAN_NDIS_STATUS_FAILURE);
  // Full control: consulted first; returning nullopt falls back to the script.
  std::function<std::optional<OidReply>(const OidRequest&)> responder;

  std::vector<OidRequest> requests;  // every MacOIDRequest, in order
  std::vector<std::string> calls;    // every other call, by function name

  // Scripted results of the non-OID functions.
  int nicCount = 0;
  std::vector<NicInfo> nics;
  int setSelectedResult = 1;
  int isActive = 1;
  int wzcStatus = 0;
  int suppStatus = 0;
  std::map<std::string, std::vector<uint8_t>> profiles;  // by name
  std::optional<std::vector<uint8_t>> lastApplied;
  // Profiles of `profiles` whose keyring secret is gone: GetProfile refuses
  // them, and the control exports hand them out without it.
  std::set<std::string> needingKey;
  std::set<std::string> awaitingKeyring;  // stored profiles whose keyring was not read yet
  // Where profile secrets are kept; a move to the keyring answers
  // `movedProfiles` (negative: refused with `moveRefusal`) and then leaves
  // none in the file.
  int keyringState = RADURU_KEYRING_ABSENT;
  int secretPlace = RADURU_SECRETS_IN_FILE;
  int profilesWithSecretsInFile = 0;
  int movedProfiles = 0;
  std::string moveRefusal;
  // SaveProfile and RemoveProfile refuse, changing nothing, as over a store
  // that cannot be written.
  bool refuseProfileWrites = false;
  // SaveProfile refuses only a call with these flags.
  std::optional<std::pair<int, int>> refuseSaveFlags;
  std::vector<std::vector<uint8_t>> savedBlobs;  // blobs passed to SaveProfile (copied)
  std::vector<std::pair<int, int>> saveFlags;
  std::vector<uint8_t> lastSupplicantConfig;
  std::vector<uint8_t> lastIpSettings;
  std::vector<ProfileFieldDesc> selectedTable;  // up to its closing row
  // How many rows after the closing row SetSelectedNIC copies into
  // selectedSpareRows: the room the caller promises the library.
  size_t spareRowsToRead = 0;
  std::vector<ProfileFieldDesc> selectedSpareRows;
  size_t blobSize = 1160;
  // The last connection attempt; none keeps the library's answer "no record".
  std::optional<RaduruConnectionOutcome> outcome;
  // The profile store's stamp; none answers as a library without it. Saves
  // and removals move it; a test that changes `profiles` or `lastApplied`
  // as another program would moves it itself.
  std::optional<uint64_t> storeStamp;
  int storeStampReads = 0;

  int GetNICCount() override;
  int GetNICInfo(int index, NicInfo* info) override;
  int SetSelectedNIC(const char* name, const ProfileFieldDesc* table, const char* keyPath, int a,
                     int b) override;
  int IsCurNICActive() override;
  int ReloadNIC() override;
  int MacOIDRequest(uint32_t oid, void* buffer, uint32_t length, uint32_t* bytes, int query,
                    uint32_t* status) override;
  int GetWZCStatus() override;
  void EnableWZCService(int enable) override;
  int GetWPASuppStatus() override;
  int CreateSupplicant() override;
  int ReleaseSupplicant() override;
  int SupplicantEnd() override;
  int ConfigSupplicant(const void* config) override;
  void SetSupplicantLog(const char* path, int flag) override;
  int ApplyIPSetting(const void* settings) override;
  void WriteLog(const char* line) override;
  int GetProfileNameList(char* buffer, int* count) override;
  int GetProfile(const char* name, const uint8_t** blob) override;
  int ProfileNeedsKey(const char* name) override;
  int GetProfileNeedingKey(const char* name, const uint8_t** blob) override;
  int KeyringState() override { return keyringState; }
  int ProfileSecretPlace() override { return secretPlace; }
  int ProfilesWithSecretsInFile() override { return profilesWithSecretsInFile; }
  int MoveProfileSecrets(int toKeyring, char* error, uint32_t errorSize) override;
  int GetLastAppliedProfile(const uint8_t** blob) override;
  int SaveProfile(const uint8_t* blob, int a, int b) override;
  int RemoveProfile(const char* name) override;
  int GetConnectionOutcome(RaduruConnectionOutcome* record) override;
  int GetProfileStoreStamp(uint64_t* stamp) override;

  // The OIDs of the recorded requests, in order (sub-codes not shown).
  std::vector<uint32_t> RequestedOids() const;

 private:
  static uint64_t Key(uint32_t oid, uint32_t subcode) { return (uint64_t{oid} << 32) | subcode; }
  std::map<uint64_t, std::vector<uint8_t>> answers_;
  std::map<uint64_t, uint32_t> queryFailures_;
  std::map<uint64_t, uint32_t> setFailures_;
};

std::vector<uint8_t> U32Bytes(uint32_t value);
