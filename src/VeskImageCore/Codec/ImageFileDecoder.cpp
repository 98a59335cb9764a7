#include "VeskImageCore/Codec/ImageFileDecoder.hpp"

#include <QImageReader>
#include <QString>

#include "VeskImageCore/Codec/HeifCodec.hpp"
#include "VeskImageCore/Codec/RawDecoder.hpp"
#include "VeskImageCore/ImagePixels.hpp"

namespace veskimage {

namespace {

QImage decodeWithQt(const std::filesystem::path& path) {
    QImageReader reader(QString::fromStdString(path.string()));
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kDecoderAllocationLimitMegabytes);
    const QSize size = reader.size();
    // Readers that can't tell the size up front still run under the allocation limit.
    if (size.isValid() && !fitsPixelLimits(size.width(), size.height())) return {};
    const QImage image = reader.read();
    if (image.isNull() || !fitsPixelLimits(image.width(), image.height())) return {};
    return toCanonical(image);
}

} // namespace

QImage decodeImageFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    const bool heif = looksLikeHeif(path);
    if (heif) {
        if (QImage image = decodeHeifFile(path); !image.isNull()) return image;
    }
    // A RAW file is often a TIFF whose first page is a small preview, so LibRaw
    // goes first for those extensions.
    const bool raw = hasRawExtension(path);
    if (raw) {
        if (QImage image = decodeRawFile(path); !image.isNull()) return image;
    }
    if (QImage image = decodeWithQt(path); !image.isNull()) return image;
    if (!raw) return decodeRawFile(path);
    return {};
}

} // namespace veskimage
