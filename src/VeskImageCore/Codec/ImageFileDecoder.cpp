#include "VeskImageCore/Codec/ImageFileDecoder.hpp"

#include <QImageReader>
#include <QString>

#include "VeskImageCore/Codec/HeifCodec.hpp"
#include "VeskImageCore/Codec/RawDecoder.hpp"
#include "VeskImageCore/ImagePixels.hpp"

namespace veskimage {

namespace {

QImage decodeWithQt(const std::filesystem::path& path, const DecodeLimits& limits) {
    QImageReader reader(QString::fromStdString(path.string()));
    reader.setAutoTransform(true);
    reader.setAllocationLimit(limits.allocationLimitMegabytes);
    const QSize size = reader.size();
    // Readers that can't tell the size up front still run under the allocation limit.
    if (size.isValid() && !limits.fits(size.width(), size.height())) return {};
    QImage image = reader.read();
    if (image.isNull() || !limits.fits(image.width(), image.height())) return {};
    // The decoded copy goes before the canonical one is made: one full image at a time.
    if (holdsCanonicalPixels(image)) return image;
    QImage canonical = toCanonical(image);
    return canonical;
}

} // namespace

bool DecodeLimits::fits(std::int64_t width, std::int64_t height) const {
    return fitsPixelLimits(width, height) && width <= maxSidePixels && height <= maxSidePixels &&
           width * height <= maxPixels;
}

std::optional<QSize> declaredImageSize(const std::filesystem::path& path) {
    QImageReader reader(QString::fromStdString(path.string()));
    const QSize size = reader.size();
    if (!size.isValid()) return std::nullopt;
    return size;
}

QImage decodeImageFile(const std::filesystem::path& path, const DecodeLimits& limits) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    const bool heif = looksLikeHeif(path);
    auto within = [&limits](QImage image) {
        return image.isNull() || limits.fits(image.width(), image.height()) ? image : QImage();
    };
    if (heif) {
        if (QImage image = within(decodeHeifFile(path)); !image.isNull()) return image;
    }
    // A RAW file is often a TIFF whose first page is a small preview, so LibRaw
    // goes first for those extensions.
    const bool raw = hasRawExtension(path);
    if (raw) {
        if (QImage image = within(decodeRawFile(path)); !image.isNull()) return image;
    }
    if (QImage image = decodeWithQt(path, limits); !image.isNull()) return image;
    if (!raw) return within(decodeRawFile(path));
    return {};
}

} // namespace veskimage
