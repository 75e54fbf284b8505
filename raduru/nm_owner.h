// NetworkManager as the owner of one interface: our network goes to it as a
// volatile connection (gone once deactivated, never written to disk) named
// so that every process of ours finds it; dropping deactivates ours only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "raduru/attempt_progress.h"
#include "raduru/autoconnect_hold.h"
#include "raduru/card_owner.h"
#include "raduru/nm_connection.h"
#include "raduru/system_bus.h"
#include "raduru/wpa_control.h"

namespace raduru {

class NetworkManagerOwner final : public CardOwner {
 public:
  using Log = std::function<void(const std::string&)>;
  // NetworkManager takes named networks only: for "ANY" the card names the
  // network "ANY" joins among those heard within the last `withinMs`, and
  // asks for a scan.
  struct AnyNetwork {
    std::function<std::optional<std::string>(uint32_t infrastructureMode, uint64_t withinMs)> pick;
    std::function<void()> requestScan;
  };
  // How often a scan is asked for while "ANY" has heard no network to join.
  static constexpr uint32_t kAnyScanEveryMs = 5000;

  // `busAddress` empty: the system bus.
  // `takeoverFolder`: where the record of a switched-off Autoconnect goes.
  // `supplicantControl`: the control socket of NetworkManager's
  // wpa_supplicant for the interface, whose events tell why it refused;
  // `clientFolder` as for WpaControl.
  NetworkManagerOwner(std::string busAddress, std::string interfaceName, Log log, Clock& clock,
                      const std::string& takeoverFolder, AnyNetwork anyNetwork,
                      std::string supplicantControl, std::string clientFolder);

  const char* Name() const override { return "NetworkManager"; }
  bool Commit(const PendingIntent& intent, const std::optional<SupplicantSettings>& supplicant,
              const EapCertificates& certificates, std::string& failure) override;
  bool Drop(std::string& failure) override;
  int Status() override;
  // During an attempt: notices (and logs) a refusal while nobody asks.
  void ReadEvents() override;
  const ConnectionAttempt& Attempt() override;
  // The device's Autoconnect, with its crash-safe hand-back.
  bool LetConnect(bool allowed, std::string& failure) override;
  bool SetsStaticAddress() const override { return true; }

 private:
  static int OnDeviceStateChanged(sd_bus_message* message, void* owner, sd_bus_error* error);
  // Takes in the device's state changes since, and the refusals its
  // wpa_supplicant told, without waiting.
  void ReadStateChanges();
  // Listens to the events of NetworkManager's wpa_supplicant, where allowed.
  void ListenToSupplicant();
  // Hands the connection to NetworkManager and follows the device.
  bool Activate(const std::vector<NmSetting>& connection, std::string& failure);
  // "ANY" waiting for a network to join: activates once one is heard.
  void JoinAnyWhenHeard();
  // The 802.1X certificates as owner-only files for NetworkManager, kept
  // while our connection may authenticate again (also past a clean exit,
  // which leaves the connection up); removed when it is dropped or replaced.
  bool WriteCertificateFiles(const std::optional<SupplicantSettings>& supplicant,
                             const EapCertificates& certificates, NmCertificateFiles& files,
                             std::string& failure);
  void RemoveCertificateFiles();

  std::string busAddress_;
  std::string interfaceName_;
  Log log_;
  Clock& clock_;
  // The connection our attempt was started on: it receives the device's
  // state changes while the attempt runs.
  Bus watch_;
  ConnectionAttempt attempt_;
  AttemptKind kind_;
  uint32_t secretRequests_ = 0;
  std::string active_;  // the activation this process started, while it lasts
  AutoconnectHold autoconnect_;
  bool refused_ = false;
  AnyNetwork anyNetwork_;
  // The connection for "ANY" without its SSID, while no network is picked.
  std::optional<std::vector<NmSetting>> waitingForAny_;
  uint32_t anyMode_ = 0;
  uint32_t anySince_ = 0;   // when "ANY" began to wait: older entries do not count
  uint32_t anyScanAt_ = 0;  // when its last scan was asked for
  std::string supplicantControl_;
  std::string clientFolder_;
  std::unique_ptr<WpaControl> supplicantEvents_;
  std::string fileFolder_;
  std::vector<std::string> files_;  // certificate files written for our connection
};

}  // namespace raduru
