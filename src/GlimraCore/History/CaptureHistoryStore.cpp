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

#include "GlimraCore/History/CaptureHistoryNames.hpp"
#include "GlimraCore/History/HistoryIndexSalvage.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Model/ModelCoding.hpp"
#include "Platform/AtomicFile.hpp"
#include "Platform/JSON.hpp"
#include "Platform/LeftoverSweep.hpp"
#include "Platform/OutputFolder.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskImageCore/Codec/PNGEncoder.hpp"
#include "VeskKit/Foundation/VeskAppLogger.hpp"

namespace fs = std::filesystem;

namespace {

using glimra::history::kIndexFileName;
using glimra::history::kRecordingPrefix;
using glimra::history::kScreenshotPrefix;
using glimra::history::kUUIDCharactersInName;

constexpr const char* kDefaultVideoExtension = "mp4";
// Two captures in the same second draw different UUID characters; a clash of
// all of them is retried a few times before giving up.
constexpr int kNameAttempts = 16;
constexpr std::uintmax_t kMaxIndexBytes = 16u * 1024u * 1024u;
// An index holds at most the cap's entries; far more is not one of ours, and
// is refused before anything is decoded (a few bytes per empty element would
// otherwise cost gigabytes).
constexpr std::size_t kMaxIndexElements = 4096;
constexpr unsigned kFileMode = 0600;
constexpr unsigned kExportFileMode = 0644;
constexpr unsigned kExportPartMode = 0600;
// zlib level of the screenshots' PNG files: the fastest whose files stay
// within 5 % of level 6's on screen captures (docs/history.md).
constexpr int kScreenshotPNGLevel = 4;
// The part file exportEntry copies into beside its destination.
constexpr const char* kExportPartSuffix = ".part";
// A key of the newest entry only: the date of the newest capture the cap
// removed. Readers that don't know it ignore it.
constexpr const char* kTrimmedThroughKey = "trimmedThrough";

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

void logHistory(const std::string& message) { VeskAppLogger::shared("Glimra").warn(message, "history"); }

std::string uuidCharacters() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(kUUIDCharactersInName).toStdString();
}

// The latest trimmed-through date any of the objects carries.
template <typename Objects> std::optional<CaptureHistoryEntry::Date> trimmedThroughIn(const Objects& objects) {
    std::optional<CaptureHistoryEntry::Date> latest;
    for (const platform::JSON& object : objects) {
        if (!object.is_object() || !object.contains(kTrimmedThroughKey)) continue;
        try {
            const auto date = glimra::coding::dateFromJSON(object.at(kTrimmedThroughKey), kTrimmedThroughKey);
            if (!latest || date > *latest) latest = date;
        } catch (const std::exception&) {
            // A damaged date says nothing.
        }
    }
    return latest;
}

// Not written for as long as a save under way may take.
bool settled(const fs::path& file) {
    std::error_code error;
    const auto modified = fs::last_write_time(file, error);
    return !error && fs::file_time_type::clock::now() - modified >= platform::LeftoverSweep::kMinimumAge;
}

void raiseMark(std::optional<CaptureHistoryEntry::Date>& mark, CaptureHistoryEntry::Date date) {
    if (!mark || date > *mark) mark = date;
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
      metadataURL_(baseDirectory_ / kIndexFileName), maxEntries_(std::max(maxEntries, 1)) {}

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
    errno = 0;
    if (platform::XdgPaths::ensurePrivateDirectory(baseDirectory_)) return;
    // A file in the folder's place sets no errno of its own; a stale one would be reported instead.
    int reason = errno ? errno : ENOTDIR;
    std::error_code ignored;
    if (fs::exists(baseDirectory_, ignored)) reason = ENOTDIR;
    throw fs::filesystem_error("Cannot create the history folder", baseDirectory_,
                               std::error_code(reason, std::generic_category()));
}

