/*
 * Loads and saves the settings record as a JSON file, with one mutex held through each whole
 * operation. A load falls back to the defaults when it gets no usable content, and it moves aside
 * a file that was too large, malformed or a link to nothing. A file that exists but cannot be read
 * stays in place and blocks saving until a later load gets past it. A save first reads the stored
 * file again and merges in the values the record could not take, then writes. Failures to parse or
 * write are logged, not thrown to the caller.
 */
#include "GlimraCore/Model/GlimraPreferencesStore.hpp"

#include <exception>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/AtomicFile.hpp"
#include "Platform/JSON.hpp"
#include "Platform/LeftoverSweep.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"

namespace {
constexpr const char* kAppName = "Glimra";
// 16 MiB, or 16777216 bytes. Load and save read with the same limit.
constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;
// Octal: read and write for the owner, nothing for group and others.
constexpr unsigned kFileMode = 0600;
constexpr const char* kLogCategory = "preferences";

VeskAppLogger& logger() { return VeskAppLogger::shared(kAppName); }

// Moves an unusable file out of the way so the next save can't destroy it.
void keepAside(const std::filesystem::path& file, const std::string& reason) {
    const auto kept = platform::AtomicFile::keepAside(file);
    if (kept)
        logger().warn("Preferences could not be read (" + reason + "); kept the file as " + kept->filename().string() +
                          " and using the defaults",
                      kLogCategory);
    else
        logger().error("Preferences could not be read (" + reason + ") and could not be kept aside; using the defaults",
                       kLogCategory);
}

// A link pointing nowhere is in the way, not a file holding settings.
bool isDanglingLink(const std::filesystem::path& file) {
    // symlink_status looks at the link itself, while status follows it to the target. The
    // error_code forms report a failure without throwing.
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(file, error)) &&
           !std::filesystem::exists(std::filesystem::status(file, error));
}

// Separates with a comma and a space: "a" and "b" give "a, b", and an empty list gives an empty
// string.
std::string joined(const std::vector<std::string>& keys) {
    std::string text;
    for (const auto& key : keys) text += (text.empty() ? "" : ", ") + key;
    return text;
}

// What the stored file holds that this version cannot read goes back in as
// it was: keys the record does not know, and values that did not decode as
// long as the record still holds the default they gave way to.
void keepWhatThisVersionCannotRead(platform::JSON& written, const platform::JSON& stored) {
    // Expects stored to be an object, as the tolerant read throws otherwise; save checks this
    // before calling.
    const TolerantPreferencesRead read = readPreferencesTolerantly(stored);
    for (const auto& key : read.unknownKeys) written[key] = stored.at(key);
    if (read.undecodedKeys.empty()) return;
    // Compares with the record this very file decodes to, not with the plain defaults, because the
    // two can differ: an undecodable output action beside a stored false copy switch falls back to
    // downloadToFolder.
    const platform::JSON fallback(read.preferences);
    for (const auto& key : read.undecodedKeys) {
        // A key left out of the JSON counts as unchanged only if the fallback leaves it out too.
        // With "soon" stored as defaultDelaySeconds the fallback is 3: a record still holding 3
        // gets "soon" back, one set to 5 keeps the 5.
        const bool unchanged = written.contains(key) ? fallback.contains(key) && fallback.at(key) == written.at(key)
                                                     : !fallback.contains(key);
        if (unchanged) written[key] = stored.at(key);
    }
}
} // namespace

GlimraPreferencesStore& GlimraPreferencesStore::shared() {
    static GlimraPreferencesStore store;
    return store;
}

GlimraPreferencesStore::GlimraPreferencesStore(std::optional<std::filesystem::path> fileURL)
    : fileURL_(fileURL ? std::move(*fileURL) : platform::XdgPaths::glimraConfigDir() / kFileName) {}

void GlimraPreferencesStore::sweepTemporariesLocked() const {
    // Runs once per store object, from load, with mutex_ already held. The flag is set before the
    // sweep, so a sweep that fails is not repeated.
    if (swept_) return;
    swept_ = true;
    const std::string name = fileURL_.filename().string();
    // A bare file name has an empty parent path, so the current directory is named explicitly.
    const auto swept = platform::LeftoverSweep::sweep(
        fileURL_.has_parent_path() ? fileURL_.parent_path() : std::filesystem::path("."),
        [&name](std::string_view candidate) { return platform::LeftoverSweep::isAtomicTemporaryOf(candidate, name); });
    if (swept.removed > 0)
        logger().info("Removed " + std::to_string(swept.removed) + " temporary files an interrupted save left",
                      kLogCategory);
}

