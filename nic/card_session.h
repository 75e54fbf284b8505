// The selected card as the pages and the companion use it, and nothing more:
// its state, its profile store, applying a profile and the site survey. The
// window and the companion both reach it through ManagerSession; page tests
// give the pages a session over a scripted library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nic/adapter_records.h"
#include "nic/connection_outcome.h"
#include "nic/profile_secrets.h"
#include "profiles/profile.h"

// Frames per second in each direction, from the last status read.
struct FrameRates {
  uint32_t transmitted = 0;
  uint32_t received = 0;
};

class CardSession {
 public:
  virtual ~CardSession() = default;

  // The session reaches the adapter library (the window holds its NIC
  // manager between its start and its end).
  virtual bool IsOpen() const = 0;
  // Adapters present and the selected one active.
  virtual bool IsAdapterUsable() = 0;
  // The selected adapter's entry in the adapter list; empty without one.
  virtual const std::string& AdapterEntryText() const = 0;

  // The card's state as the last status read left it.
  virtual const DynamicProperty& StatusRecord() const = 0;
  virtual FrameRates GetTxRxFrames() const = 0;
  virtual uint32_t RadioState() const = 0;  // non-zero on
  // The capabilities, read once per selected adapter.
  virtual const StaticProperty& StaticRecord() = 0;
  virtual int SupplicantStatus() = 0;
  virtual int ReloadAdapter() = 0;

  // The library's profile store, by profile name. The names stored; nullopt
  // when the library did not list them.
  virtual std::optional<std::vector<std::string>> ProfileNames() = 0;
  // False when the library has no such profile; an empty name gives a fresh
  // default profile.
  virtual bool LoadProfile(const std::string& name, Profile& profile) = 0;
  // A fresh default profile while the adapter is usable; otherwise nothing.
  virtual void ResetToDefaultProfile(Profile& profile) = 0;
  virtual std::optional<Profile> LastAppliedProfile() = 0;
  // The last applied profile's name; nullopt when none is known.
  std::optional<std::string> LastAppliedName() {
    std::optional<Profile> last = LastAppliedProfile();
    if (!last) return std::nullopt;
    return std::move(last->ProfileName);
  }
  // Moves whenever the stored profiles, the last applied one included, may
  // read differently than before (written by this program or another); a
  // reader that follows the store reads them again only then. Nullopt when
  // the library cannot tell: then every read may differ.
  virtual std::optional<uint64_t> ProfileStoreStamp() = 0;
  // Stores the profile under its name (an empty SSID becomes "ANY" in
  // `profile` itself). False when the library did not keep it.
  virtual bool StoreProfile(Profile& profile) = 0;
  // Stores it and records it as the profile about to be applied. False when
  // the library did not keep it.
  virtual bool StoreProfileToApply(Profile& profile) = 0;
  virtual bool RemoveProfile(const std::string& name) = 0;
  // A stored profile LoadProfile refuses only because its keyring secret is
  // missing (the keyring was reset) or locked away: it needs its key again.
  virtual bool ProfileNeedsKey(const std::string& name) = 0;
  // A stored profile LoadProfile refuses only because the library's copy of
  // the keyring was not read yet: shown, never applied or edited, until then.
  virtual bool ProfileAwaitsKeyring(const std::string& name) = 0;
  // Such a profile's settings with that key empty, for the editor to take
  // the key again (or, awaiting the keyring, for the list to show); false
  // for any other profile.
  virtual bool LoadProfileNeedingKey(const std::string& name, Profile& profile) = 0;
  // Where the library keeps profile secrets: how many stored profiles keep
  // some in the registry file, the desktop keyring's state
  // (RADURU_KEYRING_*), where a save puts new ones (RADURU_SECRETS_*), and
  // moving every stored one.
  virtual int ProfilesWithSecretsInFile() = 0;
  virtual int KeyringState() = 0;
  virtual int ProfileSecretPlace() = 0;
  virtual SecretsMove MoveProfileSecrets(bool toKeyring) = 0;
  // Hands the profile to the card: non-zero when the manager acted. May
  // change the profile's authentication mode.
  virtual int ApplyProfile(Profile& profile) = 0;

  // The selected adapter's last connection attempt; nullopt when the
  // library keeps none.
  virtual std::optional<ConnectionOutcome> LastOutcome() = 0;

  // The site survey: asks the card to scan; the answer comes with a later read.
  virtual void StartScan() = 0;
  // Refreshes the scan list and reads every entry; nullopt without an adapter.
  virtual std::optional<std::vector<BssEntry>> ReadScanList() = 0;
};
