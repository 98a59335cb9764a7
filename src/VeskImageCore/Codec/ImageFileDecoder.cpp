#include "VeskImageCore/Codec/ImageFileDecoder.hpp"

#include <algorithm>
#include <cmath>

#include <QByteArrayView>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QString>
#include <QtEndian>

#include "Platform/JPEGScans.hpp"
#include "VeskImageCore/Codec/HeifCodec.hpp"
#include "VeskImageCore/Codec/RawDecoder.hpp"
#include "VeskImageCore/ImagePixels.hpp"

namespace veskimage {

namespace {

constexpr char kPNGSignature[] = "\x89PNG\r\n\x1A\n";
constexpr qint64 kPNGSignatureBytes = 8;
constexpr qint64 kPNGChunkHeaderBytes = 8; // length, type
constexpr qint64 kPNGChunkTypeAt = 4;
constexpr qint64 kPNGChunkCRCBytes = 4;

QString localName(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

bool isPNG(QIODevice& device) {
    return device.peek(kPNGSignatureBytes) == QByteArrayView(kPNGSignature, kPNGSignatureBytes);
}

// True when the PNG carries an ICC profile where the decoder takes one (before
// the palette and the pixel data). The device is left where it was.
bool pngCarriesProfile(QIODevice& device) {
    const qint64 start = device.pos();
    bool profiled = false;
    if (device.skip(kPNGSignatureBytes) == kPNGSignatureBytes) {
        for (;;) {
            const QByteArray header = device.read(kPNGChunkHeaderBytes);
            if (header.size() != kPNGChunkHeaderBytes) break;
            const QByteArrayView type = QByteArrayView(header).sliced(kPNGChunkTypeAt);
            if (type == "iCCP") profiled = true;
            if (profiled || type == "PLTE" || type == "IDAT" || type == "IEND") break;
            const qint64 rest = qint64(qFromBigEndian<quint32>(header.constData())) + kPNGChunkCRCBytes;
            if (device.skip(rest) != rest) break;
        }
    }
    device.seek(start);
    return profiled;
}

QSize fitInside(QSize size, int longestSide) {
    if (size.width() <= longestSide && size.height() <= longestSide) return size;
    const double scale = static_cast<double>(longestSide) / std::max(size.width(), size.height());
    return {std::max(1, static_cast<int>(std::lround(size.width() * scale))),
            std::max(1, static_cast<int>(std::lround(size.height() * scale)))};
}

QImage decodeWithQt(QFile& file, const DecodeLimits& limits, std::optional<int> longestSide) {
    // A PNG's gAMA and cHRM chunks only guess at the screen a picture was made
    // on, and screenshot tools write them for screens that showed the stored
    // values as they are: those values are taken as sRGB. An ICC profile is
    // honoured.
    const bool storedValuesShown = isPNG(file) && !pngCarriesProfile(file);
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
    if (storedValuesShown) image.setColorSpace(QColorSpace(QColorSpace::SRgb));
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
    // LibRaw only for RAW names: it reads JPEG tiles of formats Qt leaves alone.
    return decodeWithQt(file, limits, longestSide);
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
