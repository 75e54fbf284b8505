// The editor's "General" page without its widgets: network name and type.
// It writes into the editor's working profile when it is left.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "profiles/profile.h"

// Items of the network type list; index 0 stands for NetworkType 1.
inline constexpr int kNetworkTypeInfrastructureItem = 0;
inline constexpr int kNetworkTypeAdHocItem = 1;

class GeneralPageModel {
 public:
  GeneralPageModel(Profile& profile, bool isNew, bool current);

  // What the page shows each time it becomes active.
  std::string ShownSsid() const;
  int ShownTypeItem() const;
  // The type of the profile applied last, and of a stored ad hoc profile, is
  // fixed.
  bool TypeListEnabled() const;

  // The user picked a network type: going ad hoc drops the security of an
  // infrastructure profile at once.
  void ChooseTypeItem(int item);
  // An SSID picked from the air: its bytes as they came.
  void TakePickedSsid(const std::string& ssid) { profile_.SSID = ssid; }

  // Leaving the page (tab change or OK): the message when it may not be left;
  // otherwise the type and SSID are taken into the profile.
  std::optional<std::string> Leave(std::string_view ssidText, int typeItem);

 private:
  Profile& profile_;
  bool isNew_;
  bool current_;
};
