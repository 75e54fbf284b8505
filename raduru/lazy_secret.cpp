// The desktop's keyring through libsecret, and the GLib libraries under it:
// loaded when a profile secret is first stored or read, not when a program
// loads the adapter library. Every function the library calls is listed
// here; a new one must be added.
#include <gio/gio.h>
#include <libsecret/secret.h>

#include <cstdarg>

#include "platform/lazy_library.h"

namespace {

// Runtime sonames, each ending in its library's major version, which is the form the dynamic
// loader looks up at run time. Each lazy function is tied to the one of these four that exports
// it.
constexpr const char* kGlib = "libglib-2.0.so.0";
constexpr const char* kGobject = "libgobject-2.0.so.0";
constexpr const char* kGio = "libgio-2.0.so.0";
constexpr const char* kSecret = "libsecret-1.so.0";

}  // namespace

// NOLINTBEGIN(readability-inconsistent-declaration-parameter-name,readability-named-parameter)
WLAN_LAZY_FUNCTION(kGlib, GHashTable*, g_hash_table_new, (GHashFunc hash, GEqualFunc equal),
                   (hash, equal))
WLAN_LAZY_FUNCTION(kGlib, gboolean, g_hash_table_insert,
                   (GHashTable * table, gpointer key, gpointer value), (table, key, value))
WLAN_LAZY_FUNCTION(kGlib, void, g_hash_table_unref, (GHashTable * table), (table))
WLAN_LAZY_FUNCTION(kGlib, gpointer, g_hash_table_lookup, (GHashTable * table, gconstpointer key),
                   (table, key))
WLAN_LAZY_FUNCTION(kGlib, void, g_list_free_full, (GList * list, GDestroyNotify free), (list, free))
WLAN_LAZY_FUNCTION(kGlib, guint, g_str_hash, (gconstpointer text), (text))
WLAN_LAZY_FUNCTION(kGlib, void, g_error_free, (GError * error), (error))
WLAN_LAZY_FUNCTION(kGlib, GVariant*, g_variant_new_va,
                   (const gchar* format, const gchar** end, va_list* arguments),
                   (format, end, arguments))
WLAN_LAZY_FUNCTION(kGlib, void, g_variant_get_va,
                   (GVariant * value, const gchar* format, const gchar** end, va_list* arguments),
                   (value, format, end, arguments))
WLAN_LAZY_FUNCTION(kGlib, const GVariantType*, g_variant_type_checked_, (const gchar* text), (text))
WLAN_LAZY_FUNCTION(kGlib, void, g_variant_unref, (GVariant * value), (value))
WLAN_LAZY_FUNCTION(kGobject, void, g_object_unref, (gpointer object), (object))
WLAN_LAZY_FUNCTION(kGio, GDBusConnection*, g_bus_get_sync,
                   (GBusType type, GCancellable* cancellable, GError** error),
                   (type, cancellable, error))
WLAN_LAZY_FUNCTION(kGio, GVariant*, g_dbus_connection_call_sync,
                   (GDBusConnection * connection, const gchar* bus, const gchar* path,
                    const gchar* interface, const gchar* method, GVariant* parameters,
                    const GVariantType* replyType, GDBusCallFlags flags, gint timeoutMs,
                    GCancellable* cancellable, GError** error),
                   (connection, bus, path, interface, method, parameters, replyType, flags,
                    timeoutMs, cancellable, error))
WLAN_LAZY_FUNCTION(kSecret, SecretCollection*, secret_collection_for_alias_sync,
                   (SecretService * service, const gchar* alias, SecretCollectionFlags flags,
                    GCancellable* cancellable, GError** error),
                   (service, alias, flags, cancellable, error))
WLAN_LAZY_FUNCTION(kSecret, gboolean, secret_collection_get_locked, (SecretCollection * self),
                   (self))
WLAN_LAZY_FUNCTION(kSecret, GHashTable*, secret_item_get_attributes, (SecretItem * self), (self))
WLAN_LAZY_FUNCTION(kSecret, gboolean, secret_item_get_locked, (SecretItem * self), (self))
WLAN_LAZY_FUNCTION(kSecret, SecretValue*, secret_item_get_secret, (SecretItem * self), (self))
WLAN_LAZY_FUNCTION(kSecret, gboolean, secret_password_clearv_sync,
                   (const SecretSchema* schema, GHashTable* attributes, GCancellable* cancellable,
                    GError** error),
                   (schema, attributes, cancellable, error))
WLAN_LAZY_FUNCTION(kSecret, gboolean, secret_password_storev_sync,
                   (const SecretSchema* schema, GHashTable* attributes, const gchar* collection,
                    const gchar* label, const gchar* password, GCancellable* cancellable,
                    GError** error),
                   (schema, attributes, collection, label, password, cancellable, error))
WLAN_LAZY_FUNCTION(kSecret, SecretService*, secret_service_get_sync,
                   (SecretServiceFlags flags, GCancellable* cancellable, GError** error),
                   (flags, cancellable, error))
WLAN_LAZY_FUNCTION(kSecret, GList*, secret_service_search_sync,
                   (SecretService * service, const SecretSchema* schema, GHashTable* attributes,
                    SecretSearchFlags flags, GCancellable* cancellable, GError** error),
                   (service, schema, attributes, flags, cancellable, error))
WLAN_LAZY_FUNCTION(kSecret, const gchar*, secret_value_get, (SecretValue * value, gsize* length),
                   (value, length))
WLAN_LAZY_FUNCTION(kSecret, void, secret_value_unref, (gpointer value), (value))

// GLib also defines g_str_equal as a macro for direct calls; the parentheses
// keep it from expanding here.
gboolean(g_str_equal)(gconstpointer one, gconstpointer other) {
  // A function-local static: the symbol is looked up on the first call only, C++ runs that
  // initialisation once even when threads race, and later calls reuse the pointer.
  // decltype(&g_str_equal) takes the prototype from the GLib header, so the cast gives the pointer
  // exactly the declared signature.
  static const auto forward =
      reinterpret_cast<decltype(&g_str_equal)>(LazySymbol(kGlib, "g_str_equal"));
  // Code that takes g_str_equal's address reaches this definition, such as code passing it to a
  // hash table as the equality function, because a function-like macro only expands before a
  // parenthesis.
  return forward(one, other);
}

// The two variadic calls go through their va_list forms.
GVariant* g_variant_new(const gchar* format, ...) {
  // A variadic argument list cannot be passed on as it stands. So this definition packs the list
  // into a va_list and hands GLib's _va form a pointer to it. Defining g_variant_new here lets
  // calls to it link without libglib being loaded at start.
  va_list arguments;
  va_start(arguments, format);
  // A null end pointer makes GLib require format to be one complete type string with nothing after
  // it. The callee reads the arguments through the pointer and advances them.
  GVariant* value = g_variant_new_va(format, nullptr, &arguments);
  // va_end pairs with va_start in this same function, as the language requires. It runs only after
  // the callee has consumed every argument.
  va_end(arguments);
  return value;
}

// The same packing for reading: the va_list carries the out-pointers that g_variant_get_va fills
// from value, following format.
void g_variant_get(GVariant* value, const gchar* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // Again a null end pointer, so format must be one whole type string.
  g_variant_get_va(value, format, nullptr, &arguments);
  va_end(arguments);
}
// NOLINTEND(readability-inconsistent-declaration-parameter-name,readability-named-parameter)
