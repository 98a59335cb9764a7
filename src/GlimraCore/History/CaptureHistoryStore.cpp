#include "GlimraCore/History/CaptureHistoryStore.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <QImageReader>

#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/AtomicFile.hpp"
#include "Platform/JSON.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskImageCore/Codec/PNGEncoder.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexFileName = "history.json";
constexpr const char* kScreenshotPrefix = "Glimra-";
constexpr const char* kRecordingPrefix = "VeskRec-";
constexpr const char* kDefaultVideoExtension = "mp4";
constexpr int kUUIDCharactersInName = 6;
// Two captures in the same second draw different UUID characters; a clash of
// all of them is retried a few times before giving up.
constexpr int kNameAttempts = 16;
constexpr std::uintmax_t kMaxIndexBytes = 16u * 1024u * 1024u;
constexpr unsigned kFileMode = 0600;
constexpr unsigned kExportFileMode = 0644;
// Leftovers younger than this may belong to a save under way in another process.
constexpr auto kLeftoverAge = std::chrono::minutes(1);
constexpr std::size_t kTimestampLength = 15;          // yyyyMMdd-HHmmss
constexpr std::size_t kTemporaryCharacters = 6;       // mkostemp's XXXXXX
constexpr std::size_t kMaxRecordingExtensionLength = 8;

// Holds an exclusive flock on the history folder, shared with every other
// process using it. The lock goes with the descriptor.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder) {
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

// A recording comes from the encoder with the umask's mode; every file of the
// history is private. A link is never followed.
void makePrivate(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, kFileMode);
    ::close(fd);
}

void logHistory(const std::string& message) {
    VeskAppLogger::shared("Glimra").warn(message, "history");
}

std::string twoDigits(int value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::string uuidCharacters() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(kUUIDCharactersInName).toStdString();
}

bool allOf(std::string_view text, bool (*accept)(char)) {
    return std::all_of(text.begin(), text.end(), accept);
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpperHex(char c) { return isDigit(c) || (c >= 'A' && c <= 'F'); }
bool isAlphanumeric(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int number(std::string_view digits) {
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// "yyyyMMdd-HHmmss" in local time, as filenameTimestamp writes it.
std::optional<std::chrono::system_clock::time_point> parseTimestamp(std::string_view text) {
    if (text.size() != kTimestampLength || text[8] != '-' || !allOf(text.substr(0, 8), isDigit) ||
        !allOf(text.substr(9), isDigit))
        return std::nullopt;
    std::tm local{};
    local.tm_year = number(text.substr(0, 4)) - 1900;
    local.tm_mon = number(text.substr(4, 2)) - 1;
    local.tm_mday = number(text.substr(6, 2));
    local.tm_hour = number(text.substr(9, 2));
    local.tm_min = number(text.substr(11, 2));
    local.tm_sec = number(text.substr(13, 2));
    local.tm_isdst = -1;
    if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_mday > 31 || local.tm_hour > 23 ||
        local.tm_min > 59 || local.tm_sec > 60)
        return std::nullopt;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == -1) return std::nullopt;
    return std::chrono::system_clock::from_time_t(seconds);
}

struct MediaName {
    CaptureMediaKind kind;
    std::chrono::system_clock::time_point createdAt;
};

// A media name the store makes: "Glimra-<timestamp>-<6 hex>.png" or
// "VeskRec-<timestamp>-<6 hex>.<extension>".
std::optional<MediaName> parseMediaName(std::string_view name) {
    CaptureMediaKind kind;
    if (name.rfind(kScreenshotPrefix, 0) == 0) {
        kind = CaptureMediaKind::image;
        name.remove_prefix(std::string_view(kScreenshotPrefix).size());
    } else if (name.rfind(kRecordingPrefix, 0) == 0) {
        kind = CaptureMediaKind::video;
        name.remove_prefix(std::string_view(kRecordingPrefix).size());
    } else {
        return std::nullopt;
    }
    constexpr std::size_t kExtensionStart = kTimestampLength + 1 + kUUIDCharactersInName + 1;
    if (name.size() <= kExtensionStart || name[kTimestampLength] != '-' || name[kExtensionStart - 1] != '.')
        return std::nullopt;
    if (!allOf(name.substr(kTimestampLength + 1, kUUIDCharactersInName), isUpperHex)) return std::nullopt;
    const std::string_view extension = name.substr(kExtensionStart);
    if (kind == CaptureMediaKind::image ? extension != "png"
                                        : extension.size() > kMaxRecordingExtensionLength ||
                                              !allOf(extension, isAlphanumeric))
        return std::nullopt;
    const auto createdAt = parseTimestamp(name.substr(0, kTimestampLength));
    if (!createdAt) return std::nullopt;
    return MediaName{kind, *createdAt};
}

// The temporary file of an index or media write: "." + the name + "." + six characters.
bool isTemporaryName(std::string_view name) {
    if (name.size() < 2 + kTemporaryCharacters + 1 || name.front() != '.') return false;
    const std::size_t dot = name.size() - kTemporaryCharacters - 1;
    if (name[dot] != '.' || !allOf(name.substr(dot + 1), isAlphanumeric)) return false;
    const std::string_view inner = name.substr(1, dot - 1);
    return inner == kIndexFileName || parseMediaName(inner).has_value();
}

std::int64_t roundedPixels(double value) {
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return 0;
    return std::llround(value);
}

} // namespace

