/*
 * Rows from Append gather in a mutex-guarded string that a writer thread, started in the
 * constructor, swaps out and writes whole. Each finished batch adds its row count to written_, and
 * failed_ too when it was not written, so Flush can wait on the count. The file opens on the first
 * write and stays open, and its size is tracked. A batch that would pass the limit renames the
 * file to `<path>.1` first, and the fresh file gets the header.
 */
#include "nic/link_csv_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "nic/link_history_csv.h"
#include "platform/private_file.h"

LinkCsvLog::LinkCsvLog(std::string path, uint64_t maxBytes)
    : path_(std::move(path)), maxBytes_(std::max(maxBytes, kMinBytes)) {
  writer_ = std::thread([this] { Run(); });
}

LinkCsvLog::~LinkCsvLog() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
  Close();
}

void LinkCsvLog::Append(const LinkSample& sample) {
  {
    const std::lock_guard lock(mutex_);
    // A row refused here is counted as failed and not as appended, so Flush does not wait for it.
    if (queued_.size() >= kMaxQueuedBytes) {
      ++failed_;
      return;
    }
    queued_ += LinkCsvRow(sample) + '\n';
    ++queuedRows_;
    ++appended_;
  }
  changed_.notify_all();
}

void LinkCsvLog::Flush() const {
  std::unique_lock lock(mutex_);
  const uint64_t target = appended_;
  changed_.wait(lock, [&] { return written_ >= target; });
}

uint64_t LinkCsvLog::failedRows() const {
  const std::lock_guard lock(mutex_);
  return failed_;
}

void LinkCsvLog::Run() {
  std::unique_lock lock(mutex_);
  while (true) {
    changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (queued_.empty()) return;  // stopping, and all written
    std::string rows;
    rows.swap(queued_);
    const uint64_t count = std::exchange(queuedRows_, 0);
    // The disk write runs unlocked so that Append is not held up by it; new rows gather in the
    // emptied queued_ meanwhile.
    lock.unlock();
    const bool written = Write(rows);
    lock.lock();
    if (!written) failed_ += count;
    written_ += count;
    changed_.notify_all();
  }
}

bool LinkCsvLog::Open() {
  if (fd_ >= 0) return true;
  // It holds network names: a file in its place that others may read, or a
  // link planted there, is refused rather than written or narrowed.
  std::string fault;
  fd_ = OpenPrivateFileForAppend(path_, fault);
  if (fd_ < 0) return false;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    Close();
    return false;
  }
  size_ = static_cast<uint64_t>(info.st_size);
  return true;
}

void LinkCsvLog::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool LinkCsvLog::Write(const std::string& rows) {
  if (!Open()) return false;
  // A file at size 0 is never rotated, so a single batch larger than maxBytes_ still goes into it
  // whole.
  if (size_ > 0 && size_ + rows.size() > maxBytes_) {
    Close();
    if (std::rename(path_.c_str(), (path_ + ".1").c_str()) != 0 || !Open()) return false;
  }
  const std::string text = size_ == 0 ? std::string(kLinkCsvHeader) + '\n' + rows : rows;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd_, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      Close();  // opened again, at its true size, for the next rows
      return false;
    }
    done += static_cast<size_t>(wrote);
    size_ += static_cast<uint64_t>(wrote);
  }
  return true;
}
