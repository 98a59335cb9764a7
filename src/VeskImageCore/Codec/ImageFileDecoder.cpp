#include "VeskImageCore/Codec/ImageFileDecoder.hpp"

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QImageReader>
#include <QString>

#include "Platform/JPEGScans.hpp"
#include "VeskImageCore/Codec/HeifCodec.hpp"
#include "VeskImageCore/Codec/RawDecoder.hpp"
#include "VeskImageCore/ImagePixels.hpp"

namespace veskimage {

namespace {

QString localName(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

QSize fitInside(QSize size, int longestSide) {
    if (size.width() <= longestSide && size.height() <= longestSide) return size;
    const double scale = static_cast<double>(longestSide) / std::max(size.width(), size.height());
    return {std::max(1, static_cast<int>(std::lround(size.width() * scale))),
            std::max(1, static_cast<int>(std::lround(size.height() * scale)))};
}

QImage decodeWithQt(QFile& file, const DecodeLimits& limits, std::optional<int> longestSide) {
    // The reader goes by the file's content and its name's suffix, as it
    // does for a path.
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(limits.allocationLimitMegabytes);
    const QSize size = reader.size();
    // Readers that can't tell the size up front still run under the allocation limit.
    if (size.isValid() && !limits.fits(size.width(), size.height())) return {};
    // The box is square, so fitting the stored size also fits the turned one.
    if (longestSide && size.isValid()) reader.setScaledSize(fitInside(size, *longestSide));
    QImage image = reader.read();
    if (image.isNull() || !limits.fits(image.width(), image.height())) return {};
    // The decoded copy goes before the canonical one is made: one full image at a time.
    if (holdsCanonicalPixels(image)) return image;
    QImage canonical = toCanonical(image);
    return canonical;
}

QImage decode(const std::filesystem::path& path, const DecodeLimits& limits, std::optional<int> longestSide) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    // One open file for the scan check and Qt's decode: a file put in its
    // place meanwhile is never decoded unchecked.
    QFile file(localName(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Refused whichever decoder would take it.
    if (platform::jpeg::hasTooManyScans(file)) return {};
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
    if (QImage image = decodeWithQt(file, limits, longestSide); !image.isNull()) return image;
    if (!raw) return within(decodeRawFile(path));
    return {};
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
    return decode(path, limits, std::nullopt);
}

QImage decodeImageFileNear(const std::filesystem::path& path, int longestSide, const DecodeLimits& limits) {
    return decode(path, limits, std::max(1, longestSide));
}

bool hasTooManyJPEGScans(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    QFile file(localName(path));
    return file.open(QIODevice::ReadOnly) && platform::jpeg::hasTooManyScans(file);
}

} // namespace veskimage
