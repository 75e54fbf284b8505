/*
 * Keeps the takeover note as small JSON files named takeover-<interface>.json in a private runtime
 * folder. Writing replaces a file atomically. Reading first checks that the folder is private,
 * then reads the file under a size cap and parses it with depth and length limits and a closed set
 * of keys. RestoreLeftoverTakeovers scans the folder and skips records whose process is still
 * alive in this boot. It removes a record only after the restore callback succeeds, and removes
 * unparseable records at once.
 */
#include "raduru/takeover_record.h"

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/atomic_file.h"
#include "platform/checked_json.h"
#include "platform/private_file.h"

namespace raduru {
namespace {

constexpr const char* kPrefix = "takeover-";
constexpr const char* kSuffix = ".json";
// A record is a few short texts; anything larger is not one.
constexpr size_t kMaxRecordBytes = 4096;
constexpr size_t kMaxDepth = 2;
constexpr size_t kMaxText = 512;

// Signal 0 only probes whether the process exists. ESRCH means it is gone. Any other failure, such
// as a live process of another user, counts as alive. A pid of 0 or below is treated as gone and
// never handed to kill.
bool ProcessGone(int64_t pid) {
  return pid <= 0 || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
}

// The record in `text`, read from `path`.
std::optional<TakeoverRecord> ParseTakeoverRecord(const std::string& text, const std::string& path,
                                                  std::string& fault) {
  std::string parseFault;
  // A parse failure is prefixed with the file's path, so log lines name the file.
  const std::optional<nlohmann::json> document = ParseCheckedJson(text, kMaxDepth, parseFault);
  if (!document) {
    fault = path + ": " + parseFault;
    return std::nullopt;
  }
  JsonFaults faults(path);
  const JsonObjectReader reader(*document, "", faults);
  TakeoverRecord record;
  // "bus" is left by earlier versions; it is read past, never used.
  std::string ignoredBus;
  // The chain stops at the first failing check. Only "interface" and "pid" are required: a record
  // without "boot" leaves bootId empty. The pid must lie between 1 and INT32_MAX.
  const bool read = reader.IsObject() && reader.OnlyKnown({"interface", "bus", "pid", "boot"}) &&
                    reader.Require("interface") && reader.Require("pid") &&
                    reader.Text("interface", kMaxText, record.interfaceName) &&
                    reader.Text("bus", kMaxText, ignoredBus) &&
                    reader.Number("pid", 1, INT32_MAX, record.pid) &&
                    reader.Text("boot", kMaxText, record.bootId);
  // An interface key that is present but empty is still rejected. When the reader left no message
  // of its own, the fault falls back to "no interface".
  if (!read || record.interfaceName.empty()) {
    fault = faults.message().empty() ? path + ": no interface" : faults.message();
    return std::nullopt;
  }
  return record;
}

}  // namespace

std::string TakeoverFolder(std::string& fault) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // No runtime folder gives an empty result with fault left untouched, so callers cannot treat the
  // fault as always set.
  if (runtime == nullptr || *runtime == '\0') return {};
  std::string folder = std::string(runtime) + "/raduru";
  // An existing folder is accepted here. The privacy check that follows decides whether it may be
  // used.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    fault = folder + ": " + std::strerror(errno);
    return {};
  }
  if (!IsPrivateFolder(folder, fault)) return {};
  return folder;
}

std::string TakeoverPath(const std::string& folder, const std::string& interfaceName) {
  return folder + "/" + kPrefix + interfaceName + kSuffix;
}

bool WriteTakeoverRecord(const std::string& path, const TakeoverRecord& record) {
  const nlohmann::json document{
      {"interface", record.interfaceName}, {"pid", record.pid}, {"boot", record.bootId}};
  // The record is written without any "bus" key, as pretty-printed JSON ending in a newline.
  return ReplaceFileAtomically(path, document.dump(2) + "\n");
}

std::optional<TakeoverRecord> ReadTakeoverRecord(const std::string& path, std::string& fault) {
  // Checks the containing folder before opening the file itself.
  if (!IsPrivateFolder(std::filesystem::path(path).parent_path().string(), fault))
    return std::nullopt;
  const std::optional<std::string> text = ReadPrivateFile(path, kMaxRecordBytes, fault);
  if (!text) return std::nullopt;
  return ParseTakeoverRecord(*text, path, fault);
}

std::string CurrentBootId() {
  std::ifstream file("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(file, id);
  // Empty when the kernel file cannot be read.
  return id;
}

void RestoreLeftoverTakeovers(const std::string& folder,
                              const std::function<bool(const TakeoverRecord&)>& restore,
                              const std::function<void(const std::string&)>& log) {
  // An empty folder is what TakeoverFolder returns on failure, so there is nothing to scan.
  if (folder.empty()) return;
  std::string folderFault;
  if (!IsPrivateFolder(folder, folderFault)) {
    log("Takeover records ignored: " + folderFault);
    return;
  }
  std::error_code error;
  const std::string boot = CurrentBootId();
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // Only names that start with the prefix and end with ".json" are considered. Other files in
    // the folder are left untouched.
    if (name.rfind(kPrefix, 0) != 0 || name.size() <= std::string(kSuffix).size() ||
        name.compare(name.size() - std::string(kSuffix).size(), std::string::npos, kSuffix) != 0)
      continue;
    const std::string path = entry.path().string();
    std::string fault;
    const std::optional<std::string> text = ReadPrivateFile(path, kMaxRecordBytes, fault);
    // A file that cannot be read under the privacy and size rules is only logged and kept, never
    // deleted.
    if (!text) {
      log("Takeover record ignored: " + fault);
      continue;
    }
    const std::optional<TakeoverRecord> record = ParseTakeoverRecord(*text, path, fault);
    // A file read as this user's own but not a valid record is deleted.
    if (!record) {
      log("Takeover record removed: " + fault);
      std::filesystem::remove(path, error);
      continue;
    }
    // An unknown current boot, or a record with no boot id, never matches. Such a record is
    // restored even if its pid happens to be alive.
    const bool sameBoot = !boot.empty() && record->bootId == boot;
    if (sameBoot && !ProcessGone(record->pid)) continue;
    // When restore fails, the record stays and is retried on a later scan.
    if (restore(*record)) std::filesystem::remove(path, error);
  }
}

}  // namespace raduru
