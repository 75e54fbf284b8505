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
  // Its keyring secret is missing or locked away: edited to take the key
  // again, never applied until then.
  bool needsKey = false;
  // Its secret is in the keyring, which has not answered yet: shown, never
  // applied or edited until it has.
  bool awaitsKeyring = false;
  bool operator==(const ProfileRow&) const = default;
};

ProfileRow MakeProfileRow(const Profile& profile);

// What a list shows in place of the settings of a damaged record.
inline constexpr const char* kDamagedRecordText = "(damaged record)";
// A damaged record's row: listed under its name, so that it can be deleted.
ProfileRow MakeDamagedRow(const std::string& name);
// What a list shows in place of the SSID of a profile that needs its key, and
// what a screen reader says of its row.
inline constexpr const char* kNeedsKeyText = "(needs its key)";
inline constexpr const char* kNeedsKeyDescription =
    "Its key is no longer in the keyring. Modify the profile to enter the key again.";
// What a list shows in place of the SSID of a profile whose key is in the
// keyring that has not answered yet, and what a screen reader says of it.
inline constexpr const char* kAwaitsKeyringText = "(waiting for the keyring)";
inline constexpr const char* kAwaitsKeyringDescription =
    "Its key is in the desktop keyring, which has not answered yet.";
// The row of the stored profile `name`: its settings, or that it needs its
// key or awaits the keyring, or that it is damaged. `profile` gets what was
// read.
ProfileRow StoredProfileRow(CardSession& card, const std::string& name, Profile& profile);
// Why the profile `name` that needs its key is not applied, and what to do.
std::string NeedsKeyWarning(const std::string& name);
// Why the profile `name` that awaits the keyring is not applied or edited.
std::string AwaitsKeyringWarning(const std::string& name);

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
