#include "platform/sqlite_database.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <thread>

namespace sqlitedb {
namespace {

std::atomic<uint64_t> openCount{0};
std::atomic<uint64_t> prepareCount{0};

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  ++prepareCount;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return nullptr;
  }
  return stmt;
}

// Each connection would otherwise set aside room for twenty pages at its
// first read (some 87 KB), whether its file ever needs them or not: pages
// are taken one by one as they are read instead. Only possible before the
// library's first use in the process; later calls change nothing.
void TakePagesAsNeeded() {
  static const bool once = [] {
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    return true;
  }();
  static_cast<void>(once);
}

}  // namespace

sqlite3* Open(const std::string& name, int flags, int busyWaitMs, std::string& fault) {
  TakePagesAsNeeded();
  ++openCount;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
    fault = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, busyWaitMs);
  return db;
}

uint64_t OpenCount() { return openCount.load(); }
uint64_t PrepareCount() { return prepareCount.load(); }

sqlite3_stmt* StatementCache::Get(const char* sql) {
  sqlite3_stmt*& stmt = statements_[sql];
  if (stmt == nullptr) stmt = Prepare(db_, sql);
  return stmt;
}

void StatementCache::Clear() {
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  statements_.clear();
}

Statement::Statement(sqlite3* db, const char* sql) : stmt_(Prepare(db, sql)) {}

Statement::Statement(StatementCache& cache, const char* sql)
    : stmt_(cache.Get(sql)), cached_(true) {}

Statement::~Statement() {
  if (!cached_) {
    sqlite3_finalize(stmt_);
  } else if (stmt_ != nullptr) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

Statement& Statement::Bind(int index, std::string_view text) {
  // An empty view may carry a null pointer, which would bind NULL: the
  // unnamed value would then be neither written nor found.
  if (stmt_)
    sqlite3_bind_text64(stmt_, index, text.empty() ? "" : text.data(), text.size(),
                        SQLITE_TRANSIENT, SQLITE_UTF8);
  return *this;
}

Statement& Statement::Bind(int index, int64_t number) {
  if (stmt_) sqlite3_bind_int64(stmt_, index, number);
  return *this;
}

Statement& Statement::BindBlob(int index, ByteSpan bytes) {
  // An empty span may carry a null pointer, which would bind NULL instead of an empty blob.
  static const uint8_t kNothing = 0;
  if (stmt_)
    sqlite3_bind_blob64(stmt_, index, bytes.empty() ? &kNothing : bytes.data(), bytes.size(),
                        SQLITE_TRANSIENT);
  return *this;
}

std::string Statement::Text(int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : "";
}

std::vector<uint8_t> Statement::Blob(int column) {
  const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  return bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
}

Transaction::Transaction(sqlite3* db, bool write)
    : db_(db), joined_(sqlite3_get_autocommit(db) == 0) {
  open_ = joined_ || Exec(db, write ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
  if (open_ && !joined_) Exec(db_, "ROLLBACK");
}

bool Transaction::Commit() {
  if (!open_) return false;
  open_ = false;
  if (joined_ || Exec(db_, "COMMIT")) return true;
  Exec(db_, "ROLLBACK");
  return false;
}

bool Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<int64_t> QueryInt(sqlite3* db, const char* sql) {
  Statement query(db, sql);
  if (query.Step() != SQLITE_ROW) return std::nullopt;
  return query.Int(0);
}

std::optional<std::string> QueryText(sqlite3* db, const char* sql) {
  Statement query(db, sql);
  if (query.Step() != SQLITE_ROW) return std::nullopt;
  return query.Text(0);
}

// Switching to WAL needs a moment alone with the file; another process that
// opens the same fresh file at the same time can make it report busy once.
bool EnableWal(sqlite3* db) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    const auto mode = QueryText(db, "PRAGMA journal_mode=WAL");
    if (mode && *mode == "wal") return true;
    if (sqlite3_errcode(db) != SQLITE_BUSY && sqlite3_errcode(db) != SQLITE_LOCKED) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::string FileUri(const std::string& path, const char* query) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0xF];
    }
  }
  return uri + "?" + query;
}

}  // namespace sqlitedb
