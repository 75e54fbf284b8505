// The Linux card's pending intent handed to the card's owner, and the
// supplicant status read back from it.
#include "nic/interface_records.h"
#include "raduru/autoconnect_hold.h"
#include "raduru/kernel_scan_list.h"
#include "raduru/linux_card.h"
#include "raduru/nm_owner.h"
#include "raduru/wpa_owner.h"

namespace raduru {

CardOwner* LinuxCard::Owner(std::string& /*failure*/) {
  if (selected_->owner) return selected_->owner.get();
  const std::string& name = selected_->adapter.interface.name;
  const auto log = [this](const std::string& line) {
    Emit(BackendEventKind::kSupplicantLog, line);
  };
  // Where NetworkManager manages the interface, its wpa_supplicant is its
  // own: a network added behind its back would be torn down again.
  std::string detail;
  NetworkManagerOwner::AnyNetwork anyNetwork{
      [this](uint32_t mode, uint64_t withinMs) -> std::optional<std::string> {
        const std::optional<std::vector<ScannedBss>> scan = ReadScanResults();
        return scan ? PickAnyNetwork(*scan, mode, withinMs) : std::nullopt;
      },
      [this] { RequestScan(); }};
  if (NetworkManagerManages(host_.scanOwners, name, detail))
    selected_->owner = std::make_unique<NetworkManagerOwner>(
        host_.scanOwners.systemBus, name, log, clock_, host_.takeoverFolder, std::move(anyNetwork),
        host_.scanOwners.wpaControlDir + "/" + name, host_.scanOwners.clientDir);
  else
    selected_->owner = std::make_unique<WpaSupplicantOwner>(
        host_.scanOwners.wpaControlDir + "/" + name, host_.scanOwners.clientDir, log, clock_);
  if (!ownerMayConnect_) LetConnect(*selected_->owner, false);
  return selected_->owner.get();
}

void LinuxCard::LetConnect(CardOwner& owner, bool allowed) {
  std::string failure;
  if (!owner.LetConnect(allowed, failure))
    Emit(BackendEventKind::kLog, "The owner of " + selected_->adapter.interface.name +
                                     (allowed ? " may not connect it by itself again: "
                                              : " still connects it by itself: ") +
                                     failure);
}

void LinuxCard::LetOwnerConnect(bool allowed) {
  if (allowed == ownerMayConnect_) return;
  ownerMayConnect_ = allowed;
  std::string failure;
  // A new owner is told in Owner().
  const bool known = Current() != nullptr && selected_->owner;
  CardOwner* owner = Current() != nullptr ? Owner(failure) : nullptr;
  if (owner != nullptr && known) LetConnect(*owner, allowed);
}

void LinuxCard::RestoreLeftoverTakeovers() {
  raduru::RestoreLeftoverTakeovers(
      host_.takeoverFolder,
      [this](const TakeoverRecord& record) {
        std::string failure;
        const bool restored = RestoreAutoconnect(host_.scanOwners.systemBus, record, failure);
        Emit(BackendEventKind::kLog,
             restored ? "Autoconnect of " + record.interfaceName + " handed back after process " +
                            std::to_string(record.pid) + " ended without doing so"
                      : "Autoconnect of " + record.interfaceName +
                            " cannot be handed back yet: " + failure);
        return restored;
      },
      [this](const std::string& line) { Emit(BackendEventKind::kLog, line); });
}

bool LinuxCard::Commit() {
  const std::string& name = selected_->adapter.interface.name;
  std::string failure;
  EapCertificates certificates;
  const std::optional<SupplicantSettings>& supplicant = selected_->supplicant;
  const bool named =
      !supplicant || supplicant->eapType == kEapTypePsk ||
      FindEapCertificates(
          supplicant->caName,
          supplicant->eapType == kEapTypeTls ? supplicant->userCertificate : std::string(),
          certificates, failure);
  CardOwner* owner = named ? Owner(failure) : nullptr;
  if (owner == nullptr || !owner->Commit(selected_->intent, supplicant, certificates, failure)) {
    Emit(BackendEventKind::kLog, "Connect on " + name + " refused: " + failure);
    return false;
  }
  Emit(BackendEventKind::kLog, "Connect on " + name + " through " + owner->Name());
  selected_->snapshot.reset();
  selected_->security.reset();
  return true;
}

bool LinuxCard::Disassociate(bool logRefusal) {
  std::string failure;
  CardOwner* owner = Owner(failure);
  // Without an owner to ask there is no network of ours to drop.
  if (owner == nullptr || owner->Drop(failure)) return true;
  if (logRefusal)
    Emit(BackendEventKind::kLog,
         "Disconnect on " + selected_->adapter.interface.name + " refused: " + failure);
  return false;
}

// Sent before every apply: an owner out of reach is said once, by the commit.
bool LinuxCard::EndAuthentication() { return Current() != nullptr && Disassociate(false); }

bool LinuxCard::ConfigureSupplicant(ByteSpan config) {
  if (Current() == nullptr || config.size() < WLAN_SUPPLICANT_CONFIG_SIZE) return false;
  selected_->supplicant = ReadSupplicantSettings(config);
  // Open and WEP networks went at the SSID; WPA waits for this record.
  if (CommitsAtSsid(selected_->intent)) return true;
  return Commit();
}

int LinuxCard::SupplicantStatus() {
  std::string failure;
  CardOwner* owner = Current() != nullptr ? Owner(failure) : nullptr;
  return owner != nullptr ? owner->Status() : 0;
}

bool LinuxCard::LastConnectionAttempt(ConnectionAttempt& attempt) {
  // Only an attempt this process began: the owner's own attempts and those
  // of other processes leave no step record to read back.
  if (Current() == nullptr || !selected_->owner) return false;
  attempt = selected_->owner->Attempt();
  // An owner keeps looking for a network it cannot find, and NetworkManager
  // says so only when its activation times out: once the attempt has had
  // time for a few scans, a kernel scan list without the SSID is the reason.
  // It is lifted as soon as the owner gets further. A network that answers
  // with another security than the profile's is what the owner could not
  // find, whoever noticed first, and the user is told that instead.
  // "ANY" with security is the owner's own search (wpa_supplicant's wildcard).
  const bool notFound = attempt.reason == RADURU_REASON_NOT_IN_RANGE;
  if (!(attempt.Running() || notFound) || attempt.step > RADURU_STEP_ASSOCIATION ||
      (attempt.ssid.empty() && !IsOpen(selected_->intent)))
    return true;
  // Since the attempt began: a failed one's last step ends at the failure.
  uint64_t elapsed = TicksSince(clock_.TickCount(), static_cast<uint32_t>(attempt.stepStartMs));
  for (uint32_t spent : attempt.durationsMs) elapsed += spent;
  if (!notFound && elapsed < kNotFoundAfterMs) return true;
  // Entries from before the attempt (a network that has since gone) do not count.
  const std::optional<std::vector<ScannedBss>> scan = ReadScanResults();
  if (!scan) return true;
  const PendingIntent& intent = selected_->intent;
  if (attempt.ssid.empty()) {
    if (!notFound && !PickAnyNetwork(*scan, intent.infrastructureMode, elapsed))
      attempt.Fail(RADURU_REASON_NOT_IN_RANGE, -1,
                   "No open network that shows its name is in the kernel's scan list.",
                   clock_.TickCount());
  } else if (const std::optional<AirSecurity> air =
                 SecurityOfUnfitNetwork(*scan, attempt.ssid, elapsed, intent.authenticationMode,
                                        intent.encryptionStatus)) {
    attempt.Fail(RADURU_REASON_SECURITY_MISMATCH, -1,
                 SecurityMismatchSentence(*air, intent.authenticationMode, intent.encryptionStatus),
                 clock_.TickCount());
  } else if (!notFound && !ScanListHasSsid(*scan, attempt.ssid, elapsed)) {
    attempt.Fail(RADURU_REASON_NOT_IN_RANGE, -1,
                 "No access point with this SSID is in the kernel's scan list.",
                 clock_.TickCount());
  }
  return true;
}

bool LinuxCard::ApplyIpSettings(ByteSpan settings) {
  if (Current() == nullptr || settings.size() < WLAN_IP_SETTINGS_SIZE) return false;
  const std::string& name = selected_->adapter.interface.name;
  std::optional<StaticIpv4>& kept = selected_->intent.staticIpv4;
  std::optional<StaticIpv4> address;
  std::string failure;
  const bool readable = ReadIpRecord(settings, address, failure);
  // Whatever is refused, the next connection falls back to DHCP rather than
  // keep an address meant for another network.
  kept.reset();
  if (readable && !address) return true;
  const CardOwner* owner = readable ? Owner(failure) : nullptr;
  if (owner != nullptr && !owner->SetsStaticAddress())
    failure = std::string(owner->Name()) + " alone takes an address from DHCP only";
  if (owner == nullptr || !owner->SetsStaticAddress()) {
    Emit(BackendEventKind::kLog, "Static address on " + name + " refused: " + failure);
    return false;
  }
  Emit(BackendEventKind::kLog,
       "Static address on " + name + ": " + DescribeStaticIpv4(*address) +
           (address->gateways.size() > 1 ? " (gateways after the first are not used)" : ""));
  kept = std::move(address);
  return true;
}

}  // namespace raduru
