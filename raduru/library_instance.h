// The one library object of the process, reached only under the library's
// lock: every export holds it for the whole call, so callers on several
// threads never see a half-done operation.
#pragma once

#include <mutex>

#include "raduru/library.h"

namespace raduru {

class LockedLibrary {
 public:
  // Creates the library on first use.
  LockedLibrary();
  Library* operator->() { return &library_; }
  Library& get() { return library_; }

  // Drops the library and everything it holds (card, profile store, logs'
  // settings); the next call starts afresh from the stored state on disk.
  static void Reset();

 private:
  std::lock_guard<std::mutex> lock_;
  Library& library_;
};

}  // namespace raduru
