#include "platform/lazy_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

void* LazySymbol(const char* file, const char* symbol) {
  static std::mutex lock;
  // Never destroyed: a thread may still call in while the program's statics
  // are torn down at its end.
  static auto& handles = *new std::map<std::string, void*>;
  const std::lock_guard<std::mutex> guard(lock);
  void*& handle = handles[file];
  if (handle == nullptr) handle = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  void* address = handle != nullptr ? dlsym(handle, symbol) : nullptr;
  if (address == nullptr) {
    const char* why = dlerror();
    std::fprintf(stderr, "cannot find %s in %s (%s); reinstall the program's package\n", symbol,
                 file, why != nullptr ? why : "no reason given");
    std::_Exit(127);
  }
  return address;
}
