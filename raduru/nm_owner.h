// NetworkManager as the owner of one interface: our network goes to it as a
// volatile connection (gone once deactivated, never written to disk) named
// so that every process of ours finds it; dropping deactivates ours only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "raduru/card_owner.h"
#include "raduru/nm_connection.h"

namespace raduru {

class NetworkManagerOwner final : public CardOwner {
 public:
  using Log = std::function<void(const std::string&)>;

  // `busAddress` empty: the system bus.
  NetworkManagerOwner(std::string busAddress, std::string interfaceName, Log log);

  const char* Name() const override { return "NetworkManager"; }
  bool Commit(const PendingIntent& intent, const std::optional<SupplicantSettings>& supplicant,
              const EapCertificates& certificates, std::string& failure) override;
  bool Drop(std::string& failure) override;
  int Status() override;
  // During an attempt: notices (and logs) a refusal while nobody asks.
  void ReadEvents() override;

 private:
  std::string busAddress_;
  std::string interfaceName_;
  Log log_;
  std::string active_;  // the activation this process started, while it lasts
  bool refused_ = false;
};

}  // namespace raduru
