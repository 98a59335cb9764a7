/*
 * Makes thumbnails of screenshots and recordings and keeps them in memory, and also in a disk
 * folder when the cache was built with one. A request looks in memory first, then among the
 * remembered failures, then in the folder, and decodes the media file only when all of these come
 * up empty. What it obtains goes into memory under path and size; a file that gave nothing is
 * remembered with its size and modification time instead. One mutex in the store guards list,
 * index, cost and failures, and is held for single lookups and updates, not while decoding.
 */
#include "GlimraCore/History/CaptureThumbnailCache.hpp"

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

#include <sys/stat.h>

#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/VideoReader.hpp"
#include "Platform/Numbers.hpp"
#include "VeskImageCore/Codec/ImageFileDecoder.hpp"
#include "VeskImageCore/ImagePixels.hpp"

namespace {

constexpr std::size_t kCountLimit = 120;
constexpr std::int64_t kTotalCostLimitBytes = 48LL * 1024 * 1024;
constexpr int kMinThumbnailPixels = 64;
// The sizes that invalidate() drops from memory. Thumbnails requested at another size are keyed
// separately and stay there, so a new size in use belongs in this list.
constexpr int kInvalidatedSizes[] = {320, 440, 640};

// Files that gave no thumbnail, remembered so that a page of them is not
// decoded again on every visit; forgotten all at once past this many.
constexpr std::size_t kFailureLimit = 4096;

constexpr double kVideoFrameSeconds = 0.2;
constexpr double kVideoFrameToleranceSeconds = 0.25;

// The size is part of the key as requested, before the minimum of 64 is applied, so lookups and
// removals must pass the same number.
std::string keyFor(const std::filesystem::path& file, int maxPixelSize) {
    return file.string() + "::" + platform::numbers::integer(maxPixelSize);
}

// Four bytes a pixel, widened before multiplying so that large images don't overflow int: 320x200
// costs 256,000. The minimum of 1 keeps an empty image from being free.
std::int64_t costOf(const QImage& image) {
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(image.width()) * image.height() * 4);
}

// Keeps the aspect ratio: 1920x1080 into 320 is scaled by 1/6 to 320x180. A very thin image would
// round to nothing, as 4000x5 into 320 gives a height of 0.4, hence the minimum of 1 on each side.
QSize fitInside(QSize size, int longestSide) {
    if (size.width() <= longestSide && size.height() <= longestSide) return size;
    const double scale = static_cast<double>(longestSide) / std::max(size.width(), size.height());
    return {std::max(1, static_cast<int>(std::lround(size.width() * scale))),
            std::max(1, static_cast<int>(std::lround(size.height() * scale)))};
}