CaptureHistoryStore& CaptureHistoryStore::shared() {
    static CaptureHistoryStore store;
    return store;
}

CaptureHistoryStore::CaptureHistoryStore(std::optional<fs::path> baseDirectory, int maxEntries)
    : baseDirectory_(baseDirectory ? *baseDirectory : platform::XdgPaths::glimraDataDir() / "History"),
      metadataURL_(baseDirectory_ / kIndexFileName),
      maxEntries_(std::max(maxEntries, 1)) {}

void CaptureHistoryStore::setRecordingProber(RecordingProber prober) {
    std::lock_guard guard(lock_);
    recordingProber_ = std::move(prober);
}

void CaptureHistoryStore::setMediaRemovedHandler(std::function<void(const std::filesystem::path&)> handler) {
    std::lock_guard guard(lock_);
    mediaRemoved_ = std::move(handler);
}

bool CaptureHistoryStore::isUsableFileName(const std::string& name) const {
    if (!CaptureHistoryEntry::isPlainFileName(name)) return false;
    // The index and its kept-aside copy are never media.
    return name.rfind(kIndexFileName, 0) != 0;
}

std::optional<fs::path> CaptureHistoryStore::fileURL(const CaptureHistoryEntry& entry) const {
    if (!isUsableFileName(entry.fileName())) return std::nullopt;
    return baseDirectory_ / entry.fileName();
}

void CaptureHistoryStore::ensureDirectory() const {
    if (!platform::XdgPaths::ensurePrivateDirectory(baseDirectory_))
        throw fs::filesystem_error("Cannot create the history folder", baseDirectory_,
                                   std::error_code(errno ? errno : ENOTDIR, std::generic_category()));
}

std::string CaptureHistoryStore::filenameTimestamp(std::chrono::system_clock::time_point time) {
    const std::time_t now = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    ::localtime_r(&now, &local);
    const int year = local.tm_year + 1900;
    return twoDigits(year / 100) + twoDigits(year % 100) + twoDigits(local.tm_mon + 1) + twoDigits(local.tm_mday) +
           "-" + twoDigits(local.tm_hour) + twoDigits(local.tm_min) + twoDigits(local.tm_sec);
}

std::int64_t CaptureHistoryStore::fileSizeBytes(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

fs::path CaptureHistoryStore::makeNewRecordingURL() {
    ensureDirectory();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const fs::path candidate = baseDirectory_ / (std::string(kRecordingPrefix) + filenameTimestamp(std::chrono::system_clock::now()) + "-" +
                                                     uuidCharacters() + "." + kDefaultVideoExtension);
        if (!fs::exists(candidate)) {
            std::lock_guard guard(lock_);
            pendingRecordings_.insert(candidate.filename().string());
            return candidate;
        }
    }
    throw GlimraError::captureFailed("No free recording file name in the history folder.");
}

