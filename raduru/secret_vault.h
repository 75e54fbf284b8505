// A place beside the registry file where profile secrets can be kept: the
// desktop's keyring. Each secret is addressed by the store it belongs to,
// which copy of the profile (stored or last applied), the profile's name and
// the field.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace raduru {

struct SecretAddress {
  std::string store;    // the base folder and settings key the profiles are kept under
  std::string copy;     // kStoredCopy or kAppliedCopy
  std::string profile;  // the profile name
  std::string field;    // the field table's row name; empty addresses every field
};

inline constexpr const char* kStoredCopy = "stored";
inline constexpr const char* kAppliedCopy = "last-applied";

enum class VaultState {
  kAbsent,  // nothing answers, or it has no default collection
  kLocked,  // there, but its default collection is locked
  kOpen,
};

enum class SecretLookup { kFound, kMissing, kUnavailable };

class SecretVault {
 public:
  virtual ~SecretVault() = default;
  // Asked anew each time: a keyring may start, lock or go at any moment.
  virtual VaultState State() = 0;
  // Replaces the secret at `address` (a field is required). Never prompts:
  // false when the vault is not open or refuses.
  virtual bool Store(const SecretAddress& address, std::string_view secret) = 0;
  // kUnavailable when the vault is absent or the item locked.
  virtual SecretLookup Lookup(const SecretAddress& address, std::string* secret) = 0;
  // Removes what `address` names (every field when its field is empty).
  virtual void Forget(const SecretAddress& address) = 0;
};

// The Secret Service on the session bus (GNOME Keyring, KWallet's, KeePassXC's)
// when one owns its name there; it is never started on demand.
std::shared_ptr<SecretVault> SessionKeyring();

}  // namespace raduru
