// The Secret Service through libsecret, with a schema of our own. Nothing
// here prompts: a locked collection is reported as such and left to the user.
#include <cstdlib>
#include <optional>

#include "raduru/profile_secret_schema.h"
#include "raduru/secret_vault.h"
#include "raduru/wiped_secret.h"

namespace raduru {
namespace {

// A bus call to a keyring that hangs is given up after this long.
constexpr int kBusTimeoutMs = 3000;

// Every store, search and clear below goes through this one schema, so the keyring items read and
// written here are the ones it describes.
const SecretSchema* Schema() { return ProfileSecretSchema(); }

// Owns a GHashTable of the address's attributes; the strings stay the
// address's, which outlives it.
class Attributes {
 public:
  // The field attribute is left out when the address has none, so the table then matches every
  // field of that store, copy and profile; for example, Forget with an empty field clears them
  // all.
  explicit Attributes(const SecretAddress& address)
      : table_(g_hash_table_new(g_str_hash, g_str_equal)) {
    Insert("store", address.store);
    Insert("copy", address.copy);
    Insert("profile", address.profile);
    if (!address.field.empty()) Insert("field", address.field);
  }
  ~Attributes() { g_hash_table_unref(table_); }
  // Copying is ruled out because the destructor unrefs the table, and a copy would unref it a
  // second time.
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
  GHashTable* get() const { return table_; }

 private:
  // The table was made without free functions, so neither key nor value is ever freed. Names are
  // literals and values point into the address's strings, which must not change while the table
  // lives.
  void Insert(const char* name, const std::string& value) {
    g_hash_table_insert(table_, const_cast<char*>(name), const_cast<char*>(value.c_str()));
  }
  GHashTable* table_;
};

// A deleter, so that unique_ptr drops its GObject reference through g_object_unref.
template <typename T>
struct Unref {
  void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, Unref<T>>;

// Errors are discarded here, and callers judge failure only by the call's return value.
void Drop(GError* error) {
  if (error != nullptr) g_error_free(error);
}

// Only a service that is running already, on the bus the session names:
// asking for the service's name would have the bus start one, which may then
// prompt for a keyring nobody is there to open.
bool SessionBusNamed() {
  // An empty address counts the same as an unset one.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address != nullptr && *address != '\0';
}

// NameHasOwner asks the bus daemon about a name without activating its owner. Any failure along
// the way, including a call that times out after kBusTimeoutMs, reads as no service.
bool ServiceRuns() {
  if (!SessionBusNamed()) return false;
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

// A missing attribute becomes an empty string, so an item without a field attribute comes back
// with an empty field.
std::string Attribute(GHashTable* attributes, const char* name) {
  const auto* value = static_cast<const char*>(g_hash_table_lookup(attributes, name));
  return value != nullptr ? value : "";
}

// The item's secret, or none when it is locked away.
std::optional<std::string> SecretOf(SecretItem* item) {
  // A locked item is checked first; an item whose secret was not loaded also yields no secret,
  // through the null check below.
  if (secret_item_get_locked(item)) return std::nullopt;
  SecretValue* value = secret_item_get_secret(item);
  if (value == nullptr) return std::nullopt;
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  // The secret is built from a pointer and a length, so it keeps any NUL bytes and does not stop
  // at the first.
  std::optional<std::string> secret(std::in_place, bytes, length);
  secret_value_unref(value);
  return secret;
}

// Nothing is cached between calls: each public method reaches for the service anew through
// Service().
class SessionKeyringVault final : public KeyringBus {
 public:
  bool MayAnswer() override { return SessionBusNamed(); }

  VaultState State() override {
    GObjectPtr<SecretService> service = Service();
    return service ? StateOf(service.get()) : VaultState::kAbsent;
  }

  // The vector is cleared first, so any result other than kOpen leaves it empty. A failed search
  // leaves found null, and the call then returns kOpen with no items.
  VaultState ReadAll(std::vector<KeptSecret>& items) override {
    items.clear();
    GObjectPtr<SecretService> service = Service();
    if (!service) return VaultState::kAbsent;
    const VaultState state = StateOf(service.get());
    if (state != VaultState::kOpen) return state;
    // An empty attribute table with SECRET_SEARCH_ALL asks for every item of the schema.
    GHashTable* any = g_hash_table_new(g_str_hash, g_str_equal);
    GError* error = nullptr;
    GList* found = secret_service_search_sync(
        service.get(), Schema(), any,
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), nullptr,
        &error);
    g_hash_table_unref(any);
    Drop(error);
    for (GList* entry = found; entry != nullptr; entry = entry->next) {
      auto* item = static_cast<SecretItem*>(entry->data);
      GHashTable* attributes = secret_item_get_attributes(item);
      items.push_back({{Attribute(attributes, "store"), Attribute(attributes, "copy"),
                        Attribute(attributes, "profile"), Attribute(attributes, "field")},
                       SecretOf(item)});
      g_hash_table_unref(attributes);
    }
    g_list_free_full(found, g_object_unref);
    return state;
  }

  bool Store(const SecretAddress& address, std::string_view secret) override {
    // The state is checked first, so nothing is written into a locked or missing collection. For
    // profile "home" and field "psk", the label reads "Wireless LAN profile home (psk)".
    if (address.field.empty() || State() != VaultState::kOpen) return false;
    const Attributes attributes(address);
    const std::string label =
        "Wireless LAN profile " + address.profile + " (" + address.field + ")";
    // The view is copied into a string so that the C call gets a terminated string, and that copy
    // is wiped once it is stored.
    std::string text(secret);
    GError* error = nullptr;
    const gboolean stored =
        secret_password_storev_sync(Schema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                                    label.c_str(), text.c_str(), nullptr, &error);
    Drop(error);
    WipeSecret(text);
    return stored != FALSE;
  }

  // There is no state check here, and an empty field may match several items, of which only the
  // first is read. A failed search also comes back as kMissing.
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
    std::optional<std::string> found = SecretOf(static_cast<SecretItem*>(items->data));
    g_list_free_full(items, g_object_unref);
    if (!found) return SecretLookup::kUnavailable;
    // After the swap, found holds whatever *secret held before, and that is what gets wiped.
    secret->swap(*found);
    WipeSecret(*found);
    return SecretLookup::kFound;
  }

  void Forget(const SecretAddress& address) override {
    // When the keyring is not open, Forget returns silently and removes nothing.
    if (State() != VaultState::kOpen) return;
    const Attributes attributes(address);
    GError* error = nullptr;
    secret_password_clearv_sync(Schema(), attributes.get(), nullptr, &error);
    Drop(error);
  }

 private:
  // No default collection, or a failed lookup, reads as kAbsent.
  static VaultState StateOf(SecretService* service) {
    GError* error = nullptr;
    GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
    Drop(error);
    if (!collection) return VaultState::kAbsent;
    return secret_collection_get_locked(collection.get()) ? VaultState::kLocked : VaultState::kOpen;
  }

  static GObjectPtr<SecretService> Service() {
    // Checking ServiceRuns first means libsecret is only reached when a service already owns its
    // name.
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

// Each call returns a new vault, which holds no state of its own.
std::shared_ptr<KeyringBus> SessionKeyring() { return std::make_shared<SessionKeyringVault>(); }

}  // namespace raduru
