// The library's card met by the program's own NIC manager over the C
// interface, as the program reaches it, with helpers to select the adapter
// and apply a profile as the Profile page does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nic/ndis.h"
#include "nic/nic_manager.h"
#include "platform/bytes.h"
#include "tests/raduru/library_fixture.h"
#include "tests/support/exported_library.h"

inline bool MediaConnected() {
  std::vector<uint8_t> state(4);
  uint32_t bytes = 0;
  uint32_t status = 0;
  return WLAN_MacOIDRequest(ndis::OID_GEN_MEDIA_CONNECT_STATUS, state.data(), 4, &bytes,
                            WLAN_OID_QUERY, &status) != 0 &&
         ReadU32LE(state, 0) == ndis::NdisMediaStateConnected;
}

inline bool Authenticated() { return WLAN_GetWPASuppStatus() == WLAN_SUPPLICANT_AUTHENTICATED; }

class CardTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    manager_ = std::make_unique<CUINICManager>(library_, clock_);
    // The manager accepts a connection only once it has been up a while.
    clock_.Advance(10000);
  }
  void TearDown() override {
    manager_.reset();
    LibraryTest::TearDown();
  }

  void Select() {
    NicInfo info{};
    ASSERT_EQ(manager_->GetNICInfo(0, info), 1);
    ASSERT_EQ(manager_->SetSelectedNIC(info.AdapterName, static_cast<int32_t>(info.AdapterKind),
                                       std::string(kSettingsKey) + info.AdapterName, 0, 4),
              1);
    ASSERT_NE(manager_->GetAdapter(), nullptr);
  }

  // What the Profile page does to apply a profile.
  void Apply(Profile profile) {
    ASSERT_EQ(manager_->SaveProfile(profile, CUINICManager::ApplyLog::kFields,
                                    CUINICManager::LastApplied::kRecord),
              1);
    ASSERT_EQ(manager_->SaveProfile(profile, CUINICManager::ApplyLog::kNone,
                                    CUINICManager::LastApplied::kRecord),
              1);
    clock_.Advance(5000);
    ASSERT_EQ(manager_->ApplyConnection(profile), 1);
  }

  Profile Network(const std::string& ssid) {
    Profile profile;
    manager_->GetProfile("", profile);
    profile.ProfileName = ssid;
    profile.SSID = ssid;
    return profile;
  }

  ExportedNicLibrary library_;
  FakeClock clock_;
  std::unique_ptr<CUINICManager> manager_;
};
