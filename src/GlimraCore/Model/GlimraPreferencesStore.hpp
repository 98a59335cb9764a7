#pragma once
// Keeps GlimraPreferences in one pretty-printed JSON file, by default
// $XDG_CONFIG_HOME/Glimra/preferences.json. Loads and saves may come from any
// thread; each store serialises its own with a mutex.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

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
    // killed saves left beside the file, once older than a minute.
    // - A value that does not decode (a wrong type, an enumeration value of a
    //   later version) gives that field's default; the other fields are read.
    // - A file that is not a JSON object, or is larger than 16 MiB, is renamed
    //   to "preferences.json.corrupt" (".corrupt.1" and on when earlier copies
    //   exist) and the event is logged.
    // - A file that exists but cannot be read (no permission, an I/O error,
    //   a folder in its place) stays where it is: the defaults are used in
    //   memory, unreadableReason() says why, and it is logged once.
    GlimraPreferences load() const;
    // Writes the whole record atomically as a 0600 file, creating missing
    // folders 0700. Keys of the file this record does not know, and stored
    // values that did not decode while the record still holds the default
    // they gave way to, are written back as they were. Never throws; a failure
    // is logged and the previous file stays as it was. Nothing is written
    // while the file cannot be read, nor after a load that could not read it
    // until a load reads it again: its settings would be lost.
    void save(const GlimraPreferences& preferences) const;

    // Why the last load found the file unreadable, or nothing when it could
    // read it (or there was none).
    std::optional<std::string> unreadableReason() const;

    static constexpr const char* kFileName = "preferences.json";

private:
    void sweepTemporariesLocked() const;
    // Logs the first time in a row that the file is found unreadable.
    void noteUnreadableLocked(const std::string& reason) const;

    std::filesystem::path fileURL_;
    mutable std::mutex mutex_;
    mutable bool swept_ = false;
    // Set by a load that could not read the file: saves then wait for a load that can.
    mutable std::optional<std::string> unreadable_;
    mutable bool reportedUnreadable_ = false;
};
