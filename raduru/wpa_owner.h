// wpa_supplicant as the owner of one interface, driven through its control
// socket: our network is added beside the user's, selected, and removed
// again; the networks that selecting ours silenced are enabled again when
// ours goes. Our network is tagged (id_str), so every process of ours finds
// it. Nothing is ever saved to the daemon's configuration file.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "raduru/wpa_control.h"
#include "raduru/wpa_network.h"

namespace raduru {

class WpaSupplicantOwner {
 public:
  using Log = std::function<void(const std::string&)>;

  // `controlPath`: the daemon's socket for the interface.
  WpaSupplicantOwner(std::string controlPath, std::string clientFolder, Log log);
  ~WpaSupplicantOwner();
  WpaSupplicantOwner(const WpaSupplicantOwner&) = delete;
  WpaSupplicantOwner& operator=(const WpaSupplicantOwner&) = delete;

  // Replaces our network with one made of `settings` and selects it.
  bool Commit(const std::vector<WpaNetworkSetting>& settings, std::string& failure);
  // Disconnects and removes our network only.
  bool Drop(std::string& failure);
  // 1 no network of ours, 2 configured ... 4 refused, 5 authenticated.
  int Status();

 private:
  WpaControl* Control(std::string& failure);
  // Looks our network up in the daemon when this process has not made it.
  bool FindOurs(WpaControl& control, std::string& failure);
  void RemoveOurs(WpaControl& control);
  void ReadEvents();

  std::string controlPath_;
  std::string clientFolder_;
  Log log_;
  std::unique_ptr<WpaControl> control_;
  std::unique_ptr<WpaControl> events_;
  std::optional<int> ours_;    // our network's id
  std::vector<int> silenced_;  // the user's networks that selecting ours disabled
  bool refused_ = false;       // since the last commit
};

}  // namespace raduru
