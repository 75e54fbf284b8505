/*
 * Keeps the process's single Library behind one mutex. LockedLibrary takes the lock and then
 * creates the library if it is absent, and Reset destroys it under the same lock.
 */
#include "raduru/library_instance.h"

#include <memory>

namespace raduru {
namespace {

std::mutex& LibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::unique_ptr<Library>& Instance() {
  static std::unique_ptr<Library> instance;
  return instance;
}

Library& Existing() {
  std::unique_ptr<Library>& instance = Instance();
  if (instance == nullptr) instance = std::make_unique<Library>();
  return *instance;
}

}  // namespace

// lock_ is declared before library_, so the lock is held before Existing() runs.
LockedLibrary::LockedLibrary() : lock_(LibraryMutex()), library_(Existing()) {}

void LockedLibrary::Reset() {
  std::lock_guard<std::mutex> lock(LibraryMutex());
  Instance().reset();
}

}  // namespace raduru
