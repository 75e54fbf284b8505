#include "platform/registry_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/ascii_case.h"
#include "platform/base_folder.h"
#include "platform/sqlite_database.h"

namespace {

constexpr int kSchemaVersion = 1;
constexpr int64_t kRootKeyId = 1;

// Keys live in one flat table under their lower-cased full path, so a lookup
// is one indexed query and a subtree is one range ("p\" up to "p]": the
// backslash and the next byte after it).
constexpr const char* kSchema = R"sql(
CREATE TABLE keys(
  id INTEGER PRIMARY KEY,
  path_lower TEXT NOT NULL UNIQUE,
  parent_id INTEGER,
  name TEXT NOT NULL,
  last_write INTEGER NOT NULL);
CREATE INDEX keys_by_parent ON keys(parent_id, path_lower);
CREATE TABLE vals(
  id INTEGER PRIMARY KEY,
  key_id INTEGER NOT NULL,
  name TEXT NOT NULL,
  name_lower TEXT NOT NULL,
  type INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE(key_id, name_lower));
)sql";

constexpr const char* kRootKeyRow =
    "INSERT INTO keys(id, path_lower, parent_id, name, last_write) VALUES(1, '', NULL, '', 0)";

constexpr const char* kSubtree =
    "(path_lower = ?1 OR (path_lower >= ?1 || '\\' AND path_lower < ?1 || ']'))";

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ::LowerAscii(c);
  return lower;
}

std::vector<std::string> PathParts(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string JoinLower(const std::vector<std::string>& parts, size_t count) {
  std::string joined;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) joined += '\\';
    joined += LowerAscii(parts[i]);
  }
  return joined;
}

std::string NormalizedLower(std::string_view path) {
  const auto parts = PathParts(path);
  return JoinLower(parts, parts.size());
}

uint64_t SystemFileTime() {
  constexpr uint64_t kUnixEpochAsFileTime = 116444736000000000ull;
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return kUnixEpochAsFileTime +
         static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() /
                               100);
}

const char* RootFileName(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::LocalMachine:
      return "HKLM.sqlite3";
    case RegistryRoot::CurrentUser:
      return "HKCU.sqlite3";
  }
  return "";
}

struct ObservedKey {
  RegistryRoot root;
  std::string pathLower;
  RegistryValueObserver observer;
};

// Registered at start-up, read on every write; any thread may write.
std::mutex& ObserversLock() {
  static std::mutex lock;
  return lock;
}
std::vector<ObservedKey>& Observers() {
  static std::vector<ObservedKey> observers;
  return observers;
}

}  // namespace

std::string RegistryValueText(const RegistryValue& value) {
  if (value.type == REG_SZ || value.type == REG_EXPAND_SZ)
    return ReadFixedText(value.data, 0, value.data.size());
  return std::string(value.data.begin(), value.data.end());
}