std::int64_t CaptureHistoryStore::fileSizeBytes(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

fs::path CaptureHistoryStore::makeNewRecordingURL() {
    ensureDirectory();
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const fs::path candidate =
            baseDirectory_ /
            (std::string(kRecordingPrefix) + glimra::history::filenameTimestamp(std::chrono::system_clock::now()) +
             "-" + uuidCharacters() + "." + kDefaultVideoExtension);
        if (!fs::exists(candidate)) {
            std::lock_guard guard(lock_);
            pendingRecordings_.insert(candidate.filename().string());
            return candidate;
        }
    }
    throw GlimraError::captureFailed("No free recording file name in the history folder.");
}

std::optional<CaptureHistoryEntry> CaptureHistoryStore::decodeEntry(const platform::JSON& element) const {
    CaptureHistoryEntry entry;
    try {
        from_json(element, entry);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!isUsableFileName(entry.fileName())) return std::nullopt;
    return entry;
}

CaptureHistoryStore::IndexRead CaptureHistoryStore::readEntriesUnlocked(Unlisted unlisted, const std::string& saving) {
    IndexRead read;
    using Status = platform::AtomicFile::BoundedRead::Status;
    const auto file = platform::AtomicFile::readAtMost(metadataURL_, kMaxIndexBytes);
    if (file.status == Status::missing) {
        // An index deleted while the media stay: the files say what was there.
        // The capture being saved alone is a first capture, not a lost index.
        rebuildFromMediaUnlocked({}, read, saving);
        if (read.entries.empty()) return read;
        read.rewrite = true;
        logHistory("The history index " + metadataURL_.string() + " was missing; rebuilt " +
                   std::to_string(read.entries.size()) + " entries from the files");
        return read;
    }
    std::optional<platform::JSON> document;
    std::string problem;
    const std::size_t maxElements = std::max(kMaxIndexElements, static_cast<std::size_t>(maxEntries_));
    if (file.status == Status::read) {
        if (glimra::history::hasMoreElementsThan(file.bytes, maxElements)) {
            problem = "more than " + std::to_string(maxElements) + " entries";
        } else {
            document = platform::json::tryParse(file.bytes);
            if (!document || !document->is_array()) problem = "not a JSON array";
        }
    } else {
        problem =
            file.status == Status::tooLarge ? "larger than " + std::to_string(kMaxIndexBytes) + " bytes" : file.reason;
    }
    if (!problem.empty()) {
        if (const auto aside = platform::AtomicFile::keepAside(metadataURL_)) {
            // What the damaged index still says (titles, ids) wins over what
            // the files alone tell.
            std::vector<CaptureHistoryEntry> known;
            const auto objects = glimra::history::salvageIndexObjects(file.bytes, maxElements);
            for (const auto& object : objects)
                if (auto entry = decodeEntry(object)) known.push_back(std::move(*entry));
            read.trimmedThrough = trimmedThroughIn(objects);
            rebuildFromMediaUnlocked(known, read, saving);
            read.rewrite = true;
            logHistory("Kept an unreadable history index (" + problem + ") aside as " + aside->filename().string() +
                       " and rebuilt " + std::to_string(read.entries.size()) + " entries from the files, " +
                       std::to_string(known.size()) + " of them as the index had them");
        } else {
            read.blocked = true;
            logHistory("The history index " + metadataURL_.string() + " is unreadable (" + problem +
                       ") and could not be kept aside; it is left as it is");
        }
        return read;
    }

    read.trimmedThrough = trimmedThroughIn(*document);
    std::vector<CaptureHistoryEntry> decoded;
    std::size_t skipped = 0;
    for (const auto& element : *document) {
        if (auto entry = decodeEntry(element))
            decoded.push_back(std::move(*entry));
        else
            ++skipped;
    }
    if (skipped > 0) {
        // The next write would drop what this version cannot read: the index
        // goes aside first, and the files of the skipped entries stay listed.
        if (const auto aside = platform::AtomicFile::keepAside(metadataURL_)) {
            rebuildFromMediaUnlocked(decoded, read, saving);
            read.rewrite = true;
            logHistory("Kept the history index with " + std::to_string(skipped) + " unusable entries aside as " +
                       aside->filename().string() + " and rebuilt " + std::to_string(read.entries.size()) +
                       " entries from the files");
            return read;
        }
        read.blocked = true;
        logHistory("The history index " + metadataURL_.string() + " has " + std::to_string(skipped) +
                   " unusable entries and could not be kept aside; it is left as it is");
    }
    for (auto& entry : decoded) {
        std::error_code error;
        if (!fs::exists(baseDirectory_ / entry.fileName(), error)) {
            read.rewrite = true;
            continue;
        }
        read.entries.push_back(std::move(entry));
    }
    if (unlisted == Unlisted::leave || read.blocked) return read;
    // A save killed after publishing its file and before listing it.
    const std::vector<CaptureHistoryEntry> listed = std::move(read.entries);
    const std::size_t found = rebuildFromMediaUnlocked(listed, read, saving, true);
    if (found > 0 || read.entries.size() != listed.size()) read.rewrite = true;
    if (found > 0)
        logHistory("Listed " + std::to_string(found) + " captures in " + baseDirectory_.string() +
                   " again that the history index missed");
    return read;
}

