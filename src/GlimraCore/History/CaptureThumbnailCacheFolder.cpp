/*
 * Maps a media file to one PNG per size tier, named by the MD5 of the file's URI, and reads,
 * writes or removes those PNGs. A write puts the URI, modification time and size into the image as
 * texts; a read returns the image only when these agree with the stamp it is given. Callers take
 * the stamp from stampOf and the tier from tierFor, because the tier picks the folder and also
 * bounds the pixels. The root path is the only member, and no method here changes it, so calls
 * share nothing but the files.
 */
#include "GlimraCore/History/CaptureThumbnailCacheFolder.hpp"

#include <sys/stat.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QUrl>

#include "Platform/AtomicFile.hpp"
#include "Platform/Numbers.hpp"
#include "Platform/XdgPaths.hpp"
#include "VeskImageCore/ImagePixels.hpp"

namespace {

// Must stay ascending: tierFor returns the first tier that fits.
constexpr int kTiers[] = {256, 512, 1024};
// Room for the largest tier: 1024 x 1024 pixels at 4 bytes take 4 MiB, at 8 bytes 8 MiB.
constexpr int kReadAllocationLimitMegabytes = 16;
constexpr unsigned kFileMode = 0600;
const char* const kSoftware = "Glimra";

// Anything but 256 and 512 lands in the last folder, so a new tier needs its own case.
const char* tierFolder(int tier) {
    switch (tier) {
    case 256: return "large";
    case 512: return "x-large";
    default: return "xx-large";
    }
}

} // namespace

std::filesystem::path CaptureThumbnailCacheFolder::standardRoot() {
    return platform::XdgPaths::cacheHome() / "thumbnails";
}

std::optional<int> CaptureThumbnailCacheFolder::tierFor(int pixels) {
    // 440 passes over 256 and gives 512; 1025 fits none. Zero and negative sizes give 256.
    for (const int tier : kTiers)
        if (pixels <= tier) return tier;
    return std::nullopt;
}

std::optional<CaptureThumbnailCacheFolder::Stamp>
CaptureThumbnailCacheFolder::stampOf(const std::filesystem::path& file) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file is stamped with its target's time
    // and size.
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return Stamp{static_cast<std::int64_t>(info.st_mtime), static_cast<std::uint64_t>(info.st_size)};
}

std::string CaptureThumbnailCacheFolder::uriOf(const std::filesystem::path& file) {
    std::error_code error;
    // Folds "a/../b" into "b" by text alone, so such spellings share one thumbnail while links
    // stay unresolved. If no absolute path can be formed, the path is used as given.
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error) absolute = file;
    const QString path = QFile::decodeName(QByteArray::fromStdString(absolute.lexically_normal().string()));
    return QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded).toStdString();
}

CaptureThumbnailCacheFolder::CaptureThumbnailCacheFolder(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path CaptureThumbnailCacheFolder::thumbnailPath(const std::filesystem::path& file, int tier) const {
    // The name hangs on the exact bytes uriOf returns; a change in its encoding would leave the
    // stored thumbnails unfound.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(uriOf(file)), QCryptographicHash::Md5).toHex();
    return root_ / tierFolder(tier) / (digest.toStdString() + ".png");
}

std::optional<QImage> CaptureThumbnailCacheFolder::read(const std::filesystem::path& file, CaptureMediaKind kind,
                                                        int tier, const Stamp& stamp) const {
    const std::filesystem::path stored = thumbnailPath(file, tier);
    QImageReader reader(QFile::decodeName(QByteArray::fromStdString(stored.string())), "png");
    reader.setAllocationLimit(kReadAllocationLimitMegabytes);
    // The size comes from the PNG header, so an oversized image is turned away before its pixels
    // are decoded. A missing file has no valid size and ends here too.
    const QSize pixels = reader.size();
    if (!pixels.isValid() || pixels.width() > tier || pixels.height() > tier) return std::nullopt;
    // The reader's own text look-up splits keys at ':', so the texts are read
    // from the image; a thumbnail is small enough to decode first.
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    if (image.text(QStringLiteral("Thumb::URI")).toStdString() != uriOf(file)) return std::nullopt;
    // Compared as text, so a stored "1700000000.5" does not match 1700000000.
    if (image.text(QStringLiteral("Thumb::MTime")) !=
        QString::fromStdString(platform::numbers::integer(stamp.modifiedSeconds)))
        return std::nullopt;
    // The size text is optional: without it the URI and time decide, but one that is present must
    // match.
    const QString size = image.text(QStringLiteral("Thumb::Size"));
    if (!size.isEmpty() &&
        size != QString::fromStdString(platform::numbers::integer(static_cast<std::int64_t>(stamp.sizeBytes))))
        return std::nullopt;
    if (kind == CaptureMediaKind::video && image.text(QStringLiteral("Software")) != QLatin1String(kSoftware))
        return std::nullopt;
    image = veskimage::toCanonical(image);
    if (image.isNull()) return std::nullopt;
    return image;
}

bool CaptureThumbnailCacheFolder::write(const std::filesystem::path& file, int tier, const QImage& thumbnail,
                                        const Stamp& stamp) const {
    // The same bound as in read, which would refuse a larger image every time.
    if (thumbnail.isNull() || thumbnail.width() > tier || thumbnail.height() > tier) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Texts set on the image keep their "::" keys (the writer's own would split them).
    QImage stamped = thumbnail;
    stamped.setText(QStringLiteral("Thumb::URI"), QString::fromStdString(uriOf(file)));
    stamped.setText(QStringLiteral("Thumb::MTime"),
                    QString::fromStdString(platform::numbers::integer(stamp.modifiedSeconds)));
    stamped.setText(QStringLiteral("Thumb::Size"),
                    QString::fromStdString(platform::numbers::integer(static_cast<std::int64_t>(stamp.sizeBytes))));
    stamped.setText(QStringLiteral("Software"), QLatin1String(kSoftware));
    QImageWriter writer(&buffer, "png");
    // Encoding goes to memory first, so a failure here leaves any earlier thumbnail in place.
    if (!writer.write(stamped)) return false;
    const std::filesystem::path target = thumbnailPath(file, tier);
    // Has to come before the write, which is told not to create parent folders.
    if (!platform::XdgPaths::ensurePrivateDirectory(target.parent_path())) return false;
    try {
        platform::AtomicFile::write(target, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                    {.mode = kFileMode, .createParents = false});
    } catch (const platform::FileError&) {
        return false;
    }
    return true;
}

void CaptureThumbnailCacheFolder::remove(const std::filesystem::path& file) const {
    for (const int tier : kTiers) {
        // With an error code, a tier that has no thumbnail does not throw and the loop goes on to
        // the next.
        std::error_code error;
        std::filesystem::remove(thumbnailPath(file, tier), error);
    }
}