std::vector<uint8_t> RegistryStringBytes(std::string_view text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

std::vector<uint8_t> RegistryDwordBytes(uint32_t value) {
  std::vector<uint8_t> bytes(4);
  WriteU32LE(bytes, 0, value);
  return bytes;
}

namespace {

using sqlitedb::EnableWal;
using sqlitedb::Exec;
using sqlitedb::QueryInt;
using sqlitedb::QueryText;
using sqlitedb::Statement;
using sqlitedb::Transaction;

enum class FileFormat { Current, Empty, Other };

// What the file holds; nullopt (with *problem set) when it cannot be read.
std::optional<FileFormat> ReadFormat(sqlite3* db, std::string* problem) {
  const auto version = QueryInt(db, "PRAGMA user_version");
  const auto tables = QueryInt(db, "SELECT count(*) FROM sqlite_schema");
  if (!version || !tables) {
    *problem = sqlite3_errmsg(db);
    return std::nullopt;
  }
  if (*version == kSchemaVersion) {
    // A file with our format number but a table gone would fail every
    // write later, after callers were told the store is usable.
    if (QueryInt(db,
                 "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN "
                 "('keys', 'vals')") == 2)
      return FileFormat::Current;
    *problem = "damaged (a table of the registry is missing)";
    return FileFormat::Other;
  }
  if (*version == 0 && *tables == 0) return FileFormat::Empty;
  *problem = "not a registry file of this program (format " + std::to_string(*version) + ")";
  return FileFormat::Other;
}

// Its reads form one snapshot: another process may give a fresh file its
// schema between two of them, which would look like a foreign file.
std::optional<FileFormat> FormatOf(sqlite3* db, std::string* problem) {
  const bool own = sqlite3_get_autocommit(db) != 0 && Exec(db, "BEGIN");
  const std::optional<FileFormat> format = ReadFormat(db, problem);
  if (own) Exec(db, "COMMIT");
  return format;
}

// Gives a fresh file the schema. Another process may be doing the same at
// this moment, hence the check again inside the write transaction.
bool PrepareSchema(sqlite3* db, std::string* problem) {
  if (!Exec(db, "BEGIN IMMEDIATE")) {
    *problem = sqlite3_errmsg(db);
    return false;
  }
  bool ready = false;
  switch (FormatOf(db, problem).value_or(FileFormat::Other)) {
    case FileFormat::Current:
      ready = true;
      break;
    case FileFormat::Empty:
      ready = Exec(db, kSchema) && Exec(db, kRootKeyRow) && Exec(db, "PRAGMA user_version = 1");
      if (!ready) *problem = sqlite3_errmsg(db);
      break;
    case FileFormat::Other:
      break;
  }
  if (ready && Exec(db, "COMMIT")) return true;
  if (ready) *problem = sqlite3_errmsg(db);
  Exec(db, "ROLLBACK");
  return false;
}

// Builds a missing file whole under a temporary name and links it into
// place, so that no process ever finds it half made. Readying it in place
// cost a dozen flushes before the first window (the journal switch, the
// schema's transaction, the checkpoint at close); built aside it needs one.
// The folder is not flushed here: SQLite flushes it when the first write
// creates the write-ahead log, before anything of the user's depends on the
// file, and a file lost before then is only built again. Another process
// that links its own first wins, and this one uses that file. "" when the
// file is there.
std::string CreateFileAside(const std::string& file) {
  std::string temporary = file + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);  // mode 0600, like the file
  if (fd < 0) return std::strerror(errno);
  std::string problem;
  sqlite3* db = sqlitedb::Open(temporary, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, 0, problem);
  // Nothing to protect while nobody else can see the file: no journal, no
  // flush until it is whole.
  const bool built = db != nullptr && Exec(db, "PRAGMA journal_mode=OFF") &&
                     Exec(db, "PRAGMA synchronous=OFF") && Exec(db, kSchema) &&
                     Exec(db, kRootKeyRow) && Exec(db, "PRAGMA user_version = 1") &&
                     QueryText(db, "PRAGMA journal_mode=WAL") == "wal";
  if (db != nullptr && !built) problem = sqlite3_errmsg(db);
  sqlite3_close(db);
  if (built && ::fsync(fd) != 0) problem = std::strerror(errno);
  ::close(fd);
  if (problem.empty() && ::link(temporary.c_str(), file.c_str()) != 0 && errno != EEXIST)
    problem = std::strerror(errno);
  ::unlink(temporary.c_str());
  return problem;
}

// Checks the file before anything writes to it, since a damaged or foreign
// file must stay exactly as it is for whoever wants to rescue it; then
// readies it for use. "" when the store is usable.
std::string ProblemOpening(sqlite3* db, RegistryAccess access) {
  const auto check = QueryText(db, "PRAGMA quick_check");
  if (!check) return sqlite3_errmsg(db);
  if (*check != "ok") return "damaged (" + *check + ")";
  std::string problem;
  const auto format = FormatOf(db, &problem);
  if (!format || *format == FileFormat::Other) return problem;
  if (access == RegistryAccess::ReadOnly)
    return *format == FileFormat::Current ? "" : "holds no registry yet";
  // Profiles' keys live in this file: a value overwritten or deleted must not
  // linger in the file's free space.
  if (!EnableWal(db) || !Exec(db, "PRAGMA synchronous=NORMAL") ||
      !Exec(db, "PRAGMA secure_delete=ON"))
    return sqlite3_errmsg(db);
  // Only a fresh file needs the write lock: opening a ready one must not
  // wait for another process's write.
  if (*format == FileFormat::Empty) PrepareSchema(db, &problem);
  return problem;
}

// Whether this process should write `path`. A file whose owner took away
// its write bit stays unwritten even by a process that could override the
// mode (root), as the owner meant.
bool MayWrite(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) != 0 &&
         ::access(path.c_str(), W_OK) == 0;
}

