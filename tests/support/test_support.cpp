/*
 * Supplies the shared test doubles: a temporary base folder named by an environment variable,
 * adapter records, and ScriptedNicLibrary. ScriptedNicLibrary records every call and OID request
 * and answers from tables the test fills. An OID reply comes first from the responder hook, then
 * from the failure tables, then from the answers keyed by OID and custom subcode. MacOIDRequest
 * then applies buffer-size rules to whichever reply it chose. The profile calls share a
 * name-to-blob store, sets of profiles that need a key or await the keyring, and a store stamp
 * that saves and removes advance.
 */
#include "tests/support/test_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "nic/ndis.h"
#include "platform/base_folder.h"
#include "platform/bytes.h"

// The variable's previous value is saved before it is overridden, so the destructor can restore
// it. A failed mkdtemp aborts, since no test can run without the folder.
TempBaseFolder::TempBaseFolder() {
  if (const char* old = std::getenv(kBaseFolderVariable)) previous_ = old;
  std::string pattern = (std::filesystem::temp_directory_path() / "wlantest-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
  setenv(kBaseFolderVariable, path_.c_str(), 1);
}

// Removal errors are ignored so the destructor never throws.
TempBaseFolder::~TempBaseFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  if (previous_)
    setenv(kBaseFolderVariable, previous_->c_str(), 1);
  else
    unsetenv(kBaseFolderVariable);
}

// Driver version and date are fixed values; the display name is the adapter name with "Virtual "
// in front.
NicInfo MakeNicInfo(uint32_t kind, const std::string& name, const std::string& driverKey) {
  NicInfo info{};
  info.AdapterKind = kind;
  CopyToFixed(info.DisplayName, "Virtual " + name);
  CopyToFixed(info.AdapterName, name);
  CopyToFixed(info.DriverKey, driverKey);
  CopyToFixed(info.DriverVersion, "3.1.0.7");
  CopyToFixed(info.DriverDate, "12-1-2005");
  return info;
}

// Little-endian; for example, 1 gives the bytes 01 00 00 00.
std::vector<uint8_t> U32Bytes(uint32_t value) {
  std::vector<uint8_t> bytes(4);
  WriteU32LE(bytes, 0, value);
  return bytes;
}

void ScriptedNicLibrary::Answer(uint32_t oid, std::vector<uint8_t> bytes) {
  // Plain OIDs are keyed with subcode 0, while custom-OID answers are keyed with their own
  // subcode.
  answers_[Key(oid, 0)] = std::move(bytes);
}
void ScriptedNicLibrary::AnswerU32(uint32_t oid, uint32_t value) { Answer(oid, U32Bytes(value)); }
void ScriptedNicLibrary::AnswerSubcode(uint32_t subcode, std::vector<uint8_t> data) {
  answers_[Key(ndis::OID_JV_CUSTOM, subcode)] = std::move(data);
}
void ScriptedNicLibrary::AnswerSubcodeU32(uint32_t subcode, uint32_t value) {
  AnswerSubcode(subcode, U32Bytes(value));
}
void ScriptedNicLibrary::FailQuery(uint32_t oid, uint32_t status) {
  queryFailures_[Key(oid, 0)] = status;
}
void ScriptedNicLibrary::FailSet(uint32_t oid, uint32_t status) {
  setFailures_[Key(oid, 0)] = status;
}
void ScriptedNicLibrary::FailSubcode(uint32_t subcode, uint32_t status) {
  // A subcode failure applies to both reading and setting that subcode.
  queryFailures_[Key(ndis::OID_JV_CUSTOM, subcode)] = status;
  setFailures_[Key(ndis::OID_JV_CUSTOM, subcode)] = status;
}

// Returned in request order, repeats included.
std::vector<uint32_t> ScriptedNicLibrary::RequestedOids() const {
  std::vector<uint32_t> oids;
  for (const auto& request : requests) oids.push_back(request.oid);
  return oids;
}

