/*
 * Each call loads the whole map from the defaults, changes it and stores it back, so no copy is
 * cached here. Public methods take mutex_ and then use the two Locked helpers, which expect it
 * held; the mutex is not recursive, so public methods must not call one another.
 */
#include "VeskKit/Permissions/VeskPermissionPromptLedger.hpp"

namespace {

double secondsSince1970(VeskPermissionPromptLedger::Clock::time_point at) {
    return std::chrono::duration<double>(at.time_since_epoch()).count();
}

} // namespace

// Keeps a reference, so `defaults` must outlive the ledger.
VeskPermissionPromptLedger::VeskPermissionPromptLedger(std::string storageKey, platform::UserDefaults& defaults)
    : storageKey_(std::move(storageKey)), defaults_(defaults) {}

std::map<std::string, double> VeskPermissionPromptLedger::readLocked() const {
    const auto value = defaults_.value(storageKey_);
    if (!value || !value->is_object()) return {};
    std::map<std::string, double> map;
    for (const auto& [id, time] : value->items()) {
        // One value that is not a number voids the whole map, and the next write then replaces
        // what was stored.
        if (!time.is_number()) return {};
        map.emplace(id, time.get<double>());
    }
    return map;
}

void VeskPermissionPromptLedger::writeLocked(const std::map<std::string, double>& map) {
    defaults_.set(storageKey_, platform::JSON(map));
}

bool VeskPermissionPromptLedger::hasPrompted(const std::string& id) const {
    std::lock_guard lock(mutex_);
    return readLocked().count(id) > 0;
}

void VeskPermissionPromptLedger::markPrompted(const std::string& id, Clock::time_point at) {
    std::lock_guard lock(mutex_);
    auto map = readLocked();
    // Overwrites an earlier time, unlike claimOneTimePrompt().
    map[id] = secondsSince1970(at);
    writeLocked(map);
}

bool VeskPermissionPromptLedger::claimOneTimePrompt(const std::string& id, Clock::time_point at) {
    std::lock_guard lock(mutex_);
    auto map = readLocked();
    // Check and record share one lock hold, so of two racing threads only one gets true.
    if (map.count(id)) return false;
    map[id] = secondsSince1970(at);
    writeLocked(map);
    return true;
}

void VeskPermissionPromptLedger::reset(const std::string& id) {
    std::lock_guard lock(mutex_);
    auto map = readLocked();
    map.erase(id);
    writeLocked(map);
}

void VeskPermissionPromptLedger::resetAll() {
    std::lock_guard lock(mutex_);
    defaults_.remove(storageKey_);
}
