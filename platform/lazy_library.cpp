#include "platform/lazy_library.h"

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// The libraries loaded so far, by file name. A fixed table in static storage:
// nothing to destroy while a thread may still call in at the program's end,
// and nothing on the heap that would be left behind when the library holding
// this code is unloaded.
struct Loaded {
  const char* file = nullptr;  // callers pass names that live for the program
  void* handle = nullptr;
};
constexpr size_t kMostLibraries = 16;

}  // namespace

void* LazySymbol(const char* file, const char* symbol) {
  static std::mutex lock;
  static std::array<Loaded, kMostLibraries> loaded{};
  const std::lock_guard<std::mutex> guard(lock);
  Loaded* slot = nullptr;
  for (Loaded& entry : loaded) {
    if (entry.file == nullptr || std::strcmp(entry.file, file) == 0) {
      slot = &entry;
      break;
    }
  }
  void* handle = slot != nullptr ? slot->handle : nullptr;
  if (handle == nullptr) {
    handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (slot != nullptr && handle != nullptr) *slot = {file, handle};
  }
  void* address = handle != nullptr ? dlsym(handle, symbol) : nullptr;
  if (address == nullptr) {
    const char* why = dlerror();
    std::fprintf(stderr, "cannot find %s in %s (%s); reinstall the program's package\n", symbol,
                 file, why != nullptr ? why : "no reason given");
    std::_Exit(127);
  }
  return address;
}
