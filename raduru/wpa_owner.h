// wpa_supplicant as the owner of one interface, driven through its control
// socket: our network is added beside the user's with a priority above
// theirs, and removed again. It is tagged (id_str) so every process of ours
// finds it. Nothing of the user's is switched off, so a process of ours that
// is killed leaves nothing to hand back; nothing is ever saved to the
// daemon's configuration file.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "raduru/card_owner.h"
#include "raduru/wpa_control.h"
#include "raduru/wpa_network.h"

namespace raduru {

class WpaSupplicantOwner final : public CardOwner {
 public:
  using Log = std::function<void(const std::string&)>;

  // `controlPath`: the daemon's socket for the interface.
  WpaSupplicantOwner(std::string controlPath, std::string clientFolder, Log log, Clock& clock);
  ~WpaSupplicantOwner();
  WpaSupplicantOwner(const WpaSupplicantOwner&) = delete;
  WpaSupplicantOwner& operator=(const WpaSupplicantOwner&) = delete;

  const char* Name() const override { return "wpa_supplicant"; }
  bool Commit(const PendingIntent& intent, const std::optional<SupplicantSettings>& supplicant,
              const EapCertificates& certificates, std::string& failure) override;
  bool Drop(std::string& failure) override;
  int Status() override;
  // A refusal is logged when it happens, even while nobody asks for the status.
  void ReadEvents() override;
  const ConnectionAttempt& Attempt() override;

 private:
  WpaControl* Control(std::string& failure);
  // Looks our network up in the daemon when this process has not made it.
  bool FindOurs(WpaControl& control, std::string& failure);
  void RemoveOurs(WpaControl& control);

  std::string controlPath_;
  std::string clientFolder_;
  Log log_;
  Clock& clock_;
  std::unique_ptr<WpaControl> control_;
  std::unique_ptr<WpaControl> events_;
  std::optional<int> ours_;  // our network's id
  bool refused_ = false;     // since the last commit
  ConnectionAttempt attempt_;
  AttemptKind kind_;
};

}  // namespace raduru
