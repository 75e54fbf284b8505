// The per-user settings store: integers and texts by section and value name,
// kept under HKEY_CURRENT_USER "Software\<company>\<application>\<section>";
// integers as REG_DWORD, texts as REG_SZ.
//
// The window reads and writes settings on its own thread, so the stores use
// the thread's kept connection to the file (RegistryStore::Kept), opened
// (and its integrity checked) at first use, rather than opening the file
// for every value. The connection follows the file: one removed, replaced
// or made read-only by another process is opened again. A write waits a
// short while at most for another process's lock, and past it fails like
// any refused write. Reads of a missing file find the defaults and leave
// it missing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kDefaultSettingsCompany = "Tessaly, Inc.";

class RegistryStore;

class SettingsStore {
 public:
  explicit SettingsStore(std::string applicationName,
                         std::string company = std::string(kDefaultSettingsCompany));

  // A missing value, or one of another type, reads as the default.
  int GetInt(std::string_view section, std::string_view name, int defaultValue) const;
  std::string GetString(std::string_view section, std::string_view name,
                        std::string_view defaultValue = {}) const;
  // Create the section when it is missing; false when the store refuses the write.
  bool WriteInt(std::string_view section, std::string_view name, int value) const;
  bool WriteString(std::string_view section, std::string_view name, std::string_view text) const;
  bool DeleteValue(std::string_view section, std::string_view name) const;

  // "Software\<company>\<application>\<section>".
  std::string SectionPath(std::string_view section) const;

 private:
  bool Write(std::string_view section, std::string_view name, uint32_t type,
             const std::vector<uint8_t>& data) const;
  enum class Use { Read, Write };
  // The thread's kept connection; null when the file cannot be opened, or
  // for a read, when it is not there.
  static std::shared_ptr<RegistryStore> Store(Use use);

  std::string applicationName_;
  std::string company_;
};
