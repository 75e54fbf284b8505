/*
 * Wraps one root's shared RegistryStore behind a key-style API. Open resolves a path against the
 * root or the open key and, only on success, keeps that store and the resolved path; every value
 * call then hands that path to the store. CloseKey, and SetRoot with a different root, drop both,
 * so a key must be opened again before values can be used. Value calls on a closed key fail or
 * return empty results.
 */
#include "platform/registry_key.h"

#include <algorithm>

#include "platform/trace.h"

RegistryValueKind KindOfRegistryType(uint32_t type) {
  switch (type) {
    case REG_SZ:
      return RegistryValueKind::String;
    case REG_EXPAND_SZ:
      return RegistryValueKind::ExpandableString;
    case REG_MULTI_SZ:
      return RegistryValueKind::MultiString;
    case REG_DWORD:
      return RegistryValueKind::Number;
    case REG_BINARY:
      return RegistryValueKind::Binary;
    default:
      return RegistryValueKind::None;
  }
}

// The default opener takes the calling thread's kept store for the root and sets its busy wait, so
// a lock held by another connection is waited on for up to kBusyWaitMs; a null store makes Open
// fail.
CRegistryKey::CRegistryKey()
    : CRegistryKey([](RegistryRoot root) {
        std::shared_ptr<RegistryStore> store = RegistryStore::Kept(root);
        if (store) store->SetBusyWait(RegistryStore::kBusyWaitMs);
        return store;
      }) {}

CRegistryKey::CRegistryKey(StoreOpener opener) : opener_(std::move(opener)) {}

CRegistryKey::~CRegistryKey() { CloseKey(); }

void CRegistryKey::SetRoot(RegistryRoot root) {
  // The same root keeps the open key; a new root closes it, since openStore_ serves only the root
  // it was opened under.
  if (root == root_) return;
  root_ = root;
  CloseKey();
}

void CRegistryKey::CloseKey() {
  openStore_.reset();
  currentPath_.clear();
}

bool CRegistryKey::OpenKey(std::string_view path) { return Open(path, false); }

bool CRegistryKey::OpenOrCreateKey(std::string_view path, bool create) {
  return Open(path, create);
}

bool CRegistryKey::Open(std::string_view path, bool create) {
  // With "Foo" open, "Bar" resolves to "Foo\Bar" and "\Bar" to "Bar"; with nothing open, both
  // resolve to "Bar".
  const bool absolute = !path.empty() && path.front() == '\\';
  const std::string_view subPath = absolute ? path.substr(1) : path;
  const bool fromOpenKey = !absolute && isOpen();

  // A key below the root cannot be in a file that is not there, and only a
  // write should create the file.
  if (!isOpen() && !create && !subPath.empty() && !RegistryStore::FileExists(root_)) return false;
  // The open key always belongs to the current root, so its store serves both.
  std::shared_ptr<RegistryStore> store = isOpen() ? openStore_ : opener_(root_);
  if (!store) return false;
  std::string newPath =
      fromOpenKey ? currentPath_ + "\\" + std::string(subPath) : std::string(subPath);

  // A key that cannot be created (no write access) may still open for reading.
  const bool opened =
      (create && !subPath.empty() && store->CreateKey(newPath)) || store->KeyExists(newPath);
  if (!opened) return false;

  // State is replaced only here, so a failed open leaves the previously open key in place.
  currentPath_ = std::move(newPath);
  openStore_ = std::move(store);
  return true;
}

CRegistryKey::ValueInfo CRegistryKey::GetValueInfo(std::string_view name) {
  const auto value = isOpen() ? openStore_->GetValue(currentPath_, name) : std::nullopt;
  if (!value) {
    WLAN_TRACE("Query %s Failed!\n", std::string(name).c_str());
    return {};
  }
  // The size is the stored byte count, so a REG_SZ value includes its terminating zero.
  return {true, KindOfRegistryType(value->type), static_cast<uint32_t>(value->data.size())};
}

bool CRegistryKey::ValueExists(std::string_view name) { return GetValueInfo(name).ok; }

int64_t CRegistryKey::GetValueSize(std::string_view name) {
  const ValueInfo info = GetValueInfo(name);
  return info.ok ? int64_t{info.size} : -1;
}

std::string CRegistryKey::ReadString(std::string_view name) {
  const int64_t size = GetValueSize(name);
  // Zero-size and unreadable values both read as ""; a positive size also means a key is open, so
  // openStore_ is non-null below.
  if (size <= 0) return "";
  auto value = openStore_->GetValue(currentPath_, name);
  if (!value) {
    WLAN_TRACE("Query %s Failed!\n", std::string(name).c_str());
    return "";
  }
  // Never more than the size asked about, even if a writer has grown the value since.
  value->data.resize(std::min(value->data.size(), static_cast<size_t>(size)));
  return RegistryValueText(*value);
}

bool CRegistryKey::WriteValue(std::string_view name, uint32_t type, ByteSpan data) {
  if (isOpen() && openStore_->SetValue(currentPath_, name, type, data)) return true;
  WLAN_TRACE("\nSet [Path:%s] %s Failed!", currentPath_.c_str(), std::string(name).c_str());
  return false;
}

bool CRegistryKey::WriteString(std::string_view name, std::string_view text) {
  return WriteValue(name, REG_SZ, RegistryStringBytes(text));
}

bool CRegistryKey::WriteDword(std::string_view name, uint32_t value) {
  // Text mode stores the signed decimal form as REG_SZ, so 0xFFFFFFFF is written as "-1".
  if (dwordAsText_ != 0) return WriteString(name, std::to_string(static_cast<int32_t>(value)));
  return WriteValue(name, REG_DWORD, RegistryDwordBytes(value));
}

bool CRegistryKey::DeleteValue(std::string_view name) {
  return isOpen() && openStore_->DeleteValue(currentPath_, name);
}

bool CRegistryKey::QueryKeyInfo(KeyInformation& info) {
  info = {};
  const auto stored = isOpen() ? openStore_->QueryKeyInfo(currentPath_) : std::nullopt;
  if (!stored) return false;
  info.subKeyCount = stored->subKeyCount;
  // The store counts name lengths in bytes; a 5-byte name is reported as 10.
  info.maxSubKeyNameLength = stored->maxSubKeyNameLength * 2;
  info.valueCount = stored->valueCount;
  info.maxValueNameLength = stored->maxValueNameLength * 2;
  info.maxValueDataSize = stored->maxValueDataSize;
  info.lastWriteTime = stored->lastWriteTime;
  return true;
}

void CRegistryKey::EnumSubKeys(std::vector<std::string>& names) {
  names.clear();
  KeyInformation info;
  // QueryKeyInfo serves only as the check that a key is open and still exists; the counts it fills
  // are not used.
  if (QueryKeyInfo(info)) names = openStore_->SubKeyNames(currentPath_);
}

void CRegistryKey::EnumValueNames(std::vector<std::string>& names) {
  names.clear();
  KeyInformation info;
  if (QueryKeyInfo(info)) names = openStore_->ValueNames(currentPath_);
}
