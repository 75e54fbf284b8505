#include "raduru/shared_card_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/atomic_file.h"
#include "platform/base_folder.h"

namespace raduru {
namespace {

constexpr const char* kStateName = "state";
constexpr const char* kLockName = "lock";
constexpr off_t kLockFileSize = 4096;
// Far above any scenario's state; a larger file is not a state.
constexpr size_t kMaxStateBytes = 4 << 20;

std::string SystemFault(const std::string& what) { return what + ": " + std::strerror(errno); }

int OpenLockFile(const std::string& path, std::string* error) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *error = SystemFault(path);
    return -1;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    *error = path + ": not a regular file";
    close(fd);
    return -1;
  }
  // Grown only: other processes have it mapped, and a mapping past the end
  // of a file faults.
  if (info.st_size < kLockFileSize && ftruncate(fd, kLockFileSize) != 0) {
    *error = SystemFault(path);
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<SharedCardStore> SharedCardStore::Open(const std::string& folder,
                                                       std::string* error) {
  std::string fault;
  if (!EnsurePrivateFolder(folder)) fault = SystemFault(folder);
  const std::string lockPath = folder + "/" + kLockName;
  const int fd = fault.empty() ? OpenLockFile(lockPath, &fault) : -1;
  void* mapped = MAP_FAILED;
  if (fd >= 0) {
    mapped = mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
      fault = SystemFault(lockPath);
      close(fd);
    }
  }
  if (mapped == MAP_FAILED) {
    if (error != nullptr) *error = fault;
    return nullptr;
  }
  return std::unique_ptr<SharedCardStore>(
      new SharedCardStore(folder, fd, static_cast<uint64_t*>(mapped)));
}

SharedCardStore::SharedCardStore(const std::string& folder, int lockFd, uint64_t* counter)
    : state_path_(folder + "/" + kStateName),
      lock_path_(folder + "/" + kLockName),
      lock_fd_(lockFd),
      owner_(getpid()),
      counter_(counter) {}

SharedCardStore::~SharedCardStore() {
  munmap(counter_, sizeof(uint64_t));
  close(lock_fd_);
}

uint64_t SharedCardStore::Count() const {
  return std::atomic_ref<uint64_t>(*counter_).load(std::memory_order_acquire);
}

bool SharedCardStore::Changed() const { return Count() != seen_; }

// A forked child shares its parent's lock descriptor, and with it the lock:
// it opens its own before locking, or parent and child would not exclude
// each other.
bool SharedCardStore::Relock() {
  if (owner_ == getpid()) return true;
  std::string fault;
  const int fd = OpenLockFile(lock_path_, &fault);
  if (fd < 0) return false;
  close(lock_fd_);
  lock_fd_ = fd;
  owner_ = getpid();
  return true;
}

SharedCardStore::Lock::Lock(SharedCardStore& store) : store_(store), held_(false) {
  if (!store_.Relock()) return;
  int result = 0;
  do {
    result = flock(store_.lock_fd_, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  held_ = result == 0;
}

SharedCardStore::Lock::~Lock() {
  if (held_) flock(store_.lock_fd_, LOCK_UN);
}

bool SharedCardStore::Read(std::string& text, std::string* fault) {
  seen_ = Count();
  text.clear();
  const int fd = open(state_path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return true;
    if (fault != nullptr) *fault = SystemFault(state_path_);
    return false;
  }
  char chunk[16384];
  bool ok = true;
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      if (fault != nullptr) *fault = SystemFault(state_path_);
      ok = false;
      break;
    }
    if (got == 0) break;
    text.append(chunk, static_cast<size_t>(got));
    if (text.size() > kMaxStateBytes) {
      if (fault != nullptr) *fault = state_path_ + ": larger than any card state";
      ok = false;
      break;
    }
  }
  close(fd);
  return ok;
}

bool SharedCardStore::Write(std::string_view text, std::string* fault) {
  // Counted before the rename: a process that sees the new count waits for
  // the lock, so it reads the new state, or the old one when this writer
  // was killed before renaming.
  std::atomic_ref<uint64_t>(*counter_).fetch_add(1, std::memory_order_acq_rel);
  if (!ReplaceLockedFileAtomically(state_path_, text, fault)) return false;
  seen_ = Count();
  return true;
}

const std::string& MachineBootId() {
  static const std::string id = [] {
    std::ifstream file("/proc/sys/kernel/random/boot_id");
    std::string line;
    std::getline(file, line);
    return line.empty() ? std::string("unknown") : line;
  }();
  return id;
}

}  // namespace raduru