CaptureHistoryStore::IndexRead CaptureHistoryStore::readEntriesUnlocked() {
    IndexRead read;
    using Status = platform::AtomicFile::BoundedRead::Status;
    const auto file = platform::AtomicFile::readAtMost(metadataURL_, kMaxIndexBytes);
    if (file.status == Status::missing) return read;
    std::optional<platform::JSON> document;
    std::string problem;
    if (file.status == Status::read) {
        document = platform::json::tryParse(file.bytes);
        if (!document || !document->is_array()) problem = "not a JSON array";
    } else {
        problem = file.status == Status::tooLarge ? "larger than " + std::to_string(kMaxIndexBytes) + " bytes"
                                                  : file.reason;
    }
    if (!problem.empty()) {
        if (const auto aside = platform::AtomicFile::keepAside(metadataURL_)) {
            read.entries = rebuildFromMediaUnlocked();
            read.rewrite = true;
            logHistory("Kept an unreadable history index (" + problem + ") aside as " + aside->filename().string() +
                       " and rebuilt " + std::to_string(read.entries.size()) + " entries from the files");
        } else {
            read.blocked = true;
            logHistory("The history index " + metadataURL_.string() + " is unreadable (" + problem +
                       ") and could not be kept aside; it is left as it is");
        }
        return read;
    }

    std::size_t skipped = 0;
    for (const auto& element : *document) {
        CaptureHistoryEntry entry;
        try {
            from_json(element, entry);
        } catch (const std::exception&) {
            ++skipped;
            continue;
        }
        if (!isUsableFileName(entry.fileName())) {
            ++skipped;
            continue;
        }
        std::error_code error;
        if (!fs::exists(baseDirectory_ / entry.fileName(), error)) {
            read.rewrite = true;
            continue;
        }
        read.entries.push_back(std::move(entry));
    }
    if (skipped > 0)
        logHistory("Skipped " + std::to_string(skipped) + " unusable entries of " + metadataURL_.string());
    return read;
}