std::size_t CaptureHistoryStore::rebuildFromMediaUnlocked(const std::vector<CaptureHistoryEntry>& known,
                                                          IndexRead& read, const std::string& saving,
                                                          bool settledRecordingsOnly) const {
    std::set<std::string> knownNames;
    for (const auto& entry : known) knownNames.insert(entry.fileName());
    std::set<std::string> present;
    std::vector<CaptureHistoryEntry> found;
    std::error_code error;
    for (fs::directory_iterator it(baseDirectory_, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code statusError;
        if (!it->is_regular_file(statusError) || it->is_symlink(statusError)) continue;
        if (knownNames.count(name)) {
            present.insert(name);
            continue;
        }
        const auto media = glimra::history::parseMediaName(name);
        if (!media || name == saving || pendingRecordings_.count(name)) continue;
        // What the cap removed stays removed.
        if (read.trimmedThrough && media->createdAt <= *read.trimmedThrough) continue;
        // A recording copied in is written under its name; it may still be growing.
        if (settledRecordingsOnly && media->kind == CaptureMediaKind::video && !settled(it->path())) continue;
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
        found.emplace_back(QUuid::createUuid(), media->createdAt, name, media->kind, name, width, height, duration,
                           fileSizeBytes(it->path()));
    }
    std::sort(found.begin(), found.end(), [](const CaptureHistoryEntry& a, const CaptureHistoryEntry& b) {
        if (a.createdAt() != b.createdAt()) return a.createdAt() > b.createdAt();
        return a.fileName() > b.fileName();
    });
    // The known entries keep their order; each found one goes before the
    // first known entry that is not newer (a save killed before listing its
    // file was the latest of its second).
    std::vector<CaptureHistoryEntry> entries;
    auto next = found.begin();
    for (const auto& entry : known) {
        if (!present.count(entry.fileName())) continue;
        for (; next != found.end() && next->createdAt() >= entry.createdAt(); ++next) entries.push_back(*next);
        entries.push_back(entry);
    }
    entries.insert(entries.end(), next, found.end());
    // The oldest beyond the cap stay on disk unlisted, never to be listed
    // again; "clear all" removes them.
    const auto keep = static_cast<std::size_t>(maxEntries_);
    if (entries.size() > keep) {
        for (auto cut = entries.begin() + static_cast<std::ptrdiff_t>(keep); cut != entries.end(); ++cut)
            raiseMark(read.trimmedThrough, cut->createdAt());
        entries.resize(keep);
    }
    read.entries = std::move(entries);
    return found.size();
}

std::size_t CaptureHistoryStore::sweepUnlocked(const std::vector<CaptureHistoryEntry>& entries, bool clearing) const {
    using platform::LeftoverSweep;
    std::set<std::string> named;
    for (const auto& entry : entries) named.insert(entry.fileName());
    // Leftovers of a killed write, and (when clearing) media no entry lists,
    // once they are old enough not to be a save under way in another process.
    const auto leftovers = LeftoverSweep::sweep(baseDirectory_, [&](std::string_view name) {
        if (glimra::history::isWriteTemporaryName(name) || glimra::history::isExportPartName(name)) return true;
        if (!clearing) return false;
        const std::string file(name);
        return !named.count(file) && !pendingRecordings_.count(file) &&
               glimra::history::parseMediaName(name).has_value();
    });
    // What only this application writes and nothing lists: quick GIFs and
    // kept-aside indexes, whose titles are as private as the captures.
    LeftoverSweep::Result unlisted;
    if (clearing)
        unlisted = LeftoverSweep::sweep(
            baseDirectory_,
            [](std::string_view name) {
                return glimra::history::isQuickGIFName(name) || glimra::history::isKeptAsideIndexName(name);
            },
            std::chrono::seconds(0));
    const std::size_t removed = leftovers.removed + unlisted.removed;
    const std::size_t failed = leftovers.failed + unlisted.failed;
    if (removed > 0)
        logHistory("Removed " + std::to_string(removed) + " leftover files from " + baseDirectory_.string());
    if (failed > 0)
        logHistory("Could not remove " + std::to_string(failed) + " leftover files from " + baseDirectory_.string());
    return failed;
}

void CaptureHistoryStore::persistUnlocked(const std::vector<CaptureHistoryEntry>& entries, const IndexRead& read) {
    if (read.blocked)
        throw platform::FileError("The history index " + metadataURL_.string() +
                                  " is unreadable and could not be kept aside");
    std::string bytes;
    try {
        platform::JSON array = platform::JSON::array();
        for (const auto& entry : entries) {
            platform::JSON object;
            to_json(object, entry);
            array.push_back(std::move(object));
        }
        if (read.trimmedThrough && !array.empty())
            array[0][kTrimmedThroughKey] = glimra::coding::dateToJSON(*read.trimmedThrough);
        bytes = platform::json::write(array, platform::json::Style::pretty);
    } catch (const std::exception& error) {
        throw platform::FileError(std::string("The history index could not be encoded: ") + error.what());
    }
    platform::XdgPaths::ensurePrivateDirectory(baseDirectory_);
    platform::AtomicFile::write(metadataURL_, bytes, {.mode = kFileMode, .createParents = false});
}

bool CaptureHistoryStore::persistOrLogUnlocked(const std::vector<CaptureHistoryEntry>& entries, const IndexRead& read) {
    try {
        persistUnlocked(entries, read);
        return true;
    } catch (const platform::FileError& error) {
        logHistory(error.what());
        return false;
    }
}

bool CaptureHistoryStore::removeMedia(const CaptureHistoryEntry& entry) const {
    const auto path = fileURL(entry);
    if (!path) return true;
    std::error_code error;
    fs::remove(*path, error);
    if (mediaRemoved_) mediaRemoved_(*path);
    return !error;
}

void CaptureHistoryStore::trimAndPersistUnlocked(std::vector<CaptureHistoryEntry>& entries, IndexRead& read) {
    const auto keep = static_cast<std::size_t>(maxEntries_);
    std::vector<CaptureHistoryEntry> trimmed;
    if (entries.size() > keep) {
        trimmed.assign(entries.begin() + static_cast<std::ptrdiff_t>(keep), entries.end());
        entries.resize(keep);
    }
    for (const auto& entry : trimmed) raiseMark(read.trimmedThrough, entry.createdAt());
    persistUnlocked(entries, read);
    // Only once the index no longer lists them: a failed write keeps them all.
    for (const auto& entry : trimmed) removeMedia(entry);
}

std::vector<CaptureHistoryEntry> CaptureHistoryStore::loadEntries() {
    std::lock_guard guard(lock_);
    std::error_code error;
    if (!fs::is_directory(baseDirectory_, error)) return {};
    FolderLock folderLock(baseDirectory_);
    IndexRead read = readEntriesUnlocked();
    if (read.rewrite) persistOrLogUnlocked(read.entries, read);
    sweepUnlocked(read.entries, false);
    return std::move(read.entries);
}

void CaptureHistoryStore::addEntry(const CaptureHistoryEntry& entry) {
    std::lock_guard guard(lock_);
    FolderLock folderLock(baseDirectory_);
    addEntryUnlocked(entry);
}

void CaptureHistoryStore::addEntryUnlocked(const CaptureHistoryEntry& entry) {
    IndexRead read = readEntriesUnlocked(Unlisted::relist, entry.fileName());
    // Another process may have listed the file while it was copied in.
    std::erase_if(read.entries, [&](const CaptureHistoryEntry& e) { return e.fileName() == entry.fileName(); });
    read.entries.insert(read.entries.begin(), entry);
    trimAndPersistUnlocked(read.entries, read);
    pendingRecordings_.erase(entry.fileName());
}

CaptureHistoryEntry CaptureHistoryStore::saveImage(const QImage& image, const std::string& title) {
    ensureDirectory();
    if (image.isNull()) throw GlimraError::invalidImage();
    std::string png;
    try {
        png = veskimage::encodePNG(image, {.compressionLevel = kScreenshotPNGLevel});
    } catch (const std::exception&) {
        throw GlimraError::exportFailed("Unable to finalize PNG encoding.");
    }

    // One clock reading for the name and the entry, so an index rebuilt from
    // the names keeps the dates.
    const auto createdAt = std::chrono::system_clock::now();
    // Published and listed under one lock: no other load or "clear all" sees
    // the file unlisted while this save is alive.
    std::lock_guard guard(lock_);
    FolderLock folderLock(baseDirectory_);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = std::string(kScreenshotPrefix) + glimra::history::filenameTimestamp(createdAt) + "-" +
                                 uuidCharacters() + ".png";
        const fs::path path = baseDirectory_ / name;
        if (!platform::AtomicFile::createExclusive(path, png, kFileMode)) continue;
        const CaptureHistoryEntry entry(QUuid::createUuid(), createdAt, title, CaptureMediaKind::image, name,
                                        image.width(), image.height(), std::nullopt, fileSizeBytes(path));
        try {
            addEntryUnlocked(entry);
        } catch (...) {
            // Not listed, so not kept: the capture is reported as not stored.
            std::error_code ignored;
            fs::remove(path, ignored);
            throw;
        }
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
    bool copied = false;
    std::error_code error;
    const bool alreadyInside =
        fs::weakly_canonical(source.parent_path(), error) == fs::weakly_canonical(baseDirectory_, error);
    if (alreadyInside && !error && isUsableFileName(source.filename().string())) {
        name = source.filename().string();
    } else {
        for (int attempt = 0; attempt < kNameAttempts && name.empty(); ++attempt) {
            const std::string candidate = std::string(kRecordingPrefix) +
                                          glimra::history::filenameTimestamp(createdAt) + "-" + uuidCharacters() + "." +
                                          extension;
            std::error_code copyError;
            // Never replaces a file: a clash draws another name.
            if (fs::copy_file(source, baseDirectory_ / candidate, fs::copy_options::none, copyError)) {
                name = candidate;
                copied = true;
            } else if (copyError != std::errc::file_exists) {
                // A copy cut short (a full disk) leaves no unindexed part behind; the
                // name's random part makes it ours.
                std::error_code ignored;
                fs::remove(baseDirectory_ / candidate, ignored);
                throw fs::filesystem_error("Cannot copy the recording", source, baseDirectory_ / candidate, copyError);
            }
        }
        if (name.empty()) throw GlimraError::exportFailed("No free recording file name in the history folder.");
    }
    makePrivate(baseDirectory_ / name);

    const CaptureHistoryEntry entry(QUuid::createUuid(), createdAt, title, CaptureMediaKind::video, name,
                                    roundedPixels(size.width()), roundedPixels(size.height()), durationSeconds,
                                    fileSizeBytes(baseDirectory_ / name));
    try {
        addEntry(entry);
    } catch (...) {
        // A copy goes (its source stays); a recording made in place is the
        // only one there is and stays, still out of reach of this store's sweeps.
        std::error_code ignored;
        if (copied) fs::remove(baseDirectory_ / name, ignored);
        throw;
    }
    return entry;
}

void CaptureHistoryStore::exportEntry(const CaptureHistoryEntry& entry, const fs::path& requested) {
    const auto media = fileURL(entry);
    std::error_code error;
    if (!media || !fs::is_regular_file(*media, error))
        throw GlimraError::exportFailed("Capture file no longer exists on disk.");
    // A link is followed to its file; a folder, device or FIFO is never replaced.
    const fs::path destination = platform::AtomicFile::destination(requested);
    const platform::OutputFolder output(destination.has_parent_path() ? destination.parent_path() : fs::path("."));
    // Part files an earlier export left there when it was killed.
    platform::LeftoverSweep::sweep(output.path(), [](std::string_view name) {
        return platform::LeftoverSweep::isHiddenPartFile(name, kExportPartSuffix);
    });
    // The history's own files are private; the export gets the mode of the
    // file of ours it replaces, or the umask's.
    const unsigned mode = platform::AtomicFile::modeFor(destination, kExportFileMode);
    // Copied beside the destination through the descriptor that created the
    // part file, then renamed over it.
    const std::string hidden = "." + destination.filename().string() + "." + uuidCharacters() + kExportPartSuffix;
    const fs::path temporary = output.path() / hidden;
    const auto part = output.create(hidden, kExportPartMode);
    if (!part)
        throw fs::filesystem_error("Cannot copy the capture", *media, temporary,
                                   std::error_code(errno, std::generic_category()));
    const auto fail = [&](const char* what) {
        const std::error_code cause(errno, std::generic_category());
        // A copy cut short (a full disk) leaves no hidden part file behind.
        output.remove(hidden);
        throw fs::filesystem_error(what, *media, destination, cause);
    };
    if (!platform::copyFileInto(*media, part->fd()) || ::fsync(part->fd()) != 0) fail("Cannot copy the capture");
    if (::fchmod(part->fd(), static_cast<mode_t>(mode)) != 0) fail("Cannot set the mode of the export");
    if (!output.replace(*part, destination.filename().string())) fail("Cannot replace the export");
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
        if (read.rewrite) persistOrLogUnlocked(read.entries, read);
        return;
    }
    const CaptureHistoryEntry removed = *found;
    read.entries.erase(found);
    persistOrLogUnlocked(read.entries, read);
    removeMedia(removed);
}

void CaptureHistoryStore::clearAll() {
    std::lock_guard guard(lock_);
    platform::XdgPaths::ensurePrivateDirectory(baseDirectory_);
    FolderLock folderLock(baseDirectory_);
    // Unlisted media go by the sweep's age rule, which spares saves under way.
    IndexRead read = readEntriesUnlocked(Unlisted::leave);
    std::size_t failed = 0;
    for (const auto& entry : read.entries)
        if (!removeMedia(entry)) ++failed;
    if (!persistOrLogUnlocked({}, read)) ++failed;
    failed += sweepUnlocked({}, true);
    if (failed > 0)
        throw platform::FileError(std::to_string(failed) + " files of the capture history in " +
                                  baseDirectory_.string() + " could not be removed");
}
