// The Linux card's pending intent handed to the card's owner, and the
// supplicant status read back from it.
#include "nic/interface_records.h"
#include "raduru/linux_card.h"
#include "raduru/wpa_network.h"

namespace raduru {

WpaSupplicantOwner* LinuxCard::Owner(std::string& failure) {
  if (selected_->owner) return selected_->owner.get();
  const std::string& name = selected_->adapter.interface.name;
  std::string detail;
  // Its wpa_supplicant is NetworkManager's: a network added behind its back
  // would be torn down again.
  if (NetworkManagerManages(host_.scanOwners, name, detail)) {
    failure = "NetworkManager manages " + name + "; connecting through it is not supported";
    return nullptr;
  }
  selected_->owner = std::make_unique<WpaSupplicantOwner>(
      host_.scanOwners.wpaControlDir + "/" + name, host_.scanOwners.clientDir,
      [this](const std::string& line) { Emit(BackendEventKind::kSupplicantLog, line); });
  return selected_->owner.get();
}

bool LinuxCard::Commit() {
  const std::string& name = selected_->adapter.interface.name;
  std::string failure;
  const std::optional<std::vector<WpaNetworkSetting>> network =
      BuildWpaNetwork(selected_->intent, selected_->supplicant, failure);
  WpaSupplicantOwner* owner = network ? Owner(failure) : nullptr;
  if (owner == nullptr || !owner->Commit(*network, failure)) {
    Emit(BackendEventKind::kLog, "Connect on " + name + " refused: " + failure);
    return false;
  }
  Emit(BackendEventKind::kLog, "Connect on " + name + " through wpa_supplicant");
  selected_->snapshot.reset();
  selected_->security.reset();
  return true;
}

bool LinuxCard::Disassociate() {
  std::string failure;
  WpaSupplicantOwner* owner = Owner(failure);
  // Without an owner to ask there is no network of ours to drop.
  if (owner == nullptr || owner->Drop(failure)) return true;
  Emit(BackendEventKind::kLog,
       "Disconnect on " + selected_->adapter.interface.name + " refused: " + failure);
  return false;
}

bool LinuxCard::EndAuthentication() { return Current() != nullptr && Disassociate(); }

bool LinuxCard::ConfigureSupplicant(ByteSpan config) {
  if (Current() == nullptr || config.size() < WLAN_SUPPLICANT_CONFIG_SIZE) return false;
  selected_->supplicant = ReadSupplicantSettings(config);
  // Open and WEP networks went at the SSID; WPA waits for this record.
  if (CommitsAtSsid(selected_->intent)) return true;
  return Commit();
}

int LinuxCard::SupplicantStatus() {
  std::string failure;
  WpaSupplicantOwner* owner = Current() != nullptr ? Owner(failure) : nullptr;
  return owner != nullptr ? owner->Status() : 0;
}

bool LinuxCard::ApplyIpSettings(ByteSpan settings) {
  if (Current() == nullptr || settings.size() < WLAN_IP_SETTINGS_SIZE) return false;
  // An address from DHCP is what the owner's client does anyway.
  if (ReadU32LE(settings, ip_settings::kDhcpEnabled) != 0) return true;
  Emit(BackendEventKind::kLog, "Static address on " + selected_->adapter.interface.name +
                                   " refused: wpa_supplicant does not set addresses");
  return false;
}

}  // namespace raduru
