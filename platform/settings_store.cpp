#include "platform/settings_store.h"

#include "platform/registry_store.h"

namespace {

// Another process holds the write lock only for one short transaction; a
// longer wait means it is stuck, and the window must not freeze with it.
constexpr int kSettingsBusyWaitMs = 500;

}  // namespace

SettingsStore::SettingsStore(std::string applicationName, std::string company)
    : applicationName_(std::move(applicationName)),
      company_(std::move(company)),
      store_(std::make_shared<std::shared_ptr<RegistryStore>>()) {}

std::string SettingsStore::SectionPath(std::string_view section) const {
  return "Software\\" + company_ + "\\" + applicationName_ + "\\" + std::string(section);
}

RegistryStore* SettingsStore::Store() const {
  std::shared_ptr<RegistryStore>& kept = *store_;
  if (kept && kept->IsCurrent()) return kept.get();
  // Closed first: the last connection's close folds the write-ahead log
  // back into the file, which a read-only file needs before it can be read.
  kept.reset();
  kept = RegistryStore::Open(RegistryRoot::CurrentUser);
  if (kept) kept->SetBusyWait(kSettingsBusyWaitMs);
  return kept.get();
}

int SettingsStore::GetInt(std::string_view section, std::string_view name, int defaultValue) const {
  RegistryStore* store = Store();
  const auto value = store ? store->GetValue(SectionPath(section), name) : std::nullopt;
  if (!value || value->type != REG_DWORD || value->data.size() != 4) return defaultValue;
  return ReadI32LE(value->data, 0);
}

std::string SettingsStore::GetString(std::string_view section, std::string_view name,
                                     std::string_view defaultValue) const {
  RegistryStore* store = Store();
  const auto value = store ? store->GetValue(SectionPath(section), name) : std::nullopt;
  if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ))
    return std::string(defaultValue);
  return RegistryValueText(*value);
}

bool SettingsStore::Write(std::string_view section, std::string_view name, uint32_t type,
                          const std::vector<uint8_t>& data) const {
  RegistryStore* store = Store();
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
  RegistryStore* store = Store();
  return store && store->DeleteValue(SectionPath(section), name);
}
