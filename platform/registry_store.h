// Persistent hierarchical key/value store standing in for the registry: one
// SQLite file per root under BaseFolder()/registry. Key paths ("Software\A\B")
// and value names keep their spelling but are looked up without regard to
// ASCII case, as the registry does; the empty value name is the unnamed
// default value. Every write is one transaction, so several processes may use
// the same file at once. A corrupt or unreadable file makes Open fail with a
// message naming it; the file is never overwritten or recreated. A file that
// may not be written opens read-only and leaves no side files behind.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

struct sqlite3;
namespace sqlitedb {
class StatementCache;
}

enum class RegistryRoot { LocalMachine, CurrentUser };

// Handle-like names for the two roots, as callers of the registry know them.
inline constexpr RegistryRoot HKEY_LOCAL_MACHINE = RegistryRoot::LocalMachine;
inline constexpr RegistryRoot HKEY_CURRENT_USER = RegistryRoot::CurrentUser;

// Registry value types, with the registry's own numbers.
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;
inline constexpr uint32_t REG_MULTI_SZ = 7;

struct RegistryValue {
  uint32_t type = REG_NONE;
  std::vector<uint8_t> data;
};

// The text a value holds: string types end at their first zero byte (stored
// strings need not carry one), every other type gives all its bytes.
std::string RegistryValueText(const RegistryValue& value);
// How texts and numbers are stored: a text with its terminating zero (REG_SZ),
// a 32-bit number as 4 little-endian bytes (REG_DWORD).
std::vector<uint8_t> RegistryStringBytes(std::string_view text);
std::vector<uint8_t> RegistryDwordBytes(uint32_t value);

// Lengths are in bytes (names are narrow strings).
struct KeyInfo {
  uint32_t subKeyCount = 0;
  uint32_t maxSubKeyNameLength = 0;
  uint32_t valueCount = 0;
  uint32_t maxValueNameLength = 0;
  uint32_t maxValueDataSize = 0;
  uint64_t lastWriteTime = 0;  // 100-ns intervals since 1601-01-01 UTC, as the registry counts
};

// Told of every committed change to one value of an observed key: the value's
// stored name, and its new value or null when it was deleted (with its key,
// or with a key above it).
using RegistryValueObserver =
    std::function<void(std::string_view name, const RegistryValue* value)>;

enum class RegistryAccess {
  ReadWrite,  // creates the file when missing; falls back to ReadOnly when its owner may not write
              // it
  ReadOnly,   // no write access: every write fails, a missing file opens nothing
};

// One open root. Cheap to open; thread-compatible (one thread at a time per
// object, any number of objects and processes on the same file).
class RegistryStore {
 public:
  ~RegistryStore();
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;

  // Opens the root's file under BaseFolder(). On failure returns null, and a
  // message naming the file goes to *error (when given) and, for a file that
  // exists but cannot be used, to stderr.
  static std::shared_ptr<RegistryStore> Open(RegistryRoot root, std::string* error = nullptr,
                                             RegistryAccess access = RegistryAccess::ReadWrite);
  // The calling thread's connection to `root`, kept between calls and opened
  // again when it no longer serves the file (see IsCurrent): a thread then
  // opens and checks each file once, not for every key it reads. Writable
  // as Open makes it. Null when the file cannot be opened, with *error set.
  static std::shared_ptr<RegistryStore> Kept(RegistryRoot root, std::string* error = nullptr);
  // The file that holds a root under the current base folder.
  static std::string FilePath(RegistryRoot root);
  static bool FileExists(RegistryRoot root);
  // Has every store of this process tell `observer` of the changes to the
  // values of key `path` of `root`. The program registers its observers at
  // start-up; the store itself knows none.
  static void ObserveKey(RegistryRoot root, std::string_view path, RegistryValueObserver observer);

  RegistryRoot root() const { return root_; }
  bool writable() const { return access_ == RegistryAccess::ReadWrite; }
  // Whether this store still serves its root as the file now stands: the
  // base folder and the file are the ones it opened (not removed or replaced
  // since), and for a store asked for writing, the file's write bit is as it
  // was. A store kept between calls asks this first and opens the root again
  // when not (closing it folds its write-ahead log into the file, which a
  // read-only file needs, since it is read without its log). Writes also
  // refuse once the file's write bit is taken away.
  bool IsCurrent() const;
  // How long a write waits for another connection's lock before it fails;
  // kBusyWaitMs unless set. A kept store's users set theirs when they take it.
  static constexpr int kBusyWaitMs = 5000;
  void SetBusyWait(int milliseconds);
  // Folds the write-ahead log into the file and empties it, so that what
  // was overwritten (deleted content is zeroed in the file itself) leaves no
  // old copy in the log. False when a reader kept it from finishing.
  bool TruncateLog();
  // Moves when another connection, of this process or another, committed a
  // change to the file since this store last looked; this store's own writes
  // leave it. Nullopt when it cannot be read.
  std::optional<int64_t> DataVersion();
  // Runs `writes` as one transaction: every change it makes lands, or none
  // does when it returns false or the commit fails.
  bool WriteTogether(const std::function<bool()>& writes);

  // Path "" is the root itself, which always exists. Empty path components
  // ("A\\B", a trailing "\") are ignored.
  bool KeyExists(std::string_view path);
  // Creates the key and any missing parents; true when it exists afterwards.
  bool CreateKey(std::string_view path);
  // Deletes the key with all its subkeys and values. The root cannot be deleted.
  bool DeleteKey(std::string_view path);

  std::optional<RegistryValue> GetValue(std::string_view path, std::string_view name);
  // The key must exist. A value keeps the spelling of its name from its first write.
  bool SetValue(std::string_view path, std::string_view name, uint32_t type, ByteSpan data);
  bool DeleteValue(std::string_view path, std::string_view name);

  // Subkeys in case-insensitive alphabetical order; values in creation order.
  std::vector<std::string> SubKeyNames(std::string_view path);
  std::vector<std::string> ValueNames(std::string_view path);
  std::optional<KeyInfo> QueryKeyInfo(std::string_view path);

  // Source of last-write times (default: the system's wall clock).
  void SetTimeSource(std::function<uint64_t()> now) { now_ = std::move(now); }

 private:
  struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
  };
  static std::optional<FileIdentity> IdentityOf(const std::string& file);

  RegistryStore(RegistryRoot root, RegistryAccess requested, RegistryAccess access, sqlite3* db,
                std::string file);

  bool Fail(const char* operation);
  // Whether a write may go ahead now; one that may not fails, and the first
  // says so on stderr.
  bool CheckWritable();
  // The observers of key `pathLower` of this root.
  std::vector<RegistryValueObserver> ObserversOf(std::string_view pathLower) const;
  // The observed keys of this root in the subtree `pathLower`.
  std::vector<std::string> ObservedKeysUnder(std::string_view pathLower) const;
  std::optional<int64_t> KeyId(std::string_view pathLower);
  // The first column of every row `sql` gives for the key `path` (bound as ?1).
  std::vector<std::string> Names(const char* operation, const char* sql, std::string_view path);
  void Touch(int64_t keyId);
  std::optional<std::string> StoredValueName(int64_t keyId, std::string_view nameLower);

  RegistryRoot root_;
  RegistryAccess requested_;  // what the caller asked for
  RegistryAccess access_;     // what the file allowed
  sqlite3* db_;
  std::unique_ptr<sqlitedb::StatementCache> statements_;
  std::string file_;
  std::optional<FileIdentity> identity_;  // of file_, when opened
  std::function<uint64_t()> now_;
  bool toldReadOnly_ = false;
};
