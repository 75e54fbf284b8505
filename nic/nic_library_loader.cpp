/*
 * Binds the adapter library at run time. LoadNicLibrary opens it, Resolve looks up each WLAN_
 * export and fails on the first one absent, and ResolveOptional then looks up each RaduruControl_
 * export, keeping null where one is absent. WLAN_ methods call their pointer directly; control
 * methods fall back to the fixed answer from RADURU_PROGRAM_CONTROLS when their pointer is null.
 * The object owns the handle.
 */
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
    // Stops at the first missing export, so error names just that one symbol.
    WLAN_PROGRAM_FUNCTIONS(RESOLVE_EXPORT)
#undef RESOLVE_EXPORT
    return true;
  }

#define CALL_EXPORT(result, name, parameters, arguments) \
  result name parameters override { return name##_ arguments; }
  // No null check is needed: LoadNicLibrary returns the object only after Resolve has bound every
  // one of these.
  WLAN_PROGRAM_FUNCTIONS(CALL_EXPORT)
#undef CALL_EXPORT

#define CALL_CONTROL(result, name, parameters, arguments, answer)                           \
  result name parameters override {                                                         \
    return control_##name##_ != nullptr ? control_##name##_ arguments                       \
                                        : WithoutControlExport<(answer)>::Answer arguments; \
  }
  RADURU_PROGRAM_CONTROLS(CALL_CONTROL)
#undef CALL_CONTROL

  // The control interface's exports are optional.
  void ResolveOptional() {
#define RESOLVE_CONTROL(result, name, parameters, arguments, answer) \
  control_##name##_ =                                                \
      reinterpret_cast<decltype(control_##name##_)>(dlsym(handle_, "RaduruControl_" #name));
    RADURU_PROGRAM_CONTROLS(RESOLVE_CONTROL)
#undef RESOLVE_CONTROL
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
#define CONTROL_POINTER(result, name, parameters, arguments, answer) \
  decltype(RaduruControl_##name)* control_##name##_ = nullptr;
  RADURU_PROGRAM_CONTROLS(CONTROL_POINTER)
#undef CONTROL_POINTER
};

}  // namespace

std::unique_ptr<NicLibrary> LoadNicLibrary(const std::string& path, std::string* error) {
  // RTLD_NOW resolves the library's own undefined symbols now, so a missing dependency fails here
  // rather than at a later call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    if (error != nullptr) {
      const char* reason = dlerror();
      *error = reason != nullptr ? reason : ("cannot load " + path);
    }
    return nullptr;
  }
  auto library = std::make_unique<LoadedNicLibrary>(handle);
  // Dropping the unique_ptr here closes the handle; error already names the missing export.
  if (!library->Resolve(error)) return nullptr;
  library->ResolveOptional();
  return library;
}
