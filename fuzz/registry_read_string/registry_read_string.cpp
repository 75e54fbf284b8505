// Arbitrary stored bytes, types and value names, read back through
// CRegistryKey: the reported kind and size must match what was stored, and a
// string read must stop at the first zero (string types) or hold every byte.
// Input: type (1 byte), name length (1 byte, mod 8), name, then the data.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ascii_case.h"
#include "platform/base_folder.h"
#include "platform/bytes.h"
#include "platform/registry_key.h"
#include "platform/registry_store.h"

namespace {

std::string MakeBaseFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wlanfuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  setenv(kBaseFolderVariable, pattern.c_str(), 1);
  static const std::string folder = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return pattern;
}

std::string UpperAsciiText(std::string text) {
  for (char& c : text) c = UpperAscii(c);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string base = MakeBaseFolder();
  static const auto store = RegistryStore::Open(RegistryRoot::LocalMachine);
  static CRegistryKey key;
  static const bool opened = key.OpenOrCreateKey("\\Fuzz", true);
  if (!store || !opened) std::abort();

  const ByteSpan input(data, size);
  if (input.size() < 2) return 0;
  const uint32_t type = input[0];
  const size_t nameLength = std::min<size_t>(input[1] % 8, input.size() - 2);
  const std::string name(reinterpret_cast<const char*>(data + 2), nameLength);
  const ByteSpan stored = input.subspan(2 + nameLength);

  if (!store->SetValue("Fuzz", name, type, stored)) std::abort();

  const auto info = key.GetValueInfo(UpperAsciiText(name));
  if (!info.ok || info.size != stored.size() || info.kind != KindOfRegistryType(type)) std::abort();

  const std::string text = key.ReadString(name);
  const std::string all(stored.begin(), stored.end());
  const bool isString = type == REG_SZ || type == REG_EXPAND_SZ;
  const std::string expected = isString ? all.substr(0, all.find('\0')) : all;
  if (text != expected) std::abort();
  return 0;
}
