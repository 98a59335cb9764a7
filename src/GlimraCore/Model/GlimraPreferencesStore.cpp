#include "GlimraCore/Model/GlimraPreferencesStore.hpp"

#include <exception>
#include <string>
#include <system_error>

#include "Platform/AtomicFile.hpp"
#include "Platform/JSON.hpp"
#include "Platform/LeftoverSweep.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"

namespace {
constexpr const char* kAppName = "Glimra";
constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;
constexpr unsigned kFileMode = 0600;
constexpr const char* kLogCategory = "preferences";

VeskAppLogger& logger() { return VeskAppLogger::shared(kAppName); }

// Moves an unusable file out of the way so the next save can't destroy it.
void keepAside(const std::filesystem::path& file, const std::string& reason) {
    const auto kept = platform::AtomicFile::keepAside(file);
    if (kept)
        logger().warn("Preferences could not be read (" + reason + "); kept the file as "
                          + kept->filename().string() + " and using the defaults",
                      kLogCategory);
    else
        logger().error("Preferences could not be read (" + reason
                           + ") and could not be kept aside; using the defaults",
                       kLogCategory);
}
} // namespace

GlimraPreferencesStore& GlimraPreferencesStore::shared() {
    static GlimraPreferencesStore store;
    return store;
}

GlimraPreferencesStore::GlimraPreferencesStore(std::optional<std::filesystem::path> fileURL)
    : fileURL_(fileURL ? std::move(*fileURL) : platform::XdgPaths::glimraConfigDir() / kFileName) {}

void GlimraPreferencesStore::sweepTemporariesLocked() const {
    if (swept_) return;
    swept_ = true;
    const std::string name = fileURL_.filename().string();
    const auto swept = platform::LeftoverSweep::sweep(
        fileURL_.has_parent_path() ? fileURL_.parent_path() : std::filesystem::path("."),
        [&name](std::string_view candidate) { return platform::LeftoverSweep::isAtomicTemporaryOf(candidate, name); });
    if (swept.removed > 0)
        logger().info("Removed " + std::to_string(swept.removed) + " temporary files an interrupted save left",
                      kLogCategory);
}

GlimraPreferences GlimraPreferencesStore::load() const {
    std::lock_guard lock(mutex_);
    sweepTemporariesLocked();
    using Status = platform::AtomicFile::BoundedRead::Status;
    const auto read = platform::AtomicFile::readAtMost(fileURL_, kMaxFileBytes);
    if (read.status == Status::missing) return GlimraPreferences::defaults();
    if (read.status != Status::read) {
        keepAside(fileURL_, read.status == Status::tooLarge
                                ? "larger than " + std::to_string(kMaxFileBytes) + " bytes"
                                : "the file is not readable: " + read.reason);
        return GlimraPreferences::defaults();
    }
    try {
        return platform::json::parse(read.bytes).get<GlimraPreferences>();
    } catch (const std::exception& error) {
        keepAside(fileURL_, error.what());
    }
    return GlimraPreferences::defaults();
}

void GlimraPreferencesStore::save(const GlimraPreferences& preferences) const {
    std::lock_guard lock(mutex_);
    try {
        const std::string text = platform::json::write(platform::JSON(preferences), platform::json::Style::pretty);
        platform::XdgPaths::ensurePrivateDirectory(fileURL_.parent_path());
        platform::AtomicFile::write(fileURL_, text, {.mode = kFileMode});
    } catch (const std::exception& error) {
        logger().error(std::string("Preferences could not be saved: ") + error.what(), kLogCategory);
    }
}
