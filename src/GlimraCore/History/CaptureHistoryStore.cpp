#include "GlimraCore/History/CaptureHistoryStore.hpp"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/AtomicFile.hpp"
#include "Platform/Json.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskImageCore/Codec/PngEncoder.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexFileName = "history.json";
constexpr const char* kScreenshotPrefix = "Glimra-";
constexpr const char* kRecordingPrefix = "VeskRec-";
constexpr const char* kDefaultVideoExtension = "mp4";
constexpr int kUuidCharactersInName = 6;
// Two captures in the same second draw different UUID characters; a clash of
// all of them is retried a few times before giving up.
constexpr int kNameAttempts = 16;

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

void logHistory(const std::string& message) {
    VeskAppLogger::shared("Glimra").warn(message, "history");
}

std::string twoDigits(int value) {
    return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::string uuidCharacters() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(kUuidCharactersInName).toStdString();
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
    fs::create_directories(baseDirectory_);
}

std::string CaptureHistoryStore::filenameTimestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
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
        const fs::path candidate = baseDirectory_ / (std::string(kRecordingPrefix) + filenameTimestamp() + "-" +
                                                     uuidCharacters() + "." + kDefaultVideoExtension);
        if (!fs::exists(candidate)) return candidate;
    }
    throw GlimraError::captureFailed("No free recording file name in the history folder.");
}

CaptureHistoryStore::IndexRead CaptureHistoryStore::readEntriesUnlocked() {
    IndexRead read;
    const auto text = platform::AtomicFile::read(metadataURL_);
    if (!text) return read;
    const auto document = platform::json::tryParse(*text);
    if (!document || !document->is_array()) {
        read.unreadable = true;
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
            read.mediaMissing = true;
            continue;
        }
        read.entries.push_back(std::move(entry));
    }
    if (skipped > 0)
        logHistory("Skipped " + std::to_string(skipped) + " unusable entries of " + metadataURL_.string());
    return read;
}

void CaptureHistoryStore::persistUnlocked(const std::vector<CaptureHistoryEntry>& entries, const IndexRead& read) {
    std::string bytes;
    try {
        platform::Json array = platform::Json::array();
        for (const auto& entry : entries) {
            platform::Json object;
            to_json(object, entry);
            array.push_back(std::move(object));
        }
        bytes = platform::json::write(array, platform::json::Style::pretty);
    } catch (const std::exception&) {
        return;
    }
    std::error_code ignored;
    fs::create_directories(baseDirectory_, ignored);
    if (read.unreadable) {
        if (const auto aside = platform::AtomicFile::keepAside(metadataURL_))
            logHistory("Kept an unreadable history index aside as " + aside->string());
    }
    try {
        platform::AtomicFile::write(metadataURL_, bytes);
    } catch (const platform::FileError& error) {
        logHistory(error.what());
    }
}

void CaptureHistoryStore::removeMedia(const CaptureHistoryEntry& entry) const {
    if (const auto path = fileURL(entry)) {
        std::error_code ignored;
        fs::remove(*path, ignored);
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
    if (read.mediaMissing) persistUnlocked(read.entries, read);
    return std::move(read.entries);
}

void CaptureHistoryStore::addEntry(const CaptureHistoryEntry& entry) {
    std::lock_guard guard(lock_);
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
        png = veskimage::encodePng(image.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
    } catch (const std::exception&) {
        throw GlimraError::exportFailed("Unable to finalize PNG encoding.");
    }

    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name =
            std::string(kScreenshotPrefix) + filenameTimestamp() + "-" + uuidCharacters() + ".png";
        const fs::path path = baseDirectory_ / name;
        if (!platform::AtomicFile::createExclusive(path, png)) continue;
        const CaptureHistoryEntry entry(QUuid::createUuid(), std::chrono::system_clock::now(), title,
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

    std::string name;
    std::error_code error;
    const bool alreadyInside = fs::weakly_canonical(source.parent_path(), error) ==
                               fs::weakly_canonical(baseDirectory_, error);
    if (alreadyInside && !error && isUsableFileName(source.filename().string())) {
        name = source.filename().string();
    } else {
        for (int attempt = 0; attempt < kNameAttempts && name.empty(); ++attempt) {
            const std::string candidate =
                std::string(kRecordingPrefix) + filenameTimestamp() + "-" + uuidCharacters() + "." + extension;
            std::error_code copyError;
            // Never replaces a file: a clash draws another name.
            if (fs::copy_file(source, baseDirectory_ / candidate, fs::copy_options::none, copyError)) {
                name = candidate;
            } else if (copyError != std::errc::file_exists) {
                throw fs::filesystem_error("Cannot copy the recording", source, baseDirectory_ / candidate,
                                           copyError);
            }
        }
        if (name.empty()) throw GlimraError::exportFailed("No free recording file name in the history folder.");
    }

    const CaptureHistoryEntry entry(QUuid::createUuid(), std::chrono::system_clock::now(), title,
                                    CaptureMediaKind::video, name, roundedPixels(size.width()),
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
    fs::copy_file(*media, temporary, fs::copy_options::overwrite_existing);
    fs::rename(temporary, destination, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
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
        if (read.mediaMissing) persistUnlocked(read.entries, read);
        return;
    }
    const CaptureHistoryEntry removed = *found;
    read.entries.erase(found);
    removeMedia(removed);
    persistUnlocked(read.entries, read);
}

void CaptureHistoryStore::clearAll() {
    std::lock_guard guard(lock_);
    std::error_code ignored;
    fs::create_directories(baseDirectory_, ignored);
    FolderLock folderLock(baseDirectory_);
    IndexRead read = readEntriesUnlocked();
    for (const auto& entry : read.entries) removeMedia(entry);
    persistUnlocked({}, read);
}
