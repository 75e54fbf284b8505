// The Secret Service through libsecret, with a schema of our own. Nothing
// here prompts: a locked collection is reported as such and left to the user.
#include <cstdlib>

#include "raduru/profile_secret_schema.h"
#include "raduru/secret_vault.h"

namespace raduru {
namespace {

// A bus call to a keyring that hangs is given up after this long.
constexpr int kBusTimeoutMs = 3000;

const SecretSchema* Schema() { return ProfileSecretSchema(); }

// Owns a GHashTable of the address's attributes; the strings stay the
// address's, which outlives it.
class Attributes {
 public:
  explicit Attributes(const SecretAddress& address)
      : table_(g_hash_table_new(g_str_hash, g_str_equal)) {
    Insert("store", address.store);
    Insert("copy", address.copy);
    Insert("profile", address.profile);
    if (!address.field.empty()) Insert("field", address.field);
  }
  ~Attributes() { g_hash_table_unref(table_); }
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
  GHashTable* get() const { return table_; }

 private:
  void Insert(const char* name, const std::string& value) {
    g_hash_table_insert(table_, const_cast<char*>(name), const_cast<char*>(value.c_str()));
  }
  GHashTable* table_;
};

template <typename T>
struct Unref {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, Unref<T>>;

void Drop(GError* error) {
  if (error != nullptr) g_error_free(error);
}

// Only a service that is running already, on the bus the session names:
// asking for the service's name would have the bus start one, which may then
// prompt for a keyring nobody is there to open.
bool ServiceRuns() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || *address == '\0') return false;
  GError* error = nullptr;
  GObjectPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
  Drop(error);
  if (!bus) return false;
  error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, &error);
  Drop(error);
  if (reply == nullptr) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned != FALSE;
}

class SessionKeyringVault final : public SecretVault {
 public:
  VaultState State() override {
    GObjectPtr<SecretService> service = Service();
    if (!service) return VaultState::kAbsent;
    GError* error = nullptr;
    GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
        service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
    Drop(error);
    if (!collection) return VaultState::kAbsent;
    return secret_collection_get_locked(collection.get()) ? VaultState::kLocked : VaultState::kOpen;
  }

  bool Store(const SecretAddress& address, std::string_view secret) override {
    if (address.field.empty() || State() != VaultState::kOpen) return false;
    const Attributes attributes(address);
    const std::string label =
        "Wireless LAN profile " + address.profile + " (" + address.field + ")";
    const std::string text(secret);
    GError* error = nullptr;
    const gboolean stored =
        secret_password_storev_sync(Schema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                                    label.c_str(), text.c_str(), nullptr, &error);
    Drop(error);
    return stored != FALSE;
  }

  SecretLookup Lookup(const SecretAddress& address, std::string* secret) override {
    GObjectPtr<SecretService> service = Service();
    if (!service) return SecretLookup::kUnavailable;
    const Attributes attributes(address);
    GError* error = nullptr;
    // Without SECRET_SEARCH_UNLOCK: a locked item comes back without its secret.
    GList* items = secret_service_search_sync(service.get(), Schema(), attributes.get(),
                                              SECRET_SEARCH_LOAD_SECRETS, nullptr, &error);
    Drop(error);
    if (items == nullptr) return SecretLookup::kMissing;
    SecretLookup result = SecretLookup::kUnavailable;
    auto* item = static_cast<SecretItem*>(items->data);
    if (!secret_item_get_locked(item)) {
      if (SecretValue* value = secret_item_get_secret(item)) {
        gsize length = 0;
        const gchar* bytes = secret_value_get(value, &length);
        secret->assign(bytes, length);
        secret_value_unref(value);
        result = SecretLookup::kFound;
      }
    }
    g_list_free_full(items, g_object_unref);
    return result;
  }

  void Forget(const SecretAddress& address) override {
    if (State() != VaultState::kOpen) return;
    const Attributes attributes(address);
    GError* error = nullptr;
    secret_password_clearv_sync(Schema(), attributes.get(), nullptr, &error);
    Drop(error);
  }

 private:
  static GObjectPtr<SecretService> Service() {
    if (!ServiceRuns()) return nullptr;
    GError* error = nullptr;
    GObjectPtr<SecretService> service(
        secret_service_get_sync(static_cast<SecretServiceFlags>(SECRET_SERVICE_OPEN_SESSION |
                                                                SECRET_SERVICE_LOAD_COLLECTIONS),
                                nullptr, &error));
    Drop(error);
    return service;
  }
};

}  // namespace

std::shared_ptr<SecretVault> SessionKeyring() { return std::make_shared<SessionKeyringVault>(); }

}  // namespace raduru