bool HoldsBytes(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

// SQLite gives the side files of a WAL store the main file's mode. A run that
// found the file read-only used to leave them so; once the file is writable
// again they would refuse every write ("attempt to write a readonly
// database"), so they get the owner's write bit back.
void MakeSideFilesWritable(const std::string& file) {
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string side = file + suffix;
    if (::access(side.c_str(), F_OK) == 0 && !MayWrite(side)) ::chmod(side.c_str(), 0600);
  }
}

std::shared_ptr<RegistryStore> Refuse(const std::string& message, std::string* error, bool loud) {
  if (loud) std::fprintf(stderr, "registry: %s\n", message.c_str());
  if (error) *error = message;
  return nullptr;
}

}  // namespace

void RegistryStore::ObserveKey(RegistryRoot root, std::string_view path,
                               RegistryValueObserver observer) {
  const std::lock_guard<std::mutex> guard(ObserversLock());
  Observers().push_back({root, NormalizedLower(path), std::move(observer)});
}

std::vector<RegistryValueObserver> RegistryStore::ObserversOf(std::string_view pathLower) const {
  const std::lock_guard<std::mutex> guard(ObserversLock());
  std::vector<RegistryValueObserver> found;
  for (const ObservedKey& key : Observers())
    if (key.root == root_ && key.pathLower == pathLower) found.push_back(key.observer);
  return found;
}

std::vector<std::string> RegistryStore::ObservedKeysUnder(std::string_view pathLower) const {
  const std::lock_guard<std::mutex> guard(ObserversLock());
  std::vector<std::string> found;
  for (const ObservedKey& key : Observers())
    if (key.root == root_ &&
        (key.pathLower == pathLower || key.pathLower.starts_with(std::string(pathLower) + "\\")))
      found.push_back(key.pathLower);
  return found;
}

std::string RegistryStore::FilePath(RegistryRoot root) {
  return BaseFolder() + "/registry/" + RootFileName(root);
}

bool RegistryStore::FileExists(RegistryRoot root) {
  return ::access(FilePath(root).c_str(), F_OK) == 0;
}

std::shared_ptr<RegistryStore> RegistryStore::Open(RegistryRoot root, std::string* error,
                                                   RegistryAccess access) {
  const RegistryAccess requested = access;
  const std::string file = FilePath(root);
  const bool exists = ::access(file.c_str(), F_OK) == 0;
  if (access == RegistryAccess::ReadWrite) {
    if (exists && (::access(file.c_str(), R_OK) != 0 || !MayWrite(file))) {
      access = RegistryAccess::ReadOnly;
    } else if (exists) {
      MakeSideFilesWritable(file);
    } else {
      // Created here rather than by SQLite so that it is private from its
      // first byte; SQLite gives its side files the same mode.
      if (!EnsurePrivateFolder(BaseFolder() + "/registry"))
        return Refuse("cannot create the folder of " + file + ": " + std::strerror(errno), error,
                      true);
      const std::string problem = CreateFileAside(file);
      if (!problem.empty()) return Refuse("cannot create " + file + ": " + problem, error, true);
    }
  } else if (!exists) {
    return Refuse(file + " does not exist", error, false);
  }

  // A file that may not be written is read as it stands: a plain read-only
  // connection would create side files there that nothing removes. Changes
  // still waiting in its write-ahead log cannot be read that way.
  std::string name = file;
  if (access == RegistryAccess::ReadOnly && !MayWrite(file)) {
    if (HoldsBytes(file + "-wal"))
      return Refuse("cannot use " + file + ": it is read-only and " + file +
                        "-wal holds changes not yet written into it; make it writable again",
                    error, true);
    name = sqlitedb::FileUri(file, "immutable=1");
  }
  const int flags =
      (access == RegistryAccess::ReadWrite ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) |
      SQLITE_OPEN_NOMUTEX;
  std::string fault;
  sqlite3* db = sqlitedb::Open(name, flags, kBusyWaitMs, fault);
  if (db == nullptr) return Refuse("cannot open " + file + ": " + fault, error, true);

  const std::string problem = ProblemOpening(db, access);
  if (!problem.empty()) {
    sqlite3_close(db);
    return Refuse("cannot use " + file + ": " + problem + "; the file was left untouched", error,
                  true);
  }
  // The check read every page of the file; a kept connection needs few.
  sqlite3_db_release_memory(db);
  return std::shared_ptr<RegistryStore>(new RegistryStore(root, requested, access, db, file));
}

