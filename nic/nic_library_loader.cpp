#include <dlfcn.h>

#include "nic/nic_library.h"

namespace {

// Resolves every export at load time so a missing symbol is reported once,
// up front, instead of as a crash on first use.
class LoadedNicLibrary final : public NicLibrary {
 public:
  explicit LoadedNicLibrary(void* handle) : handle_(handle) {}
  ~LoadedNicLibrary() override { dlclose(handle_); }

  bool Resolve(std::string* error) {
#define RESOLVE_EXPORT(result, name, parameters, arguments) \
  if (!Bind(name##_, "WLAN_" #name, error)) return false;
    WLAN_PROGRAM_FUNCTIONS(RESOLVE_EXPORT)
#undef RESOLVE_EXPORT
    return true;
  }

#define CALL_EXPORT(result, name, parameters, arguments) \
  result name parameters override { return name##_ arguments; }
  WLAN_PROGRAM_FUNCTIONS(CALL_EXPORT)
#undef CALL_EXPORT

  int GetConnectionOutcome(RaduruConnectionOutcome* outcome) override {
    return getConnectionOutcome_ != nullptr ? getConnectionOutcome_(outcome) : 0;
  }

  // The control interface's exports are optional: a library without them
  // still runs the program, only telling less.
  void ResolveOptional() {
    getConnectionOutcome_ = reinterpret_cast<decltype(getConnectionOutcome_)>(
        dlsym(handle_, "RaduruControl_GetConnectionOutcome"));
  }

 private:
  template <typename Fn>
  bool Bind(Fn*& target, const char* symbol, std::string* error) {
    target = reinterpret_cast<Fn*>(dlsym(handle_, symbol));
    if (target == nullptr && error != nullptr) *error = std::string("missing export ") + symbol;
    return target != nullptr;
  }

  void* handle_;
#define EXPORT_POINTER(result, name, parameters, arguments) \
  decltype(WLAN_##name)* name##_ = nullptr;
  WLAN_PROGRAM_FUNCTIONS(EXPORT_POINTER)
#undef EXPORT_POINTER
  decltype(RaduruControl_GetConnectionOutcome)* getConnectionOutcome_ = nullptr;
};

}  // namespace

std::unique_ptr<NicLibrary> LoadNicLibrary(const std::string& path, std::string* error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    if (error != nullptr) {
      const char* reason = dlerror();
      *error = reason != nullptr ? reason : ("cannot load " + path);
    }
    return nullptr;
  }
  auto library = std::make_unique<LoadedNicLibrary>(handle);
  if (!library->Resolve(error)) return nullptr;
  library->ResolveOptional();
  return library;
}
