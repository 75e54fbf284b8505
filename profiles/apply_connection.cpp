// Applying a profile to the selected card: the supplicant, the address
// settings, the profile's OIDs and, for 802.1X, the supplicant configuration.
#include "nic/nic_manager.h"
#include "profiles/ip_settings_record.h"
#include "profiles/supplicant_config_record.h"

namespace {

// A second application within this time is ignored: the card is still
// acting on the first.
constexpr uint32_t kApplyGate = 4000;

// What a supplicant mode does with the supplicant before the address
// settings: modes 0, 3, the default (4, the window's) and 6 create it for an 802.1X
// profile and release it for any other; the rest leave it as it is.
bool FollowsProfileFor8021X(int32_t mode) {
  return mode == 0 || mode == 3 || mode == kSupplicantModeDefault || mode == 6;
}

// What a supplicant mode does after them: the profile's OIDs set on the card
// (after ending the supplicant's current authentication), the supplicant
// configured, or both.
enum class ApplySteps {
  kConfigureOnly,         // modes 1 and 2: no OIDs
  kOidsThenConfigure,     // mode 5
  kOidsConfigureIf8021X,  // any other mode, the window's among them
};

ApplySteps ApplyStepsOf(int32_t mode) {
  if (mode == 1 || mode == 2) return ApplySteps::kConfigureOnly;
  if (mode == 5) return ApplySteps::kOidsThenConfigure;
  return ApplySteps::kOidsConfigureIf8021X;
}

}  // namespace

int CUINICManager::ApplyConnection(Profile& profile) {
  if (!adapter_) return 0;
  const uint32_t now = clock_.TickCount();
  if (TicksSince(now, lastApplyTime_) < kApplyGate) return 0;
  lastApplyTime_ = now;

  const bool mode4xWanted = profile.Mode4xWanted != 0;
  if (adapterKind_ == kAdapterKindMode4x && mode4x_ != mode4xWanted) {
    library_.ReloadNIC();
    mode4x_ = mode4xWanted;
  }

  if (FollowsProfileFor8021X(supplicantMode_)) {
    if (profile.b8021XEnabled != 0)
      CreateSupplicant();
    else
      ReleaseSupplicant();
  }

  if (profile.bChangeCurrentIP != 0) {
    const IpSettingsRecord settings = BuildIpSettingsRecord(profile);
    library_.ApplyIPSetting(settings.data());
  }

  bool configure = profile.b8021XEnabled != 0;
  switch (ApplyStepsOf(supplicantMode_)) {
    case ApplySteps::kConfigureOnly:
      configure = true;
      break;
    case ApplySteps::kOidsThenConfigure:
      library_.SupplicantEnd();
      adapter_->ApplyProfile(profile);
      configure = true;
      break;
    case ApplySteps::kOidsConfigureIf8021X:
      library_.SupplicantEnd();
      adapter_->ApplyProfile(profile);
      break;
  }

  if (configure) {
    const SupplicantConfigRecord config =
        BuildSupplicantConfigRecord(profile, staticCache_.supplicantOption);
    library_.ConfigSupplicant(config.data());
    adapter_->OnProfileApplied(profile);
  }
  return 1;
}