std::shared_ptr<RegistryStore> RegistryStore::Kept(RegistryRoot root, std::string* error) {
  thread_local std::array<std::shared_ptr<RegistryStore>, 2> kept;
  std::shared_ptr<RegistryStore>& store = kept.at(static_cast<size_t>(root));
  if (store && store->IsCurrent()) return store;
  // Let go of first: the last connection's close folds the write-ahead log
  // back into the file, which a read-only file needs before it can be read.
  store.reset();
  store = Open(root, error);
  return store;
}

RegistryStore::RegistryStore(RegistryRoot root, RegistryAccess requested, RegistryAccess access,
                             sqlite3* db, std::string file)
    : root_(root),
      requested_(requested),
      access_(access),
      db_(db),
      statements_(std::make_unique<sqlitedb::StatementCache>(db)),
      file_(std::move(file)),
      identity_(IdentityOf(file_)),
      now_(SystemFileTime) {}

RegistryStore::~RegistryStore() {
  statements_.reset();
  sqlite3_close(db_);
}

std::optional<RegistryStore::FileIdentity> RegistryStore::IdentityOf(const std::string& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

bool RegistryStore::IsCurrent() const {
  if (!identity_ || file_ != FilePath(root_) || IdentityOf(file_) != identity_) return false;
  return requested_ == RegistryAccess::ReadOnly || writable() == MayWrite(file_);
}

void RegistryStore::SetBusyWait(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

bool RegistryStore::TruncateLog() {
  // One row: whether a reader kept the checkpoint from finishing, then frame counts.
  const std::optional<int64_t> blocked = QueryInt(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
  return blocked && *blocked == 0 ? true : Fail("folding the write-ahead log");
}

std::optional<int64_t> RegistryStore::DataVersion() {
  Statement version(*statements_, "PRAGMA data_version");
  if (version.Step() != SQLITE_ROW) return std::nullopt;
  return version.Int(0);
}

bool RegistryStore::WriteTogether(const std::function<bool()>& writes) {
  if (!CheckWritable()) return false;
  Transaction transaction(db_, true);
  if (!transaction.ok()) return Fail("WriteTogether");
  return writes() && (transaction.Commit() || Fail("WriteTogether"));
}

bool RegistryStore::Fail(const char* operation) {
  const int code = sqlite3_errcode(db_);
  if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
    std::fprintf(stderr, "registry: %s on %s failed: %s\n", operation, file_.c_str(),
                 sqlite3_errmsg(db_));
  return false;
}

std::optional<int64_t> RegistryStore::KeyId(std::string_view pathLower) {
  Statement find(db_, "SELECT id FROM keys WHERE path_lower = ?1");
  if (find.Bind(1, pathLower).Step() != SQLITE_ROW) return std::nullopt;
  return find.Int(0);
}

void RegistryStore::Touch(int64_t keyId) {
  Statement touch(db_, "UPDATE keys SET last_write = ?2 WHERE id = ?1");
  touch.Bind(1, keyId).Bind(2, static_cast<int64_t>(now_())).Run();
}

std::optional<std::string> RegistryStore::StoredValueName(int64_t keyId,
                                                          std::string_view nameLower) {
  Statement find(db_, "SELECT name FROM vals WHERE key_id = ?1 AND name_lower = ?2");
  if (find.Bind(1, keyId).Bind(2, nameLower).Step() != SQLITE_ROW) return std::nullopt;
  return find.Text(0);
}

bool RegistryStore::KeyExists(std::string_view path) {
  return KeyId(NormalizedLower(path)).has_value();
}

bool RegistryStore::CheckWritable() {
  // A kept store checks the file each time: its owner may have taken the
  // write bit away since it was opened.
  if (writable() && MayWrite(file_)) return true;
  if (!toldReadOnly_)
    std::fprintf(stderr, "registry: %s is read-only; changes to it are not saved\n", file_.c_str());
  toldReadOnly_ = true;
  return false;
}

bool RegistryStore::CreateKey(std::string_view path) {
  if (!CheckWritable()) return false;
  const auto parts = PathParts(path);
  if (KeyId(JoinLower(parts, parts.size()))) return true;

  Transaction transaction(db_, true);
  if (!transaction.ok()) return Fail("CreateKey");
  int64_t parent = kRootKeyId;
  for (size_t depth = 1; depth <= parts.size(); ++depth) {
    const std::string lower = JoinLower(parts, depth);
    if (const auto existing = KeyId(lower)) {
      parent = *existing;
      continue;
    }
    Statement insert(
        db_, "INSERT INTO keys(path_lower, parent_id, name, last_write) VALUES(?1, ?2, ?3, ?4)");
    if (!insert.Bind(1, lower)
             .Bind(2, parent)
             .Bind(3, parts[depth - 1])
             .Bind(4, static_cast<int64_t>(now_()))
             .Run())
      return Fail("CreateKey");
    Touch(parent);
    parent = sqlite3_last_insert_rowid(db_);
  }
  return transaction.Commit() || Fail("CreateKey");
}

bool RegistryStore::DeleteKey(std::string_view path) {
  const std::string lower = NormalizedLower(path);
  if (!CheckWritable()) return false;
  if (lower.empty()) return false;

  Transaction transaction(db_, true);
  if (!transaction.ok()) return Fail("DeleteKey");
  if (!KeyId(lower)) return false;
  Statement parentOf(db_, "SELECT parent_id FROM keys WHERE path_lower = ?1");
  if (parentOf.Bind(1, lower).Step() != SQLITE_ROW) return Fail("DeleteKey");
  const int64_t parent = parentOf.Int(0);

  // The values of observed keys inside the subtree go with it.
  std::vector<std::pair<std::string, std::vector<std::string>>> observedValues;
  for (std::string& observed : ObservedKeysUnder(lower)) {
    std::vector<std::string> names = ValueNames(observed);
    observedValues.emplace_back(std::move(observed), std::move(names));
  }

  Statement values(
      db_,
      (std::string("DELETE FROM vals WHERE key_id IN (SELECT id FROM keys WHERE ") + kSubtree + ")")
          .c_str());
  Statement keys(db_, (std::string("DELETE FROM keys WHERE ") + kSubtree).c_str());
  if (!values.Bind(1, lower).Run() || !keys.Bind(1, lower).Run()) return Fail("DeleteKey");
  Touch(parent);
  if (!transaction.Commit()) return Fail("DeleteKey");
  for (const auto& [key, names] : observedValues)
    for (const RegistryValueObserver& observer : ObserversOf(key))
      for (const std::string& name : names) observer(name, nullptr);
  return true;
}

std::optional<RegistryValue> RegistryStore::GetValue(std::string_view path, std::string_view name) {
  Statement find(*statements_,
                 "SELECT v.type, v.data FROM vals v JOIN keys k ON v.key_id = k.id "
                 "WHERE k.path_lower = ?1 AND v.name_lower = ?2");
  const int step = find.Bind(1, NormalizedLower(path)).Bind(2, LowerAscii(name)).Step();
  if (step != SQLITE_ROW) {
    if (step != SQLITE_DONE) Fail("GetValue");
    return std::nullopt;
  }
  return RegistryValue{static_cast<uint32_t>(find.Int(0)), find.Blob(1)};
}

bool RegistryStore::SetValue(std::string_view path, std::string_view name, uint32_t type,
                             ByteSpan data) {
  if (!CheckWritable()) return false;
  const std::string lower = NormalizedLower(path);
  const std::string nameLower = LowerAscii(name);

  Transaction transaction(db_, true);
  if (!transaction.ok()) return Fail("SetValue");
  const auto keyId = KeyId(lower);
  if (!keyId) return false;
  Statement upsert(
      db_,
      "INSERT INTO vals(key_id, name, name_lower, type, data) VALUES(?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(key_id, name_lower) DO UPDATE SET type = excluded.type, data = excluded.data");
  if (!upsert.Bind(1, *keyId)
           .Bind(2, name)
           .Bind(3, nameLower)
           .Bind(4, int64_t{type})
           .BindBlob(5, data)
           .Run())
    return Fail("SetValue");
  Touch(*keyId);
  const std::string storedName = StoredValueName(*keyId, nameLower).value_or(std::string(name));
  if (!transaction.Commit()) return Fail("SetValue");

  const std::vector<RegistryValueObserver> observers = ObserversOf(lower);
  if (!observers.empty()) {
    const RegistryValue value{type, std::vector<uint8_t>(data.begin(), data.end())};
    for (const RegistryValueObserver& observer : observers) observer(storedName, &value);
  }
  return true;
}

bool RegistryStore::DeleteValue(std::string_view path, std::string_view name) {
  if (!CheckWritable()) return false;
  const std::string lower = NormalizedLower(path);
  const std::string nameLower = LowerAscii(name);

  Transaction transaction(db_, true);
  if (!transaction.ok()) return Fail("DeleteValue");
  const auto keyId = KeyId(lower);
  if (!keyId) return false;
  const auto storedName = StoredValueName(*keyId, nameLower);
  if (!storedName) return false;
  Statement remove(db_, "DELETE FROM vals WHERE key_id = ?1 AND name_lower = ?2");
  if (!remove.Bind(1, *keyId).Bind(2, nameLower).Run()) return Fail("DeleteValue");
  Touch(*keyId);
  if (!transaction.Commit()) return Fail("DeleteValue");

  for (const RegistryValueObserver& observer : ObserversOf(lower)) observer(*storedName, nullptr);
  return true;
}

std::vector<std::string> RegistryStore::SubKeyNames(std::string_view path) {
  return Names("SubKeyNames",
               "SELECT c.name FROM keys c JOIN keys k ON c.parent_id = k.id "
               "WHERE k.path_lower = ?1 ORDER BY c.path_lower, c.name",
               path);
}

std::vector<std::string> RegistryStore::ValueNames(std::string_view path) {
  return Names("ValueNames",
               "SELECT v.name FROM vals v JOIN keys k ON v.key_id = k.id "
               "WHERE k.path_lower = ?1 ORDER BY v.id",
               path);
}

std::vector<std::string> RegistryStore::Names(const char* operation, const char* sql,
                                              std::string_view path) {
  std::vector<std::string> names;
  // Kept prepared: the window lists the stored profiles on every tick.
  Statement list(*statements_, sql);
  list.Bind(1, NormalizedLower(path));
  int step;
  while ((step = list.Step()) == SQLITE_ROW) names.push_back(list.Text(0));
  if (step != SQLITE_DONE) Fail(operation);
  return names;
}

std::optional<KeyInfo> RegistryStore::QueryKeyInfo(std::string_view path) {
  Transaction snapshot(db_, false);
  Statement key(db_, "SELECT id, last_write FROM keys WHERE path_lower = ?1");
  const int step = key.Bind(1, NormalizedLower(path)).Step();
  if (step != SQLITE_ROW) {
    if (step != SQLITE_DONE) Fail("QueryKeyInfo");
    return std::nullopt;
  }
  KeyInfo info;
  const int64_t id = key.Int(0);
  info.lastWriteTime = static_cast<uint64_t>(key.Int(1));

  Statement subKeys(db_,
                    "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0) FROM keys WHERE "
                    "parent_id = ?1");
  Statement values(db_,
                   "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0), "
                   "coalesce(max(length(data)), 0) FROM vals WHERE key_id = ?1");
  if (subKeys.Bind(1, id).Step() != SQLITE_ROW || values.Bind(1, id).Step() != SQLITE_ROW) {
    Fail("QueryKeyInfo");
    return std::nullopt;
  }
  info.subKeyCount = static_cast<uint32_t>(subKeys.Int(0));
  info.maxSubKeyNameLength = static_cast<uint32_t>(subKeys.Int(1));
  info.valueCount = static_cast<uint32_t>(values.Int(0));
  info.maxValueNameLength = static_cast<uint32_t>(values.Int(1));
  info.maxValueDataSize = static_cast<uint32_t>(values.Int(2));
  return info;
}
