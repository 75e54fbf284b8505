/*
 * Turns stored profiles into the rows the Profile page lists and decides when a record counts as
 * damaged. StoredProfileRow tries a plain load, then a load without the key, and falls back to a
 * damaged row, so every stored name gets a row. HoldsValuesOutOfRange is the one range check that
 * both LoadShownProfile and the keyless path rely on.
 */
#include "pages/model/profile_rows.h"

#include <algorithm>

#include "nic/ndis.h"
#include "platform/visible_text.h"
#include "resources/string_table.h"

ProfileRow MakeProfileRow(const Profile& profile) {
  // Only NetworkType 1 is infrastructure; any other value shows as ad hoc, with image 0.
  const bool infrastructure = profile.NetworkType == 1;
  return ProfileRow{
      profile.ProfileName, profile.SSID,
      std::string(LoadResourceString(infrastructure ? strings::kInfrastructure : strings::kAdHoc)),
      std::string(LoadResourceString(profile.IsUsePrivacy != 0 ? strings::kPrivacyOn
                                                               : strings::kPrivacyOff)),
      infrastructure ? 1 : 0};
}

ProfileRow MakeDamagedRow(const std::string& name) {
  // Image -1 and damaged set; the SSID column carries the damaged text, and the type and
  // encryption columns stay empty.
  return ProfileRow{name, kDamagedRecordText, "", "", -1, true};
}

ProfileRow StoredProfileRow(CardSession& card, const std::string& name, Profile& profile) {
  if (LoadShownProfile(card, name, profile)) return MakeProfileRow(profile);
  // Asked before the settings are read: the keyring's answer may come in
  // between, and then the profile is whole.
  const bool awaitsKeyring = card.ProfileAwaitsKeyring(name);
  // When the keyless load fails, a plain load is tried again, since the keyring may have answered
  // in between; the row is damaged only if that fails too.
  if (!card.LoadProfileNeedingKey(name, profile))
    return LoadShownProfile(card, name, profile) ? MakeProfileRow(profile) : MakeDamagedRow(name);
  if (HoldsValuesOutOfRange(profile)) return MakeDamagedRow(name);
  ProfileRow row = MakeProfileRow(profile);
  // The SSID column shows the reason instead, and exactly one of needsKey and awaitsKeyring is
  // set.
  row.ssid = awaitsKeyring ? kAwaitsKeyringText : kNeedsKeyText;
  row.awaitsKeyring = awaitsKeyring;
  row.needsKey = !awaitsKeyring;
  return row;
}

std::string NeedsKeyWarning(const std::string& name) {
  return "The profile \"" + VisibleText(name) +
         "\" is not applied: its key is no longer in the keyring. Select it in the Profiles "
         "list and choose Modify to enter the key again.";
}

std::string AwaitsKeyringWarning(const std::string& name) {
  return "The profile \"" + VisibleText(name) +
         "\" waits for the desktop keyring, which holds its key and has not answered yet. Try "
         "again in a moment.";
}

bool HoldsValuesOutOfRange(const Profile& profile) {
  constexpr uint32_t kLastInnerMethod = 4;  // MS-CHAPv2
  // EAP types 0 to 4 and 6 pass; 5 and anything above 6 mark the record damaged.
  const bool knownEap = profile.EAPType <= 4 || profile.EAPType == 6;
  bool switchesOk = true;
  for (const uint32_t value : {profile.IsUsePrivacy, profile.IsAlpha, profile.IsUsePassphrase,
                               profile.b8021XEnabled, profile.bWPAEnabled})
    switchesOk = switchesOk && value <= 1;
  return profile.DefaultKeyId > 3 || profile.AuthenMode > ndis::Ndis802_11AuthModeWPA2PSK ||
         profile.EncryptionStatus > ndis::Ndis802_11Encryption3KeyAbsent || !knownEap ||
         profile.EAPPhase2 > kLastInnerMethod || !switchesOk;
}

bool LoadShownProfile(CardSession& card, const std::string& name, Profile& profile) {
  return card.LoadProfile(name, profile) && !HoldsValuesOutOfRange(profile);
}

std::vector<std::string> SortProfileNames(std::vector<std::string> names) {
  // Example: {""} stays as it is, while {"b", "", "a"} becomes {"a", "b"}.
  if (names.size() >= 2) std::erase(names, std::string());
  // std::string compares as unsigned bytes (char_traits<char>::lt).
  std::sort(names.begin(), names.end());
  return names;
}
