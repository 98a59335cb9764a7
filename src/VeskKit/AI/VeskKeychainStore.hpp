#pragma once
// One secret text per (service, account) pair in the user's keyring: the
// Secret Service over D-Bus through libsecret. There is no plaintext
// fallback: without a Secret Service, saving fails. Any thread; the calls
// block on D-Bus. Two interleaved saves of one pair can each remove the
// other's item, so callers serialise saves of a pair.

#include <optional>
#include <stdexcept>
#include <string>

#include "VeskKit/Localization/VeskLanguage.hpp"

class VeskKeychainError : public std::runtime_error {
public:
    enum class Case { unavailable, failed };

    VeskKeychainError(Case errorCase, int code, std::string message);

    Case errorCase() const { return case_; }
    // The GError code of the failure.
    int code() const { return code_; }
    std::string description(VeskLanguage language) const;

private:
    Case case_;
    int code_;
    std::string message_;
};

class VeskKeychainStore {
public:
    VeskKeychainStore() = delete;

    // Removes any item of the pair, then stores the secret. Throws VeskKeychainError.
    static void save(const std::string& secret, const std::string& service, const std::string& account);
    // Nothing when there is no such item or it cannot be read.
    static std::optional<std::string> load(const std::string& service, const std::string& account);
    // True also for an item in a locked collection; never prompts, never reads the secret.
    static bool exists(const std::string& service, const std::string& account);
    // Never fails.
    static void remove(const std::string& service, const std::string& account);
};
