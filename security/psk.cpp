/*
 * Checks and stores WPA-PSK and WPA2-PSK keys for a profile. ValidatePreSharedKey turns the key
 * field's text into one of three outcomes, and on Accept its text is the key to pass to
 * StorePreSharedKey. StorePreSharedKey writes that key with the matching authentication and
 * encryption settings. PreSharedKeyShownText gives the field its starting text, and the
 * placeholder it may show is what ValidatePreSharedKey answers with KeepStored.
 */
#include "security/psk.h"

#include <algorithm>

#include "platform/ascii_case.h"
#include "security/profile_security.h"
#include "security/wep_keys.h"

namespace {

constexpr size_t kHexKeyChars = 64;
constexpr size_t kMinPassphraseChars = 8;
constexpr char kWrongLength[] = "Length of Passphrase is incorrect!";
constexpr char kBadHex[] =
    "Invalid HEX number Format for PSK when length is 64\n ...... Please input number from "
    "'0'-'9', 'A'-'F' or 'a'-'f'.";

}  // namespace

// Keys of fewer than 8 characters, an empty stored key among them, are shown as they are.
std::string PreSharedKeyShownText(std::string_view storedKey) {
  return std::string(storedKey.size() >= kMinPassphraseChars ? kPreSharedKeyPlaceholder
                                                             : storedKey);
}

bool UsesWpa2Psk(const Profile& profile) { return profile.AuthenMode == kAuthWpa2Psk; }

PreSharedKeyCheck ValidatePreSharedKey(std::string_view text) {
  using Outcome = PreSharedKeyCheck::Outcome;
  // Checked before the length, because the 8-character placeholder would otherwise pass as a new
  // passphrase.
  if (text == kPreSharedKeyPlaceholder) return {Outcome::KeepStored, {}};
  std::string key(text);
  if (key.size() == kHexKeyChars) std::transform(key.begin(), key.end(), key.begin(), UpperAscii);
  // Longer than the key row holds: storing it would silently cut it into a
  // different key.
  if (key.size() < kMinPassphraseChars || key.size() > kPreSharedKeyMaxChars) {
    return {Outcome::Reject, kWrongLength};
  }
  if (key.size() == kHexKeyChars && !std::all_of(key.begin(), key.end(), IsHexKeyChar)) {
    return {Outcome::Reject, kBadHex};
  }
  return {Outcome::Accept, std::move(key)};
}

void StorePreSharedKey(Profile& profile, std::string_view key, bool wpa2) {
  ResetSecurity(profile);
  profile.b8021XEnabled = 1;
  profile.IsUsePrivacy = 1;
  profile.bWPAEnabled = 1;
  profile.PSKKey = std::string(key);
  profile.EAPType = kEapPreSharedKey;
  profile.AuthenMode = wpa2 ? kAuthWpa2Psk : kAuthWpaPsk;
  profile.EncryptionStatus = wpa2 ? kEncryptionAesEnabled : kEncryptionTkipEnabled;
}
