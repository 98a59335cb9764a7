#pragma once
// Keeps GlimraPreferences in one pretty-printed JSON file, by default
// $XDG_CONFIG_HOME/Glimra/preferences.json. Loads and saves may come from any
// thread; each store serialises its own with a mutex.

#include <filesystem>
#include <mutex>
#include <optional>

#include "GlimraCore/Model/GlimraPreferences.hpp"

class GlimraPreferencesStore {
public:
    // The process-wide store on the default file.
    static GlimraPreferencesStore& shared();

    // Without a path the store uses preferences.json in the Glimra config folder.
    // Nothing is created on disk here.
    explicit GlimraPreferencesStore(std::optional<std::filesystem::path> fileURL = std::nullopt);

    const std::filesystem::path& fileURL() const { return fileURL_; }

    // Reads the file each time and never fails: without a usable file the
    // defaults are returned. The first load also removes the temporaries that
    // killed saves left beside the file, once older than a minute. A file that exists but cannot be read or decoded,
    // or is larger than 16 MiB, is first renamed to "preferences.json.corrupt"
    // (".corrupt.1" and on when earlier copies exist) and the event is logged.
    GlimraPreferences load() const;
    // Writes the whole record atomically as a 0600 file, creating missing
    // folders 0700. Never throws;
    // a failure is logged and the previous file stays as it was.
    void save(const GlimraPreferences& preferences) const;

    static constexpr const char* kFileName = "preferences.json";

private:
    void sweepTemporariesLocked() const;

    std::filesystem::path fileURL_;
    mutable std::mutex mutex_;
    mutable bool swept_ = false;
};