std::vector<CaptureHistoryEntry> CaptureHistoryStore::rebuildFromMediaUnlocked() const {
    std::vector<CaptureHistoryEntry> entries;
    std::error_code error;
    for (fs::directory_iterator it(baseDirectory_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const auto media = parseMediaName(name);
        std::error_code statusError;
        if (!media || pendingRecordings_.count(name) || !it->is_regular_file(statusError) ||
            it->is_symlink(statusError))
            continue;
        std::int64_t width = 0, height = 0;
        std::optional<double> duration;
        if (media->kind == CaptureMediaKind::image) {
            // The header alone: no pixels are decoded.
            const QSize size = QImageReader(QString::fromStdString(it->path().string())).size();
            if (size.isValid()) width = size.width(), height = size.height();
        } else {
            // A recording cut short by a crash is listed with no size or length.
            duration = 0;
            if (const auto info = recordingProber_ ? recordingProber_(it->path()) : std::nullopt) {
                width = info->width;
                height = info->height;
                duration = info->durationSeconds;
            }
        }
        entries.emplace_back(QUuid::createUuid(), media->createdAt, name, media->kind, name, width, height, duration,
                             fileSizeBytes(it->path()));
    }
    std::sort(entries.begin(), entries.end(), [](const CaptureHistoryEntry& a, const CaptureHistoryEntry& b) {
        if (a.createdAt() != b.createdAt()) return a.createdAt() > b.createdAt();
        return a.fileName() > b.fileName();
    });
    // The oldest beyond the cap stay on disk unlisted; "clear all" removes them.
    if (entries.size() > static_cast<std::size_t>(maxEntries_)) entries.resize(static_cast<std::size_t>(maxEntries_));
    return entries;
}

void CaptureHistoryStore::sweepUnlocked(const std::vector<CaptureHistoryEntry>& entries, bool clearing) const {
    std::set<std::string> named;
    for (const auto& entry : entries) named.insert(entry.fileName());
    const auto now = fs::file_time_type::clock::now();
    std::size_t removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(baseDirectory_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code fileError;
        if (!it->is_regular_file(fileError) || it->is_symlink(fileError)) continue;
        const bool temporary = isTemporaryName(name);
        const bool orphan = clearing && !temporary && !named.count(name) && !pendingRecordings_.count(name) &&
                            parseMediaName(name).has_value();
        if (!temporary && !orphan) continue;
        const auto modified = fs::last_write_time(it->path(), fileError);
        if (fileError || now - modified < kLeftoverAge) continue;
        if (fs::remove(it->path(), fileError)) ++removed;
    }
    if (removed > 0)
        logHistory("Removed " + std::to_string(removed) + " files an interrupted save left in " +
                   baseDirectory_.string());
}

void CaptureHistoryStore::persistUnlocked(const std::vector<CaptureHistoryEntry>& entries, const IndexRead& read) {
    if (read.blocked) return;
    std::string bytes;
    try {
        platform::JSON array = platform::JSON::array();
        for (const auto& entry : entries) {
            platform::JSON object;
            to_json(object, entry);
            array.push_back(std::move(object));
        }
        bytes = platform::json::write(array, platform::json::Style::pretty);
    } catch (const std::exception&) {
        return;
    }
    platform::XdgPaths::ensurePrivateDirectory(baseDirectory_);
    try {
        platform::AtomicFile::write(metadataURL_, bytes, {.mode = kFileMode, .createParents = false});
    } catch (const platform::FileError& error) {
        logHistory(error.what());
    }
}

void CaptureHistoryStore::removeMedia(const CaptureHistoryEntry& entry) const {
    if (const auto path = fileURL(entry)) {
        std::error_code ignored;
        fs::remove(*path, ignored);
        if (mediaRemoved_) mediaRemoved_(*path);
    }
}

void CaptureHistoryStore::trimAndPersistUnlocked(std::vector<CaptureHistoryEntry>& entries, const IndexRead& read) {
    const auto keep = static_cast<std::size_t>(maxEntries_);
    if (entries.size() > keep) {
        for (std::size_t i = keep; i < entries.size(); ++i) removeMedia(entries[i]);
        entries.resize(keep);
    }
    persistUnlocked(entries, read);
}

std::vector<CaptureHistoryEntry> CaptureHistoryStore::loadEntries() {
    std::lock_guard guard(lock_);
    std::error_code error;
    if (!fs::is_directory(baseDirectory_, error)) return {};
    FolderLock folderLock(baseDirectory_);
    IndexRead read = readEntriesUnlocked();
    if (read.rewrite) persistUnlocked(read.entries, read);
    sweepUnlocked(read.entries, false);
    return std::move(read.entries);
}

void CaptureHistoryStore::addEntry(const CaptureHistoryEntry& entry) {
    std::lock_guard guard(lock_);
    pendingRecordings_.erase(entry.fileName());
    FolderLock folderLock(baseDirectory_);
    IndexRead read = readEntriesUnlocked();
    read.entries.insert(read.entries.begin(), entry);
    trimAndPersistUnlocked(read.entries, read);
}

CaptureHistoryEntry CaptureHistoryStore::saveImage(const QImage& image, const std::string& title) {
    ensureDirectory();
    if (image.isNull()) throw GlimraError::invalidImage();
    std::string png;
    try {
        png = veskimage::encodePNG(image);
    } catch (const std::exception&) {
        throw GlimraError::exportFailed("Unable to finalize PNG encoding.");
    }

    // One clock reading for the name and the entry, so an index rebuilt from
    // the names keeps the dates.
    const auto createdAt = std::chrono::system_clock::now();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name =
            std::string(kScreenshotPrefix) + filenameTimestamp(createdAt) + "-" + uuidCharacters() + ".png";
        const fs::path path = baseDirectory_ / name;
        if (!platform::AtomicFile::createExclusive(path, png, kFileMode)) continue;
        const CaptureHistoryEntry entry(QUuid::createUuid(), createdAt, title,
                                        CaptureMediaKind::image, name, image.width(), image.height(), std::nullopt,
                                        fileSizeBytes(path));
        addEntry(entry);
        return entry;
    }
    throw GlimraError::exportFailed("No free screenshot file name in the history folder.");
}

