#pragma once
// Thumbnails kept on disk between runs, in the desktop's shared thumbnail
// layout: <root>/<large|x-large|xx-large>/<MD5 of the file's URI>.png, whose
// PNG text chunks carry the file's URI, modification time and size. A stored
// thumbnail counts only while those still describe the file; a stale, foreign,
// oversized or unreadable one reads as missing. Folders 0700, files 0600,
// written atomically. Safe from any thread; nothing here decodes the file
// the thumbnail stands for.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <QImage>

#include "GlimraCore/Model/CaptureHistoryEntry.hpp"

class CaptureThumbnailCacheFolder {
public:
    // What a thumbnail is checked against: the file as the system reports it.
    struct Stamp {
        std::int64_t modifiedSeconds = 0;
        std::uint64_t sizeBytes = 0;
    };

    // $XDG_CACHE_HOME/thumbnails (or ~/.cache/thumbnails).
    static std::filesystem::path standardRoot();
    // The longest side of the smallest tier holding `pixels`: 256, 512 or 1024;
    // nothing above that.
    static std::optional<int> tierFor(int pixels);
    // Nothing for anything but a regular file.
    static std::optional<Stamp> stampOf(const std::filesystem::path& file);
    // The file's URI as the thumbnail names and records it.
    static std::string uriOf(const std::filesystem::path& file);

    explicit CaptureThumbnailCacheFolder(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path thumbnailPath(const std::filesystem::path& file, int tier) const;

    // The stored thumbnail of that tier when it was made from the file as
    // stamped. A recording's must be one of ours: other programs decorate
    // video frames.
    std::optional<QImage> read(const std::filesystem::path& file, CaptureMediaKind kind, int tier,
                               const Stamp& stamp) const;
    // Stores the thumbnail made from the file as stamped; false when it could
    // not be written (the cache then simply misses next time).
    bool write(const std::filesystem::path& file, int tier, const QImage& thumbnail, const Stamp& stamp) const;
    // Removes the file's thumbnails of every tier.
    void remove(const std::filesystem::path& file) const;

private:
    std::filesystem::path root_;
};
