// Applying a profile to the selected card: the supplicant, the address
// settings, the profile's OIDs and, for 802.1X, the supplicant configuration.
#include "nic/nic_manager.h"
#include "profiles/ip_settings_record.h"
#include "profiles/supplicant_config_record.h"

namespace {

// A second application within this time is ignored: the card is still
// acting on the first.
constexpr uint32_t kApplyGate = 4000;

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

  switch (supplicantMode_) {
    case 0:
    case 3:
    case 4:
    case 6:
      if (profile.b8021XEnabled != 0)
        CreateSupplicant();
      else
        ReleaseSupplicant();
      break;
    default:
      break;
  }

  if (profile.bChangeCurrentIP != 0) {
    const IpSettingsRecord settings = BuildIpSettingsRecord(profile);
    library_.ApplyIPSetting(settings.data());
  }

  bool configure = profile.b8021XEnabled != 0;
  switch (supplicantMode_) {
    case 1:
    case 2:
      configure = true;
      break;
    case 5:
      library_.SupplicantEnd();
      adapter_->ApplyProfile(profile);
      configure = true;
      break;
    default:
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