// Expects mutex_ to be held. Logs once per spell of unreadability; load and save clear the flag
// when a read no longer fails this way.
void GlimraPreferencesStore::noteUnreadableLocked(const std::string& reason) const {
    if (reportedUnreadable_) return;
    reportedUnreadable_ = true;
    logger().error("Preferences in " + fileURL_.string() + " could not be read (" + reason +
                       "); the file is left as it is, the defaults are used and no change is saved",
                   kLogCategory);
}

std::optional<std::string> GlimraPreferencesStore::unreadableReason() const {
    std::lock_guard lock(mutex_);
    return unreadable_;
}

GlimraPreferences GlimraPreferencesStore::load() const {
    std::lock_guard lock(mutex_);
    sweepTemporariesLocked();
    using Status = platform::AtomicFile::BoundedRead::Status;
    const auto read = platform::AtomicFile::readAtMost(fileURL_, kMaxFileBytes);
    // The settings may still be intact behind a read error, so the file is not moved, and the
    // stored reason makes save return early. A dangling link goes on to be moved aside below.
    if (read.status == Status::unreadable && !isDanglingLink(fileURL_)) {
        unreadable_ = read.reason;
        noteUnreadableLocked(read.reason);
        return GlimraPreferences::defaults();
    }
    // Any other outcome, a missing file included, allows saving again.
    unreadable_.reset();
    reportedUnreadable_ = false;
    if (read.status == Status::missing) return GlimraPreferences::defaults();
    // Of the unreadable results, only a link to nothing gets this far.
    if (read.status != Status::read) {
        keepAside(fileURL_, read.status == Status::tooLarge ? "larger than " + std::to_string(kMaxFileBytes) + " bytes"
                                                            : "a link to nothing");
        return GlimraPreferences::defaults();
    }
    // Malformed JSON and a top level that is not an object both end in the catch and move the file
    // aside. A single value that does not decode only causes a warning, and the file stays in
    // place.
    try {
        const TolerantPreferencesRead decoded = readPreferencesTolerantly(platform::json::parse(read.bytes));
        if (!decoded.undecodedKeys.empty())
            logger().warn("Preferences use the defaults for " + joined(decoded.undecodedKeys) +
                              ", whose stored values this version cannot read; the file keeps them",
                          kLogCategory);
        return decoded.preferences;
    } catch (const std::exception& error) {
        keepAside(fileURL_, error.what());
    }
    return GlimraPreferences::defaults();
}

void GlimraPreferencesStore::save(const GlimraPreferences& preferences) const {
    std::lock_guard lock(mutex_);
    // Logged when the load found it so.
    if (unreadable_) return;
    try {
        // Converting comes first, so a non-finite number throws before the file is touched.
        platform::JSON document(preferences);
        using Status = platform::AtomicFile::BoundedRead::Status;
        const auto stored = platform::AtomicFile::readAtMost(fileURL_, kMaxFileBytes);
        // Unlike load, this does not set unreadable_, so the next save tries the read again.
        if (stored.status == Status::unreadable && !isDanglingLink(fileURL_)) {
            noteUnreadableLocked(stored.reason);
            return;
        }
        reportedUnreadable_ = false;
        // Merging needs a stored JSON object; without one the document goes out just as the record
        // gives it.
        if (stored.status == Status::read)
            if (const auto object = platform::json::tryParse(stored.bytes); object && object->is_object())
                keepWhatThisVersionCannotRead(document, *object);
        const std::string text = platform::json::write(document, platform::json::Style::pretty);
        // The directory has to be in place before the file is written into it.
        platform::XdgPaths::ensurePrivateDirectory(fileURL_.parent_path());
        platform::AtomicFile::write(fileURL_, text, {.mode = kFileMode});
    } catch (const std::exception& error) {
        logger().error(std::string("Preferences could not be saved: ") + error.what(), kLogCategory);
    }
}