CaptureHistoryEntry CaptureHistoryStore::saveVideo(const fs::path& source, const std::string& title,
                                                   double durationSeconds, QSizeF size) {
    ensureDirectory();
    std::string extension = source.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    if (extension.empty()) extension = kDefaultVideoExtension;

    const auto createdAt = std::chrono::system_clock::now();
    std::string name;
    std::error_code error;
    const bool alreadyInside = fs::weakly_canonical(source.parent_path(), error) ==
                               fs::weakly_canonical(baseDirectory_, error);
    if (alreadyInside && !error && isUsableFileName(source.filename().string())) {
        name = source.filename().string();
    } else {
        for (int attempt = 0; attempt < kNameAttempts && name.empty(); ++attempt) {
            const std::string candidate =
                std::string(kRecordingPrefix) + filenameTimestamp(createdAt) + "-" + uuidCharacters() + "." + extension;
            std::error_code copyError;
            // Never replaces a file: a clash draws another name.
            if (fs::copy_file(source, baseDirectory_ / candidate, fs::copy_options::none, copyError)) {
                name = candidate;
            } else if (copyError != std::errc::file_exists) {
                // A copy cut short (a full disk) leaves no unindexed part behind; the
                // name's random part makes it ours.
                std::error_code ignored;
                fs::remove(baseDirectory_ / candidate, ignored);
                throw fs::filesystem_error("Cannot copy the recording", source, baseDirectory_ / candidate,
                                           copyError);
            }
        }
        if (name.empty()) throw GlimraError::exportFailed("No free recording file name in the history folder.");
    }
    makePrivate(baseDirectory_ / name);

    const CaptureHistoryEntry entry(QUuid::createUuid(), createdAt, title, CaptureMediaKind::video, name, roundedPixels(size.width()),
                                    roundedPixels(size.height()), durationSeconds,
                                    fileSizeBytes(baseDirectory_ / name));
    addEntry(entry);
    return entry;
}

void CaptureHistoryStore::exportEntry(const CaptureHistoryEntry& entry, const fs::path& requested) {
    const auto media = fileURL(entry);
    std::error_code error;
    if (!media || !fs::is_regular_file(*media, error))
        throw GlimraError::exportFailed("Capture file no longer exists on disk.");
    // A link is followed to its file; a folder, device or FIFO is never replaced.
    const fs::path destination = platform::AtomicFile::destination(requested);
    const fs::path folder = destination.has_parent_path() ? destination.parent_path() : fs::path(".");
    fs::create_directories(folder);
    // Copy beside the destination, then replace it in one rename.
    const fs::path temporary = folder / ("." + destination.filename().string() + "." + uuidCharacters() + ".part");
    const auto removeTemporary = [&] {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    };
    fs::copy_file(*media, temporary, fs::copy_options::overwrite_existing, error);
    if (error) {
        // A copy cut short (a full disk) leaves no hidden part file behind.
        removeTemporary();
        throw fs::filesystem_error("Cannot copy the capture", *media, temporary, error);
    }
    // The history's own files are private; the export gets the mode of the
    // file it replaces, or the umask's for a new one.
    if (::chmod(temporary.c_str(), platform::AtomicFile::modeFor(destination, kExportFileMode)) != 0) {
        const int err = errno;
        removeTemporary();
        throw fs::filesystem_error("Cannot set the mode of the export", temporary,
                                   std::error_code(err, std::generic_category()));
    }
    fs::rename(temporary, destination, error);
    if (error) {
        removeTemporary();
        throw fs::filesystem_error("Cannot replace the export", temporary, destination, error);
    }
}

void CaptureHistoryStore::deleteEntry(const QUuid& id) {
    std::lock_guard guard(lock_);
    std::error_code error;
    if (!fs::is_directory(baseDirectory_, error)) return;
    FolderLock folderLock(baseDirectory_);
    IndexRead read = readEntriesUnlocked();
    const auto found = std::find_if(read.entries.begin(), read.entries.end(),
                                    [&](const CaptureHistoryEntry& entry) { return entry.id() == id; });
    if (found == read.entries.end()) {
        if (read.rewrite) persistUnlocked(read.entries, read);
        return;
    }
    const CaptureHistoryEntry removed = *found;
    read.entries.erase(found);
    removeMedia(removed);
    persistUnlocked(read.entries, read);
}

void CaptureHistoryStore::clearAll() {
    std::lock_guard guard(lock_);
    platform::XdgPaths::ensurePrivateDirectory(baseDirectory_);
    FolderLock folderLock(baseDirectory_);
    IndexRead read = readEntriesUnlocked();
    for (const auto& entry : read.entries) removeMedia(entry);
    persistUnlocked({}, read);
    sweepUnlocked({}, true);
}