int ScriptedNicLibrary::MacOIDRequest(uint32_t oid, void* buffer, uint32_t length, uint32_t* bytes,
                                      int query, uint32_t* status) {
  auto* data = static_cast<uint8_t*>(buffer);
  OidRequest request;
  request.oid = oid;
  request.query = query != 0;
  request.length = length;
  // The request keeps a copy of the caller's whole buffer, so tests can inspect the data sent in a
  // set.
  if (data != nullptr) request.bytes.assign(data, data + length);
  // A custom request carries its subcode as a little-endian value at byte 4 of the buffer.
  if (oid == ndis::OID_JV_CUSTOM) request.subcode = ReadU32LE(request.bytes, 4);
  requests.push_back(request);

  std::optional<OidReply> reply;
  // A responder that returns a reply overrides every table; one that returns nothing falls through
  // to the tables.
  if (responder) reply = responder(request);
  if (!reply) {
    const uint64_t key = Key(oid, request.subcode);
    const auto& failures = request.query ? queryFailures_ : setFailures_;
    if (auto failure = failures.find(key); failure != failures.end()) {
      reply = OidReply{false, failure->second, {}};
    } else if (!request.query) {
      reply = OidReply{};
    } else if (auto answer = answers_.find(key); answer != answers_.end()) {
      reply = OidReply{};
      if (oid == ndis::OID_JV_CUSTOM) {
        // A custom reply echoes the request's first 8 bytes, zero-padded to 8, ahead of the answer
        // data. For example, a 4-byte answer gives a 12-byte reply.
        reply->bytes.assign(request.bytes.begin(),
                            request.bytes.begin() + std::min<size_t>(8, request.bytes.size()));
        reply->bytes.resize(8);
      }
      reply->bytes.insert(reply->bytes.end(), answer->second.begin(), answer->second.end());
    } else {
      // A query with neither an answer nor a failure reports not supported.
      reply = OidReply{false, WLAN_NDIS_STATUS_NOT_SUPPORTED, {}};
    }
  }

  // A successful query reply longer than the buffer copies nothing and reports the size needed.
  // For example, a 12-byte reply into an 8-byte buffer sets *bytes to 12 and returns 0.
  if (reply->ok && request.query && reply->bytes.size() > length) {
    if (bytes != nullptr) *bytes = static_cast<uint32_t>(reply->bytes.size());
    if (status != nullptr) *status = WLAN_NDIS_STATUS_BUFFER_TOO_SHORT;
    return 0;
  }
  if (status != nullptr) *status = reply->status;
  if (!reply->ok) {
    if (bytes != nullptr) *bytes = 0;
    return 0;
  }
  if (request.query && data != nullptr && !reply->bytes.empty())
    std::memcpy(data, reply->bytes.data(), reply->bytes.size());
  // A query reports the reply's size; a set reports the whole input length as taken.
  if (bytes != nullptr)
    *bytes = request.query ? static_cast<uint32_t>(reply->bytes.size()) : length;
  return 1;
}

