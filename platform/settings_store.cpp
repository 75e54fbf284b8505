/*
 * Reads and writes per-user settings through the calling thread's kept connection to the
 * CurrentUser registry file, one key per section under the company and application path. Every
 * accessor first asks Store for that connection, which also resets its lock wait to the short
 * settings limit, then builds the section path and reads or writes one value. A read that finds no
 * file, no value or the wrong type gives the caller's default.
 */
#include "platform/settings_store.h"

#include "platform/registry_store.h"

namespace {

// Another process holds the write lock only for one short transaction; a
// longer wait means it is stuck, and the window must not freeze with it.
constexpr int kSettingsBusyWaitMs = 500;

}  // namespace

SettingsStore::SettingsStore(std::string applicationName, std::string company)
    : applicationName_(std::move(applicationName)), company_(std::move(company)) {}

std::string SettingsStore::SectionPath(std::string_view section) const {
  return "Software\\" + company_ + "\\" + applicationName_ + "\\" + std::string(section);
}

std::shared_ptr<RegistryStore> SettingsStore::Store(Use use) {
  // A read of a file that is not there finds the default; only a write
  // creates the file.
  if (use == Use::Read && !RegistryStore::FileExists(RegistryRoot::CurrentUser)) return nullptr;
  std::shared_ptr<RegistryStore> store = RegistryStore::Kept(RegistryRoot::CurrentUser);
  // Set on every call, since the kept store is shared by the thread and another user of it may
  // have left a longer wait.
  if (store) store->SetBusyWait(kSettingsBusyWaitMs);
  return store;
}

int SettingsStore::GetInt(std::string_view section, std::string_view name, int defaultValue) const {
  const std::shared_ptr<RegistryStore> store = Store(Use::Read);
  const auto value = store ? store->GetValue(SectionPath(section), name) : std::nullopt;
  // Only a 4-byte REG_DWORD counts; a REG_BINARY or shorter value reads as the default rather than
  // as part of a number.
  if (!value || value->type != REG_DWORD || value->data.size() != 4) return defaultValue;
  return ReadI32LE(value->data, 0);
}

std::string SettingsStore::GetString(std::string_view section, std::string_view name,
                                     std::string_view defaultValue) const {
  const std::shared_ptr<RegistryStore> store = Store(Use::Read);
  const auto value = store ? store->GetValue(SectionPath(section), name) : std::nullopt;
  if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ))
    return std::string(defaultValue);
  return RegistryValueText(*value);
}

bool SettingsStore::Write(std::string_view section, std::string_view name, uint32_t type,
                          const std::vector<uint8_t>& data) const {
  const std::shared_ptr<RegistryStore> store = Store(Use::Write);
  const std::string path = SectionPath(section);
  // SetValue needs the key to exist, so the section is created first; the chain stops at the first
  // refusal.
  return store && store->CreateKey(path) && store->SetValue(path, name, type, data);
}

bool SettingsStore::WriteInt(std::string_view section, std::string_view name, int value) const {
  // The cast keeps the bit pattern, so a negative int is stored in its 32-bit two's-complement
  // form.
  return Write(section, name, REG_DWORD, RegistryDwordBytes(static_cast<uint32_t>(value)));
}

bool SettingsStore::WriteString(std::string_view section, std::string_view name,
                                std::string_view text) const {
  return Write(section, name, REG_SZ, RegistryStringBytes(text));
}

bool SettingsStore::DeleteValue(std::string_view section, std::string_view name) const {
  const std::shared_ptr<RegistryStore> store = Store(Use::Write);
  return store && store->DeleteValue(SectionPath(section), name);
}
