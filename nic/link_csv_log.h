// The link history appended to a CSV file as samples come, for a user to
// show an administrator what happened overnight. The file (readable by its
// owner only) starts with the export's header; past its size limit it
// becomes `<path>.1`, replacing the one before, and a new file starts.
//
// Rows are written on a thread of the log's own, so that a status tick never
// waits for the disk. A row that could not be written is counted, never
// reported as written.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "nic/link_sample.h"

class LinkCsvLog {
 public:
  static constexpr uint64_t kMinBytes = 4096;
  // Rows waiting for a disk that does not take them are dropped past this.
  static constexpr size_t kMaxQueuedBytes = size_t{1} << 20;

  // `maxBytes` below kMinBytes is taken as kMinBytes.
  LinkCsvLog(std::string path, uint64_t maxBytes);
  // Writes what is queued, then stops.
  ~LinkCsvLog();
  LinkCsvLog(const LinkCsvLog&) = delete;
  LinkCsvLog& operator=(const LinkCsvLog&) = delete;

  void Append(const LinkSample& sample);
  // Waits until every row queued so far was written or failed.
  void Flush() const;
  uint64_t failedRows() const;
  const std::string& path() const { return path_; }

 private:
  void Run();
  // Appends `rows` (whole lines), rotating first when they would pass the limit.
  bool Write(const std::string& rows);
  bool Open();
  void Close();

  const std::string path_;
  const uint64_t maxBytes_;
  int fd_ = -1;
  uint64_t size_ = 0;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::string queued_;  // whole rows
  uint64_t queuedRows_ = 0;
  uint64_t written_ = 0;   // rows queued that were written or failed
  uint64_t appended_ = 0;  // rows queued
  uint64_t failed_ = 0;
  bool stopping_ = false;
  std::thread writer_;
};
