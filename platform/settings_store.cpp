#include "platform/settings_store.h"

#include "platform/registry_store.h"

namespace {

// Opened per call: the store is cheap to open, and nothing stale is held
// between the rare reads and writes of settings.
std::optional<RegistryValue> ReadValue(const std::string& path, std::string_view name) {
  const auto store = RegistryStore::Open(RegistryRoot::CurrentUser);
  return store ? store->GetValue(path, name) : std::nullopt;
}

}  // namespace

SettingsStore::SettingsStore(std::string applicationName, std::string company)
    : applicationName_(std::move(applicationName)), company_(std::move(company)) {}

std::string SettingsStore::SectionPath(std::string_view section) const {
  return "Software\\" + company_ + "\\" + applicationName_ + "\\" + std::string(section);
}

int SettingsStore::GetInt(std::string_view section, std::string_view name, int defaultValue) const {
  const auto value = ReadValue(SectionPath(section), name);
  if (!value || value->type != REG_DWORD || value->data.size() != 4) return defaultValue;
  return ReadI32LE(value->data, 0);
}

std::string SettingsStore::GetString(std::string_view section, std::string_view name,
                                     std::string_view defaultValue) const {
  const auto value = ReadValue(SectionPath(section), name);
  if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ))
    return std::string(defaultValue);
  return RegistryValueText(*value);
}

bool SettingsStore::Write(std::string_view section, std::string_view name, uint32_t type,
                          const std::vector<uint8_t>& data) const {
  const auto store = RegistryStore::Open(RegistryRoot::CurrentUser);
  const std::string path = SectionPath(section);
  return store && store->CreateKey(path) && store->SetValue(path, name, type, data);
}

bool SettingsStore::WriteInt(std::string_view section, std::string_view name, int value) const {
  return Write(section, name, REG_DWORD, RegistryDwordBytes(static_cast<uint32_t>(value)));
}

bool SettingsStore::WriteString(std::string_view section, std::string_view name,
                                std::string_view text) const {
  return Write(section, name, REG_SZ, RegistryStringBytes(text));
}

bool SettingsStore::DeleteValue(std::string_view section, std::string_view name) const {
  const auto store = RegistryStore::Open(RegistryRoot::CurrentUser);
  return store && store->DeleteValue(SectionPath(section), name);
}
