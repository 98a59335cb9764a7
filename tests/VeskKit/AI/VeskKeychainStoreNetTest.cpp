// The keyring store against a real Secret Service (gnome-keyring) on a
// private D-Bus bus started for this process.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#undef signals
#include <libsecret/secret.h>

#include "VeskKit/AI/VeskKeychainStore.hpp"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/ScopedEnvironment.hpp"

namespace {

// Returns the next line without its line ending, or an empty string at end of input or on a read
// error, so a caller cannot tell a blank line from a missing one. A line longer than 511
// characters would come back in pieces.
std::string readLine(FILE* stream) {
    char buffer[512] = {};
    if (!std::fgets(buffer, sizeof buffer, stream)) return {};
    std::string line(buffer);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// The bus and the keyring start once and serve the whole suite, so stored items carry over from
// test to test. The tests keep apart by using different service names. The members are static
// because gtest creates a new fixture object for each test.
class Keyring : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new QTemporaryDir();
        const std::string root = folder_->path().toStdString();
        const std::string data = root + "/data";
        // The variables must be set before either daemon starts, since child processes inherit
        // them. They keep the keyring's files inside the temporary folder.
        environment_ = new testsupport::ScopedEnvironment({{"XDG_DATA_HOME", data.c_str()},
                                                           {"XDG_RUNTIME_DIR", root.c_str()},
                                                           {"DBUS_SESSION_BUS_ADDRESS", nullptr}});
        // With --fork the started process exits once the daemon runs in the background, so pclose
        // below returns while the bus lives on. The address is read first and the process id
        // second.
        FILE* bus = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        ASSERT_NE(bus, nullptr);
        const std::string address = readLine(bus);
        // atoi gives 0 for an empty line. The check for a positive id in the teardown matters
        // then, because kill with 0 would signal this process's own group.
        busPid_ = std::atoi(readLine(bus).c_str());
        pclose(bus);
        ASSERT_FALSE(address.empty()) << "dbus-daemon did not start";
        // The keyring daemon inherits this address, so it has to be set before the popen below.
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        const std::string start =
            "gnome-keyring-daemon --unlock --components=secrets --daemonize --control-directory=" + root +
            "/keyring >/dev/null 2>&1";
        FILE* keyring = popen(start.c_str(), "w");
        ASSERT_NE(keyring, nullptr);
        // The daemon reads the password from its standard input. pclose then closes the pipe,
        // which ends that input, and waits for the exit status.
        std::fputs("test-password", keyring);
        ASSERT_EQ(pclose(keyring), 0) << "gnome-keyring-daemon did not start";
    }
    static void TearDownTestSuite() {
        // libsecret keeps a shared service proxy for the process, so it is dropped while the bus
        // is still running.
        secret_service_disconnect();
        if (busPid_ > 0) kill(busPid_, SIGTERM);
        delete environment_;
        environment_ = nullptr;
        delete folder_;
        folder_ = nullptr;
    }

    static inline QTemporaryDir* folder_ = nullptr;
    static inline testsupport::ScopedEnvironment* environment_ = nullptr;
    static inline int busPid_ = 0;
};

TEST_F(Keyring, SaveReplacesLoadAndRemove) {
    VeskKeychainStore::save("first", "svc", "alice");
    VeskKeychainStore::save("second é", "svc", "alice");
    EXPECT_EQ(VeskKeychainStore::load("svc", "alice"), "second é");
    EXPECT_TRUE(VeskKeychainStore::exists("svc", "alice"));

    // Exactly one item for the pair.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, nullptr);
    ASSERT_NE(service, nullptr);
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>("svc"));
    g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>("alice"));
    // Without SECRET_SEARCH_ALL the search returns at most one match, and a duplicate item would
    // go unnoticed.
    GList* items = secret_service_search_sync(service, nullptr, attributes, SECRET_SEARCH_ALL, nullptr, nullptr);
    EXPECT_EQ(g_list_length(items), 1u);
    g_list_free_full(items, g_object_unref);
    g_hash_table_unref(attributes);
    g_object_unref(service);

    // Another service is another item.
    EXPECT_EQ(VeskKeychainStore::load("svc2", "alice"), std::nullopt);
    EXPECT_FALSE(VeskKeychainStore::exists("svc2", "alice"));

    // An empty secret is a stored value: load returns an empty string for it, not nullopt.
    VeskKeychainStore::save("", "svc", "empty");
    EXPECT_EQ(VeskKeychainStore::load("svc", "empty"), "");

    VeskKeychainStore::remove("svc", "alice");
    // Removing a pair that was never saved must pass without an exception.
    VeskKeychainStore::remove("svc", "never");
    EXPECT_EQ(VeskKeychainStore::load("svc", "alice"), std::nullopt);
    EXPECT_FALSE(VeskKeychainStore::exists("svc", "alice"));
}

TEST_F(Keyring, LockedItemExistsWithoutAPrompt) {
    VeskKeychainStore::save("secret", "locked-svc", "bob");
    // The collections must be loaded with the service, otherwise the list fetched below would be
    // empty and nothing would be locked.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, nullptr);
    ASSERT_NE(service, nullptr);
    GList* collections = secret_service_get_collections(service);
    GError* error = nullptr;
    // Nothing here unlocks the collections again, so a test added to this suite after this one
    // starts with a locked keyring.
    secret_service_lock_sync(service, collections, nullptr, nullptr, &error);
    // The message is evaluated only when the assertion fails, so a null error is not dereferenced.
    ASSERT_EQ(error, nullptr) << error->message;
    g_list_free_full(collections, g_object_unref);
    g_object_unref(service);

    EXPECT_TRUE(VeskKeychainStore::exists("locked-svc", "bob"));
    EXPECT_FALSE(VeskKeychainStore::exists("locked-svc", "carol"));
}

TEST(KeyringUnavailable, SaveFailsWithAClearText) {
    // A proxy cached by earlier tests could be used in place of the new bus address, so it is
    // dropped first.
    secret_service_disconnect();
    testsupport::ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/glimra-test-bus");
    try {
        VeskKeychainStore::save("s", "svc", "acct");
        ADD_FAILURE() << "saved without a Secret Service";
    } catch (const VeskKeychainError& error) {
        EXPECT_EQ(error.errorCase(), VeskKeychainError::Case::unavailable);
        EXPECT_NE(error.description(VeskLanguage::en).find("no Secret Service"), std::string::npos);
        EXPECT_NE(error.description(VeskLanguage::tr).find("Anahtarlık kullanılamıyor"), std::string::npos);
    }
    // Reading does not throw as saving does: an unreachable service looks the same as a missing
    // item.
    EXPECT_EQ(VeskKeychainStore::load("svc", "acct"), std::nullopt);
    EXPECT_FALSE(VeskKeychainStore::exists("svc", "acct"));
    secret_service_disconnect();
}

} // namespace
