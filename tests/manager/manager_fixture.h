// A manager over the scripted library with a fake clock, and the adapters
// the tests select.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "nic/nic_manager.h"
#include "tests/support/test_support.h"

class ManagerTest : public testing::Test {
 protected:
  static constexpr uint32_t kStart = 500000;
  static constexpr const char* kKeyPath = "\\Software\\Tessaly, Inc.\\wlanutility\\wlan0";
  static constexpr const char* kDriverKey =
      "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E972}\\0007";

  void SetUp() override {
    manager_ = std::make_unique<CUINICManager>(library_, clock_, [this](std::string_view name) {
      servicesStarted_.emplace_back(name);
      return false;  // the service cannot be opened; the manager must not care
    });
  }

  // Selects an adapter the way the main window does: its NicInfo first.
  int Select(uint32_t kind = 6) {
    library_.nics = {MakeNicInfo(kind, "wlan0", kDriverKey)};
    library_.nicCount = 1;
    NicInfo info{};
    manager_->GetNICInfo(0, info);
    return manager_->SetSelectedNIC("wlan0", static_cast<int32_t>(kind), kKeyPath, 0, 4);
  }

  bool Called(const std::string& name) const {
    for (const auto& call : library_.calls)
      if (call == name) return true;
    return false;
  }

  TempBaseFolder home_;
  ScriptedNicLibrary library_;
  FakeClock clock_{kStart};
  std::vector<std::string> servicesStarted_;
  std::unique_ptr<CUINICManager> manager_;
};
