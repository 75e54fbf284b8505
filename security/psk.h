// WPA-PSK / WPA2-PSK pre-shared keys: a passphrase of 8 to 63 characters or
// exactly 64 hex digits (stored upper case).
#pragma once

#include <string>
#include <string_view>

#include "profiles/profile.h"

// Shown instead of a stored key of 8 or more characters; typing it back
// keeps the stored key.
inline constexpr std::string_view kPreSharedKeyPlaceholder = "********";
inline constexpr size_t kPreSharedKeyMaxChars = 64;

// What the key field shows for a stored key.
std::string PreSharedKeyShownText(std::string_view storedKey);
// The WPA2 box of the dialog is set exactly when the profile is on WPA2-PSK.
bool UsesWpa2Psk(const Profile& profile);

struct PreSharedKeyCheck {
  enum class Outcome { Accept, KeepStored, Reject };
  Outcome outcome = Outcome::Reject;
  std::string text;  // Accept: the key to store; Reject: the message
};

PreSharedKeyCheck ValidatePreSharedKey(std::string_view text);

// Stores an accepted key: WPA-PSK with TKIP, or WPA2-PSK with AES.
void StorePreSharedKey(Profile& profile, std::string_view key, bool wpa2);
