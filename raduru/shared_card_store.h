// Where the virtual card's device state lives so that every process with the
// same base folder sees one card, as every program sees the one card a
// machine has:
//   <base>/card/state  the state, replaced whole by a rename, so a process
//                      killed while writing leaves the old state or the new
//   <base>/card/lock   locked (flock) around every read-modify-write; its
//                      first eight bytes, mapped into every process, count
//                      the writes, so a process finds out with one memory
//                      read whether the state changed since it last looked
// The folder is the owner's only (0700), the files 0600. The lock file is
// only ever grown, never shortened, since every process has it mapped.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace raduru {

class SharedCardStore {
 public:
  // Creates the folder and the lock file when missing. Null with `error`
  // set when either cannot be made or mapped.
  static std::unique_ptr<SharedCardStore> Open(const std::string& folder, std::string* error);
  ~SharedCardStore();
  SharedCardStore(const SharedCardStore&) = delete;
  SharedCardStore& operator=(const SharedCardStore&) = delete;

  // True when the state may have been written since this process last read
  // or wrote it (always before the first read). One memory read, no call
  // into the system.
  bool Changed() const;

  // Holds the store's lock while it lives. Read and Write need one.
  class Lock {
   public:
    explicit Lock(SharedCardStore& store);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    bool held() const { return held_; }

   private:
    SharedCardStore& store_;
    bool held_;
  };

  // The stored text, "" when nothing was stored yet; false with `fault` set
  // when the file cannot be read or is larger than any state.
  bool Read(std::string& text, std::string* fault);
  // Replaces the stored text; false with `fault` set when it could not.
  bool Write(std::string_view text, std::string* fault);
  // Makes Changed() true, so that the stored text is read again.
  void Forget() { seen_ = UINT64_MAX; }

  const std::string& statePath() const { return state_path_; }

 private:
  SharedCardStore(const std::string& folder, int lockFd, uint64_t* counter);
  bool Relock();
  uint64_t Count() const;

  std::string state_path_;
  std::string lock_path_;
  int lock_fd_;
  pid_t owner_;                 // the process the lock descriptor was opened in
  uint64_t* counter_;           // mapped from the lock file
  uint64_t seen_ = UINT64_MAX;  // the count when this process last read or wrote
};

// This boot of the machine: a card's state does not outlive a restart.
const std::string& MachineBootId();

}  // namespace raduru
