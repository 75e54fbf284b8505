// NetworkManager as the owner of one interface: our network goes to it as a
// volatile connection (gone once deactivated, never written to disk) named
// so that every process of ours finds it; dropping deactivates ours only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "raduru/attempt_progress.h"
#include "raduru/autoconnect_hold.h"
#include "raduru/card_owner.h"
#include "raduru/nm_connection.h"
#include "raduru/system_bus.h"

namespace raduru {

class NetworkManagerOwner final : public CardOwner {
 public:
  using Log = std::function<void(const std::string&)>;

  // `busAddress` empty: the system bus.
  // `takeoverFolder`: where the record of a switched-off Autoconnect goes.
  NetworkManagerOwner(std::string busAddress, std::string interfaceName, Log log, Clock& clock,
                      const std::string& takeoverFolder);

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

 private:
  static int OnDeviceStateChanged(sd_bus_message* message, void* owner, sd_bus_error* error);
  // Takes in the device's state changes since, without waiting.
  void ReadStateChanges();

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
};

}  // namespace raduru
