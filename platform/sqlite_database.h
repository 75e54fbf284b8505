// The SQLite plumbing under the registry store: connections, prepared
// statements, transactions that roll back unless committed, one-row
// queries, the switch to write-ahead logging and file URIs.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/bytes.h"

namespace sqlitedb {

// Opens `name` (a path or a file URI) with `flags` (SQLITE_OPEN_URI is
// added) and waits up to `busyWaitMs` for another connection's lock. Null,
// with `fault` set, when it fails.
sqlite3* Open(const std::string& name, int flags, int busyWaitMs, std::string& fault);
// Connections Open has made in this process: what a test counts.
uint64_t OpenCount();
// Statements prepared in this process, likewise.
uint64_t PrepareCount();

// Statements kept prepared for one connection, by their SQL: a read repeated
// every few seconds (the card's last applied profile) then skips parsing and
// planning it each time. Cleared before the connection closes.
class StatementCache {
 public:
  explicit StatementCache(sqlite3* db) : db_(db) {}
  ~StatementCache() { Clear(); }
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;

  // Null when `sql` does not prepare.
  sqlite3_stmt* Get(const char* sql);
  void Clear();

 private:
  sqlite3* db_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

// Prepared statement that finalizes itself; binds by position from 1.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  // One of `cache`'s statements, reset for its next use when this goes; not
  // for SQL that runs again while this one is still stepping.
  Statement(StatementCache& cache, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  Statement& Bind(int index, std::string_view text);
  Statement& Bind(int index, int64_t number);
  Statement& BindBlob(int index, ByteSpan bytes);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  bool Run() { return Step() == SQLITE_DONE; }
  int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column);
  std::vector<uint8_t> Blob(int column);

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool cached_ = false;
};

// Rolls back unless committed, so every early return leaves the file as it was.
// Begun inside another transaction, it is part of that one: the outer one
// commits or rolls back the whole.
class Transaction {
 public:
  // A write transaction takes the write lock at once (BEGIN IMMEDIATE).
  Transaction(sqlite3* db, bool write);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool ok() const { return open_; }
  bool Commit();

 private:
  sqlite3* db_;
  bool joined_;
  bool open_ = false;
};

bool Exec(sqlite3* db, const char* sql);
// One-row answers of a pragma or query; nullopt when it fails.
std::optional<int64_t> QueryInt(sqlite3* db, const char* sql);
std::optional<std::string> QueryText(sqlite3* db, const char* sql);

// Switches the file to write-ahead logging, retrying while another
// connection holds it.
bool EnableWal(sqlite3* db);

// A file URI for Open: every byte but unreserved ones and "/"
// percent-encoded, so spaces, "?" or "#" in a folder name keep their meaning.
std::string FileUri(const std::string& path, const char* query);

}  // namespace sqlitedb
