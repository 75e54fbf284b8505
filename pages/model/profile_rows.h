// The profile list as the Profile page shows it: names sorted by byte value,
// and one row of words per profile.
#pragma once

#include <string>
#include <vector>

#include "nic/card_session.h"
#include "profiles/profile.h"

struct ProfileRow {
  std::string name;
  std::string ssid;
  std::string networkType;  // Infrastructure, Ad Hoc
  std::string encryption;   // On, Off
  int image = 0;            // 1 infrastructure, 0 ad hoc, -1 none (damaged)
  bool damaged = false;
  bool operator==(const ProfileRow&) const = default;
};

ProfileRow MakeProfileRow(const Profile& profile);

// What a list shows in place of the settings of a damaged record.
inline constexpr const char* kDamagedRecordText = "(damaged record)";
// A damaged record's row: listed under its name, so that it can be deleted.
ProfileRow MakeDamagedRow(const std::string& name);

// A stored record holding values that no editor writes: a key index outside
// keys 1-4, an authentication mode, encryption status, EAP type or inner
// method the program does not know, or a switch other than 0 or 1. Such a
// record is damaged: listed as such, never applied or edited.
bool HoldsValuesOutOfRange(const Profile& profile);

// The stored profile `name` when it can be shown as one: read, and not
// damaged. The library lists damaged records by name too.
bool LoadShownProfile(CardSession& card, const std::string& name, Profile& profile);

// Ascending by byte value; with two names or more, empty names are dropped.
std::vector<std::string> SortProfileNames(std::vector<std::string> names);
