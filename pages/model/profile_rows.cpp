#include "pages/model/profile_rows.h"

#include <algorithm>

ProfileRow MakeProfileRow(const Profile& profile) {
  const bool infrastructure = profile.NetworkType == 1;
  return ProfileRow{profile.ProfileName, profile.SSID,
                    infrastructure ? "Infrastructure" : "Ad Hoc",
                    profile.IsUsePrivacy != 0 ? "On" : "Off", infrastructure ? 1 : 0};
}

std::vector<std::string> SortProfileNames(std::vector<std::string> names) {
  if (names.size() >= 2) std::erase(names, std::string());
  // std::string compares as unsigned bytes (char_traits<char>::lt).
  std::sort(names.begin(), names.end());
  return names;
}