int ScriptedNicLibrary::GetNICCount() {
  calls.push_back("GetNICCount");
  // nicCount can differ from the size of nics when a test sets it directly.
  return nicCount;
}
int ScriptedNicLibrary::GetNICInfo(int index, NicInfo* info) {
  calls.push_back("GetNICInfo");
  // An out-of-range index or a null record fails, after the call has already been recorded.
  if (index < 0 || static_cast<size_t>(index) >= nics.size() || info == nullptr) return 0;
  *info = nics[static_cast<size_t>(index)];
  return 1;
}
int ScriptedNicLibrary::SetSelectedNIC(const char* name, const ProfileFieldDesc* table,
                                       const char* keyPath, int a, int b) {
  // Null strings are recorded as empty, so the recorded text keeps a fixed shape.
  calls.push_back(std::string("SetSelectedNIC ") + (name ? name : "") + " " +
                  (keyPath ? keyPath : "") + " " + std::to_string(a) + " " + std::to_string(b));
  selectedTable.clear();
  selectedSpareRows.clear();
  // Copies rows up to and including the first one with an empty name, then copies spareRowsToRead
  // rows past it.
  for (const ProfileFieldDesc* row = table; row != nullptr; ++row) {
    selectedTable.push_back(*row);
    if (row->Name[0] == '\0') {
      selectedSpareRows.assign(row + 1, row + 1 + spareRowsToRead);
      break;
    }
  }
  return setSelectedResult;
}
int ScriptedNicLibrary::IsCurNICActive() {
  calls.push_back("IsCurNICActive");
  return isActive;
}
int ScriptedNicLibrary::ReloadNIC() {
  calls.push_back("ReloadNIC");
  return 1;
}
int ScriptedNicLibrary::GetWZCStatus() {
  calls.push_back("GetWZCStatus");
  return wzcStatus;
}
void ScriptedNicLibrary::EnableWZCService(int enable) {
  calls.push_back("EnableWZCService " + std::to_string(enable));
}
int ScriptedNicLibrary::GetWPASuppStatus() {
  calls.push_back("GetWPASuppStatus");
  return suppStatus;
}
int ScriptedNicLibrary::CreateSupplicant() {
  calls.push_back("CreateSupplicant");
  return 1;
}
int ScriptedNicLibrary::ReleaseSupplicant() {
  calls.push_back("ReleaseSupplicant");
  return 1;
}
int ScriptedNicLibrary::SupplicantEnd() {
  calls.push_back("SupplicantEnd");
  return 1;
}
int ScriptedNicLibrary::ConfigSupplicant(const void* config) {
  calls.push_back("ConfigSupplicant");
  const auto* bytes = static_cast<const uint8_t*>(config);
  // Copies a fixed WLAN_SUPPLICANT_CONFIG_SIZE bytes from the record so tests can check them
  // later.
  lastSupplicantConfig.assign(bytes, bytes + WLAN_SUPPLICANT_CONFIG_SIZE);
  return 1;
}
void ScriptedNicLibrary::SetSupplicantLog(const char* path, int flag) {
  calls.push_back(std::string("SetSupplicantLog ") + (path ? path : "") + " " +
                  std::to_string(flag));
}
int ScriptedNicLibrary::ApplyIPSetting(const void* settings) {
  calls.push_back("ApplyIPSetting");
  const auto* bytes = static_cast<const uint8_t*>(settings);
  lastIpSettings.assign(bytes, bytes + WLAN_IP_SETTINGS_SIZE);
  return 1;
}
void ScriptedNicLibrary::WriteLog(const char* line) {
  calls.push_back(std::string("WriteLog ") + (line ? line : ""));
}
int ScriptedNicLibrary::GetProfileNameList(char* buffer, int* count) {
  calls.push_back("GetProfileNameList");
  int n = 0;
  for (const auto& [name, blob] : profiles) {
    // Stops once the list holds as many names as WLAN_PROFILE_NAME_LIST_SIZE divided by the stride
    // allows.
    if (n == WLAN_PROFILE_NAME_LIST_SIZE / WLAN_PROFILE_NAME_STRIDE) break;
    std::strncpy(buffer + n * WLAN_PROFILE_NAME_STRIDE, name.c_str(), WLAN_PROFILE_NAME_MAX);
    ++n;
  }
  *count = n;
  return 1;
}
int ScriptedNicLibrary::GetProfile(const char* name, const uint8_t** blob) {
  calls.push_back(std::string("GetProfile ") + (name ? name : ""));
  auto found = profiles.find(name ? name : "");
  // Profiles that need a key or await the keyring are listed but cannot be read here;
  // GetProfileNeedingKey returns them.
  if (found == profiles.end() || needingKey.count(found->first) != 0 ||
      awaitingKeyring.count(found->first) != 0)
    return 0;
  *blob = found->second.data();
  return 1;
}
int ScriptedNicLibrary::ProfileNeedsKey(const char* name) {
  // Not recorded in calls. An unknown or null name needs nothing.
  if (name == nullptr || profiles.count(name) == 0) return 0;
  // When a name is in both sets, awaiting the keyring takes priority over needing a key.
  if (awaitingKeyring.count(name) != 0) return RADURU_PROFILE_AWAITS_KEYRING;
  return needingKey.count(name) != 0 ? RADURU_PROFILE_NEEDS_KEY : 0;
}
int ScriptedNicLibrary::GetProfileNeedingKey(const char* name, const uint8_t** blob) {
  // profiles[name] is certain to exist, since ProfileNeedsKey returns nonzero only for known
  // names.
  if (ProfileNeedsKey(name) == 0) return 0;
  *blob = profiles[name].data();
  return 1;
}
int ScriptedNicLibrary::MoveProfileSecrets(int toKeyring, char* error, uint32_t errorSize) {
  calls.push_back("MoveProfileSecrets " + std::to_string(toKeyring));
  // A negative count means refusal: moveRefusal is written into the error text and the count is
  // returned unchanged.
  if (movedProfiles < 0) {
    std::snprintf(error, errorSize, "%s", moveRefusal.c_str());
    return movedProfiles;
  }
  // A move to the keyring leaves no profile with secrets in the file.
  if (toKeyring != 0) profilesWithSecretsInFile = 0;
  return movedProfiles;
}
int ScriptedNicLibrary::GetLastAppliedProfile(const uint8_t** blob) {
  calls.push_back("GetLastAppliedProfile");
  if (!lastApplied) return 0;
  *blob = lastApplied->data();
  return 1;
}
int ScriptedNicLibrary::GetConnectionOutcome(RaduruConnectionOutcome* record) {
  calls.push_back("GetConnectionOutcome");
  if (!outcome) return 0;
  *record = *outcome;
  return 1;
}
int ScriptedNicLibrary::SaveProfile(const uint8_t* blob, int a, int b) {
  calls.push_back("SaveProfile " + std::to_string(a) + " " + std::to_string(b));
  // Refused when all writes are refused or when the flag pair matches refuseSaveFlags; a refused
  // save is only recorded.
  if (refuseProfileWrites || refuseSaveFlags == std::make_pair(a, b)) return 0;
  savedBlobs.emplace_back(blob, blob + blobSize);
  saveFlags.emplace_back(a, b);
  // The profile name is read from the blob's first 64 bytes. Saving under an existing name
  // replaces that profile.
  const std::string name = ReadFixedText(savedBlobs.back(), 0, 64);
  profiles[name] = savedBlobs.back();
  needingKey.erase(name);  // saved with its key again
  if (storeStamp) ++*storeStamp;
  return 1;
}
int ScriptedNicLibrary::RemoveProfile(const char* name) {
  calls.push_back(std::string("RemoveProfile ") + (name ? name : ""));
  if (refuseProfileWrites) return 0;
  // The stamp advances even when no profile of that name exists.
  if (storeStamp) ++*storeStamp;
  return profiles.erase(name ? name : "") != 0 ? 1 : 0;
}
int ScriptedNicLibrary::GetProfileStoreStamp(uint64_t* stamp) {
  // Reads are counted even when no stamp is set.
  ++storeStampReads;
  if (!storeStamp) return 0;
  *stamp = *storeStamp;
  return 1;
}
