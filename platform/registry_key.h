// One root, at most one open key, values read and written on that key. Made
// on the stack by each caller; destruction closes the key. Failures show only
// in the boolean results; a write's result says whether the value was stored.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_store.h"

// How a value's registry type is reported: every type not listed is None.
enum class RegistryValueKind {
  None = 0,
  String = 1,
  ExpandableString = 2,
  MultiString = 3,
  Number = 4,
  Binary = 5,
};

RegistryValueKind KindOfRegistryType(uint32_t type);

class CRegistryKey {
 public:
  // Opens a root's store; tests hand in one that, say, has no write access.
  using StoreOpener = std::function<std::shared_ptr<RegistryStore>(RegistryRoot)>;

  struct ValueInfo {
    bool ok = false;
    RegistryValueKind kind = RegistryValueKind::None;
    uint32_t size = 0;  // bytes
  };

  // Name lengths are reported doubled, as callers size their buffers by them.
  struct KeyInformation {
    uint32_t subKeyCount = 0;
    uint32_t maxSubKeyNameLength = 0;
    uint32_t valueCount = 0;
    uint32_t maxValueNameLength = 0;
    uint32_t maxValueDataSize = 0;
    uint64_t lastWriteTime = 0;
  };

  CRegistryKey();
  explicit CRegistryKey(StoreOpener opener);
  ~CRegistryKey();
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;

  void SetRoot(RegistryRoot root);
  void CloseKey();
  // A path starting with "\" is taken from the root; any other path from the
  // open key, or from the root when none is open.
  bool OpenKey(std::string_view path);
  bool OpenOrCreateKey(std::string_view path, bool create);

  ValueInfo GetValueInfo(std::string_view name);
  bool ValueExists(std::string_view name);
  int64_t GetValueSize(std::string_view name);  // -1 when the value cannot be read
  std::string ReadString(std::string_view name);
  bool WriteString(std::string_view name, std::string_view text);
  void SetDwordAsText(uint32_t flag) { dwordAsText_ = flag; }
  bool WriteDword(std::string_view name, uint32_t value);
  bool DeleteValue(std::string_view name);
  void EnumSubKeys(std::vector<std::string>& names);
  void EnumValueNames(std::vector<std::string>& names);
  // All fields zero when it fails.
  bool QueryKeyInfo(KeyInformation& info);

  RegistryRoot root() const { return root_; }
  bool isOpen() const { return openStore_ != nullptr; }
  const std::string& currentPath() const { return currentPath_; }

 private:
  bool Open(std::string_view path, bool create);
  bool WriteValue(std::string_view name, uint32_t type, ByteSpan data);

  StoreOpener opener_;
  // The store of the open key, null when none is open. The store ignores
  // empty path components, so the current path also locates the key.
  std::shared_ptr<RegistryStore> openStore_;
  RegistryRoot root_ = HKEY_LOCAL_MACHINE;
  std::string currentPath_;
  uint32_t dwordAsText_ = 0;
};
