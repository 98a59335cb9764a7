/*
 * Saves, looks up and deletes secrets with libsecret's blocking password calls, while exists
 * searches the service directly so that it can stay free of prompts. All of them use the one
 * schema, whose service and account attributes identify an item. Only save reports a failure by
 * throwing; the others turn it into an empty result, false or silence.
 */
#include "VeskKit/AI/VeskKeychainStore.hpp"

#include <memory>

#undef signals
#include <libsecret/secret.h>

#include "VeskKit/Localization/VeskText.hpp"

namespace {

// Display text only: items are found by their attributes, so the label plays no part in load or
// remove.
constexpr const char* kItemLabelPrefix = "Tavrel: ";

const SecretSchema* schema() {
    // With SECRET_SCHEMA_NONE the schema name takes part in matching, so changing the name or an
    // attribute name would make stored items unfindable. The null entry ends the attribute list.
    static const SecretSchema value = {"com.tavrel.suite.Secret",
                                       SECRET_SCHEMA_NONE,
                                       {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                       0,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr,
                                       nullptr};
    return &value;
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// Bus and service failures mean no usable Secret Service; the rest are the service's own.
VeskKeychainError toError(const GError* error) {
    const bool unavailable =
        error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR || error->domain == G_SPAWN_ERROR;
    // The code and text are copied into the exception, so the GError may be freed afterwards. A
    // null message becomes empty, since std::string must not be built from a null pointer.
    return VeskKeychainError(unavailable ? VeskKeychainError::Case::unavailable : VeskKeychainError::Case::failed,
                             error->code, error->message ? error->message : "");
}

// A missing item is not an error for libsecret, and real errors are freed and dropped. The closing
// nullptr ends the variable argument list and must stay last.
void clear(const std::string& service, const std::string& account) {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", service.c_str(), "account", account.c_str(),
                               nullptr);
    if (error) g_error_free(error);
}

} // namespace

// The base class is initialised first, so what() is composed before message is moved into the
// member.
VeskKeychainError::VeskKeychainError(Case errorCase, int code, std::string message)
    : std::runtime_error("Keyring error " + std::to_string(code) + ": " + message), case_(errorCase), code_(code),
      message_(std::move(message)) {}

std::string VeskKeychainError::description(VeskLanguage language) const {
    if (case_ == Case::unavailable)
        return vesk::veskText("The keyring is not available: no Secret Service is running in this session.",
                              "Anahtarlık kullanılamıyor: bu oturumda çalışan bir Secret Service yok.", language);
    return vesk::veskText("The keyring refused to store the secret (error ",
                          "Anahtarlık gizli bilgiyi kaydetmedi (hata ", language) +
           std::to_string(code_) + "): " + message_;
}

void VeskKeychainStore::save(const std::string& secret, const std::string& service, const std::string& account) {
    // Runs before the store can fail, so after a throw callers cannot count on the old secret
    // still being there.
    clear(service, account);
    GError* raw = nullptr;
    const std::string label = kItemLabelPrefix + service + " / " + account;
    const gboolean stored =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret.c_str(), nullptr, &raw,
                                   "service", service.c_str(), "account", account.c_str(), nullptr);
    // Takes ownership before the throw, so the GError is freed while the stack unwinds.
    ErrorPtr error(raw);
    if (error) throw toError(error.get());
    // Covers a refusal that comes without a GError; code 0 marks that there was none.
    if (!stored) throw VeskKeychainError(VeskKeychainError::Case::failed, 0, "not stored");
}

std::optional<std::string> VeskKeychainStore::load(const std::string& service, const std::string& account) {
    GError* raw = nullptr;
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &raw, "service", service.c_str(), "account",
                                                account.c_str(), nullptr);
    ErrorPtr error(raw);
    if (error || !secret) return std::nullopt;
    // Copied first because the buffer belongs to libsecret's allocator and has to go back through
    // secret_password_free.
    std::string text(secret);
    secret_password_free(secret);
    // A stored value that is not valid UTF-8 counts as unreadable, the same as no item.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::nullopt;
    return text;
}

bool VeskKeychainStore::exists(const std::string& service, const std::string& account) {
    GError* raw = nullptr;
    SecretService* secretService = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &raw);
    ErrorPtr error(raw);
    if (error || !secretService) return false;
    // Created without free functions: the table borrows the c_str() pointers, which stay valid
    // because both strings outlive it.
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(service.c_str()));
    g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>(account.c_str()));
    // Without SECRET_SEARCH_UNLOCK: locked items are listed too, and nothing prompts.
    GList* items = secret_service_search_sync(secretService, schema(), attributes, SECRET_SEARCH_NONE, nullptr, &raw);
    // The earlier error was null, so raw now holds only what the search reported.
    error.reset(raw);
    g_hash_table_unref(attributes);
    g_object_unref(secretService);
    // Worked out before the list is freed; a null list means no match and is accepted by
    // g_list_free_full.
    const bool found = !error && items != nullptr;
    g_list_free_full(items, g_object_unref);
    return found;
}

void VeskKeychainStore::remove(const std::string& service, const std::string& account) { clear(service, account); }
