#pragma once
// Remembers which one-time prompts were already shown: a map from prompt id
// to the time it was shown (seconds since 1970) under one user-defaults key.
// Any thread; one lock makes each read-modify-write atomic.

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "Platform/UserDefaults.hpp"

class VeskPermissionPromptLedger {
public:
    using Clock = std::chrono::system_clock;

    VeskPermissionPromptLedger(std::string storageKey, platform::UserDefaults& defaults);

    bool hasPrompted(const std::string& id) const;
    void markPrompted(const std::string& id, Clock::time_point at = Clock::now());
    // True for the one caller that records the prompt first; false once it is
    // recorded, however long ago.
    bool claimOneTimePrompt(const std::string& id, Clock::time_point at = Clock::now());
    void reset(const std::string& id);
    void resetAll();

private:
    std::map<std::string, double> readLocked() const;
    void writeLocked(const std::map<std::string, double>& map);

    std::string storageKey_;
    platform::UserDefaults& defaults_;
    mutable std::mutex mutex_;
};
