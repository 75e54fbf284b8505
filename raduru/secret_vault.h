// A place beside the registry file where profile secrets can be kept: the
// desktop's keyring. Each secret is addressed by the store it belongs to,
// which copy of the profile (stored or last applied), the profile's name and
// the field.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace raduru {

struct SecretAddress {
  std::string store;    // the base folder and settings key the profiles are kept under
  std::string copy;     // kStoredCopy or kAppliedCopy
  std::string profile;  // the profile name
  std::string field;    // the field table's row name; empty addresses every field
  bool operator<(const SecretAddress& other) const {
    return std::tie(store, copy, profile, field) <
           std::tie(other.store, other.copy, other.profile, other.field);
  }
  bool operator==(const SecretAddress&) const = default;
};

inline constexpr const char* kStoredCopy = "stored";
inline constexpr const char* kAppliedCopy = "last-applied";

enum class VaultState {
  kAbsent,  // nothing answers, or it has no default collection
  kLocked,  // there, but its default collection is locked
  kOpen,
  kNotKnownYet,  // a copy of the keyring before its first reading
};

enum class SecretLookup { kFound, kMissing, kUnavailable, kNotKnownYet };

// What a reader of secrets asks.
class SecretReader {
 public:
  virtual ~SecretReader() = default;
  virtual VaultState State() = 0;
  // kUnavailable when the vault is absent or the item locked.
  virtual SecretLookup Lookup(const SecretAddress& address, std::string* secret) = 0;
};

class SecretVault : public SecretReader {
 public:
  // Replaces the secret at `address` (a field is required). Never prompts:
  // false when the vault is not open or refuses.
  virtual bool Store(const SecretAddress& address, std::string_view secret) = 0;
  // Removes what `address` names (every field when its field is empty).
  virtual void Forget(const SecretAddress& address) = 0;
};

// One of our items as the keyring holds it; no secret when it is locked away.
struct KeptSecret {
  SecretAddress address;
  std::optional<std::string> secret;
};

// The keyring itself: every call but MayAnswer may wait on the bus.
class KeyringBus : public SecretVault {
 public:
  // False when no session bus is named, so that none can answer.
  virtual bool MayAnswer() = 0;
  // Asked anew each time: a keyring may start, lock or go at any moment.
  // With the keyring open, `items` gets every item of ours in it.
  virtual VaultState ReadAll(std::vector<KeptSecret>& items) = 0;
};

// The Secret Service on the session bus (GNOME Keyring, KWallet's, KeePassXC's)
// when one owns its name there; it is never started on demand.
std::shared_ptr<KeyringBus> SessionKeyring();

}  // namespace raduru
