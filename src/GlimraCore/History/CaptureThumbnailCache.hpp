#pragma once
// Small previews of the history's screenshots and recordings, kept in memory
// for the gallery. Bounded by entry count and by the bytes of the pixels held;
// the least recently used entries go first. The shared cache also keeps them
// on disk (CaptureThumbnailCacheFolder), so a new run does not decode the
// files again. Every member may be called from any thread at once; loading
// decodes on the calling thread (the application calls it from a worker).

#include <filesystem>
#include <memory>
#include <optional>

#include <QImage>

#include "GlimraCore/History/CaptureThumbnailCacheFolder.hpp"
#include "GlimraCore/Model/CaptureHistoryEntry.hpp"

class CaptureThumbnailCache {
public:
    static CaptureThumbnailCache& shared();

    // In memory only.
    CaptureThumbnailCache();
    // Also on disk under `diskRoot`, laid out as CaptureThumbnailCacheFolder says.
    explicit CaptureThumbnailCache(std::filesystem::path diskRoot);
    ~CaptureThumbnailCache();
    CaptureThumbnailCache(const CaptureThumbnailCache&) = delete;
    CaptureThumbnailCache& operator=(const CaptureThumbnailCache&) = delete;

    // The cached thumbnail of that file and size; never decodes anything.
    std::optional<QImage> cachedThumbnail(const std::filesystem::path& file, int maxPixelSize) const;

    // The cached thumbnail, or one made now and cached: at most
    // max(maxPixelSize, 64) pixels on its longer side, never enlarged. A video
    // gives its frame near 0.2 s, else its first. With a disk folder, a stored
    // thumbnail still matching the file is used instead of decoding it, and a
    // new one is stored. Nothing when the file can't be read; that failure is
    // remembered for the file's size and modification time, so the file is
    // tried again only once it changes (or is invalidated).
    std::optional<QImage> loadThumbnail(const std::filesystem::path& file, CaptureMediaKind kind, int maxPixelSize);

    // Drops the file's thumbnails (and remembered failures) at the gallery's
    // sizes 320, 440 and 640, and those stored on disk.
    void invalidate(const std::filesystem::path& file);
    // Empties the memory, failures included; the disk keeps what still
    // matches its files.
    void clearAll();

private:
    struct Store;
    std::unique_ptr<Store> store_;
    std::unique_ptr<CaptureThumbnailCacheFolder> folder_;
};