// Smaller when needed, never larger; in the canonical format.
QImage shrunkToFit(const QImage& image, int longestSide) {
    const QSize target = fitInside(image.size(), longestSide);
    if (target == image.size()) return veskimage::toCanonical(image);
    // The target already has the right proportions, so the ratio is ignored here to get exactly
    // that size.
    return veskimage::toCanonical(image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

// What a failure is remembered with: the same file, unchanged.
struct FileVersion {
    std::uint64_t sizeBytes = 0;
    std::int64_t modifiedSeconds = 0;
    // Tells apart two writes within the same second that leave the size unchanged.
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileVersion&) const = default;
};

// Follows symbolic links, so the version is that of the target; nothing when the file can't be
// examined.
std::optional<FileVersion> versionOf(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return FileVersion{static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

bool isRegularFile(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

// Decodes straight to the thumbnail size where the format allows it (JPEG), with
// the file's orientation applied and the decoders' limits in force.
std::optional<QImage> downsampleImage(const std::filesystem::path& file, int maxPixelSize) {
    const int longestSide = std::max(maxPixelSize, kMinThumbnailPixels);
    QImage image = veskimage::decodeImageFileNear(file, longestSide);
    if (image.isNull()) return std::nullopt;
    image = shrunkToFit(image, longestSide);
    if (image.isNull()) return std::nullopt;
    return image;
}

// The decoded frame nearest `seconds` within the tolerance on either side; nothing
// past the end of the stream.
std::optional<QImage> frameNear(platform::media::VideoReader& reader, double seconds) {
    const double duration = reader.info().durationSeconds;
    // A duration of 0 or less counts as unknown and doesn't rule the frame out.
    if (duration > 0 && seconds > duration) return std::nullopt;
    try {
        // Starts early enough to see candidates before the wanted time. For 0.2 s this is clamped
        // to 0, and frames up to 0.45 s qualify.
        reader.seek(std::max(0.0, seconds - kVideoFrameToleranceSeconds));
        std::optional<QImage> best;
        double bestDistance = kVideoFrameToleranceSeconds;
        while (auto frame = reader.next()) {
            if (frame->timeSeconds > seconds + kVideoFrameToleranceSeconds) break;
            const double distance = std::fabs(frame->timeSeconds - seconds);
            // Starting from the tolerance itself, a frame exactly that far away still counts, and
            // of two equally near frames the later one wins.
            if (distance <= bestDistance && !frame->image.isNull()) {
                best = std::move(frame->image);
                bestDistance = distance;
            }
            // Frames after this one would only be farther away. With frames at 0, 0.1 and 0.2 s,
            // reading for 0.2 s ends at the third.
            if (frame->timeSeconds >= seconds) break;
        }
        return best;
    } catch (const platform::media::MediaError&) {
        return std::nullopt;
    }
}

std::optional<QImage> extractVideoThumbnail(const std::filesystem::path& file, int maxPixelSize) {
    if (!isRegularFile(file)) return std::nullopt;
    const int longestSide = std::max(maxPixelSize, kMinThumbnailPixels);
    try {
        platform::media::VideoReader reader(file);
        reader.setMaximumSize(QSize(longestSide, longestSide));
        std::optional<QImage> frame = frameNear(reader, kVideoFrameSeconds);
        // A clip shorter than 0.2 s, say 0.1 s, gives nothing at the first position, so its
        // opening frame is tried.
        if (!frame) frame = frameNear(reader, 0.0);
        if (!frame) return std::nullopt;
        return veskimage::toCanonical(*frame);
    } catch (const platform::media::MediaError&) {
        return std::nullopt;
    }
}

} // namespace

// Least recently used first out; the list's front is the newest use.
struct CaptureThumbnailCache::Store {
    struct Entry {
        std::string key;
        QImage image;
        std::int64_t cost;
    };

    mutable std::mutex mutex;
    // Mutable because a lookup through the const find() moves the entry to the front.
    mutable std::list<Entry> entries;
    // Holds the same keys as the list. List iterators stay valid while other entries are moved or
    // erased, so they can be stored here.
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
    std::int64_t totalCost = 0;
    std::unordered_map<std::string, FileVersion> failures;

    bool failedBefore(const std::string& key, const FileVersion& version) const {
        std::lock_guard lock(mutex);
        const auto found = failures.find(key);
        return found != failures.end() && found->second == version;
    }

    void rememberFailure(const std::string& key, const FileVersion& version) {
        std::lock_guard lock(mutex);
        // Clearing everything bounds the map without tracking ages; the cost is one more decoding
        // attempt per forgotten file.
        if (failures.size() >= kFailureLimit) failures.clear();
        failures[key] = version;
    }

    std::optional<QImage> find(const std::string& key) const {
        std::lock_guard lock(mutex);
        const auto found = index.find(key);
        if (found == index.end()) return std::nullopt;
        // Splicing relinks the node without copying it, so the iterator in the index still points
        // to it.
        entries.splice(entries.begin(), entries, found->second);
        return found->second->image;
    }

    void insert(const std::string& key, const QImage& image) {
        std::lock_guard lock(mutex);
        // Without this, a key inserted twice would leave two list entries, with the index still
        // pointing to the old one and both costs counted.
        removeLocked(key);
        const std::int64_t cost = costOf(image);
        entries.push_front({key, image, cost});
        index.emplace(key, entries.begin());
        totalCost += cost;
        // An entry larger than the whole budget pushes everything out, itself last.
        while (!entries.empty() && (entries.size() > kCountLimit || totalCost > kTotalCostLimitBytes)) {
            totalCost -= entries.back().cost;
            // The key lives in the entry, so the index is updated before the entry is popped.
            index.erase(entries.back().key);
            entries.pop_back();
        }
    }

    void remove(const std::string& key) {
        std::lock_guard lock(mutex);
        removeLocked(key);
        failures.erase(key);
    }

    // The caller holds the mutex, which is not recursive: calling remove() from insert() would
    // deadlock. The cost is subtracted before the entry holding it is erased.
    void removeLocked(const std::string& key) {
        const auto found = index.find(key);
        if (found == index.end()) return;
        totalCost -= found->second->cost;
        entries.erase(found->second);
        index.erase(found);
    }

    void clear() {
        std::lock_guard lock(mutex);
        entries.clear();
        index.clear();
        totalCost = 0;
        failures.clear();
    }
};

CaptureThumbnailCache& CaptureThumbnailCache::shared() {
    static CaptureThumbnailCache instance(CaptureThumbnailCacheFolder::standardRoot());
    return instance;
}

// Without a disk root folder_ stays null, and the cache works from memory alone.
CaptureThumbnailCache::CaptureThumbnailCache() : store_(std::make_unique<Store>()) {}
CaptureThumbnailCache::CaptureThumbnailCache(std::filesystem::path diskRoot)
    : store_(std::make_unique<Store>()), folder_(std::make_unique<CaptureThumbnailCacheFolder>(std::move(diskRoot))) {}
CaptureThumbnailCache::~CaptureThumbnailCache() = default;

// Looks in memory only and never decodes, though a hit counts as a use and delays the entry's
// eviction.
std::optional<QImage> CaptureThumbnailCache::cachedThumbnail(const std::filesystem::path& file,
                                                             int maxPixelSize) const {
    return store_->find(keyFor(file, maxPixelSize));
}

std::optional<QImage> CaptureThumbnailCache::loadThumbnail(const std::filesystem::path& file, CaptureMediaKind kind,
                                                           int maxPixelSize) {
    const std::string key = keyFor(file, maxPixelSize);
    // A hit is returned without looking at the file, so a replaced file keeps its old thumbnail
    // here until it is invalidated or evicted.
    if (auto cached = store_->find(key)) return cached;
    // A file that gave nothing stays unread until it changes.
    const std::optional<FileVersion> version = versionOf(file);
    // The version is taken before decoding, so a file still being written when it failed no longer
    // matches once it has changed, and is tried again.
    if (version && store_->failedBefore(key, *version)) return std::nullopt;
    const auto make = [&](int size) {
        return kind == CaptureMediaKind::video ? extractVideoThumbnail(file, size) : downsampleImage(file, size);
    };
    const int longestSide = std::max(maxPixelSize, kMinThumbnailPixels);
    const std::optional<int> tier = folder_ ? CaptureThumbnailCacheFolder::tierFor(longestSide) : std::nullopt;
    // Stamped before decoding: a file replaced meanwhile leaves a stale thumbnail, never a wrong one.
    const auto stamp = tier ? CaptureThumbnailCacheFolder::stampOf(file) : std::nullopt;
    std::optional<QImage> made;
    if (stamp) {
        made = folder_->read(file, kind, *tier, *stamp);
        if (!made) {
            // Decoded at the tier's size rather than the requested one, so the stored copy doesn't
            // depend on which size was asked for first; the result is shrunk for this request
            // below.
            made = make(*tier);
            if (made) folder_->write(file, *tier, *made, *stamp);
        }
        if (made) made = shrunkToFit(*made, longestSide);
    } else {
        // With no folder, tier or stamp, the disk is left out and the file is decoded for the
        // requested size directly.
        made = make(maxPixelSize);
    }
    if (made)
        store_->insert(key, *made);
    else if (version)
        store_->rememberFailure(key, *version);
    return made;
}

// Forgets remembered failures at the listed sizes too, then has the folder drop what it holds for
// the file.
void CaptureThumbnailCache::invalidate(const std::filesystem::path& file) {
    for (const int size : kInvalidatedSizes) store_->remove(keyFor(file, size));
    if (folder_) folder_->remove(file);
}

// Empties memory, remembered failures included; thumbnails on disk stay and can be read back.
void CaptureThumbnailCache::clearAll() { store_->clear(); }
