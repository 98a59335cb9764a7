#include "VeskImageCore/Codec/ImageFileDecoder.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include <QByteArrayView>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QString>

#include <spng.h>

#include "Platform/JPEGScans.hpp"
#include "VeskImageCore/Codec/HeifCodec.hpp"
#include "VeskImageCore/Codec/RawDecoder.hpp"
#include "VeskImageCore/ImagePixels.hpp"

namespace veskimage {

namespace {

constexpr char kPNGSignature[] = "\x89PNG\r\n\x1A\n";
constexpr qint64 kPNGSignatureBytes = 8;
// Room for any real ICC profile, inflated, and nothing like a bomb.
constexpr std::size_t kMaxPNGChunkBytes = 16 * 1024 * 1024;

QString localName(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

bool isPNG(QIODevice& device) {
    return device.peek(kPNGSignatureBytes) == QByteArrayView(kPNGSignature, kPNGSignatureBytes);
}

QSize fitInside(QSize size, int longestSide) {
    if (size.width() <= longestSide && size.height() <= longestSide) return size;
    const double scale = static_cast<double>(longestSide) / std::max(size.width(), size.height());
    return {std::max(1, static_cast<int>(std::lround(size.width() * scale))),
            std::max(1, static_cast<int>(std::lround(size.height() * scale)))};
}

struct SPNGContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

int readFromDevice(spng_ctx*, void* user, void* destination, std::size_t length) {
    auto* device = static_cast<QIODevice*>(user);
    const auto wanted = static_cast<qint64>(length);
    const qint64 read = device->read(static_cast<char*>(destination), wanted);
    if (read < 0) return SPNG_IO_ERROR;
    return read == wanted ? 0 : SPNG_IO_EOF;
}

// The PNG's ICC profile when it has one that inflates and parses; the device
// is left where it was. Qt's reader falls back to the gAMA chunk when the
// profile is unreadable, so its colour space alone can't tell.
std::optional<QColorSpace> parsedPNGProfile(QIODevice& device) {
    const qint64 start = device.pos();
    std::optional<QColorSpace> profile;
    std::unique_ptr<spng_ctx, SPNGContextDeleter> ctx(spng_ctx_new(0));
    if (ctx && spng_set_chunk_limits(ctx.get(), kMaxPNGChunkBytes, kMaxPNGChunkBytes) == 0 &&
        spng_set_png_stream(ctx.get(), readFromDevice, &device) == 0) {
        spng_iccp iccp{};
        if (spng_get_iccp(ctx.get(), &iccp) == 0 && iccp.profile) {
            const QColorSpace space =
                QColorSpace::fromIccProfile(QByteArray(iccp.profile, static_cast<qsizetype>(iccp.profile_len)));
            if (space.isValid()) profile = space;
        }
    }
    device.seek(start);
    return profile;
}

// The image in sRGB, in the form asked for.
QImage inForm(QImage image, PixelForm form) {
    if (form == PixelForm::canonical) return holdsCanonicalPixels(image) ? image : toCanonical(image);
    return toSRGB(image, QImage::Format_RGBA8888);
}

QImage decodeWithQt(QFile& file, const DecodeLimits& limits, std::optional<int> longestSide, PixelForm form) {
    // A PNG's gAMA and cHRM chunks only guess at the screen a picture was made
    // on, and screenshot tools write them for screens that showed the stored
    // values as they are: those values are taken as sRGB. An ICC profile is
    // honoured only when it parses.
    const bool png = isPNG(file);
    const std::optional<QColorSpace> profile = png ? parsedPNGProfile(file) : std::nullopt;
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
    if (png) image.setColorSpace(profile.value_or(QColorSpace(QColorSpace::SRgb)));
    return inForm(std::move(image), form);
}

QImage decode(const std::filesystem::path& path, const DecodeLimits& limits, std::optional<int> longestSide,
              PixelForm form) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return {};
    // One open file for the scan check and Qt's decode: a file put in its
    // place meanwhile is never decoded unchecked.
    QFile file(localName(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Refused whichever decoder would take it.
    if (platform::jpeg::hasTooManyScans(file)) return {};
    const bool heif = looksLikeHeif(path);
    auto within = [&limits, form](QImage image) {
        if (image.isNull() || !limits.fits(image.width(), image.height())) return QImage();
        return inForm(std::move(image), form);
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
    return decodeWithQt(file, limits, longestSide, form);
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

QImage decodeImageFile(const std::filesystem::path& path, const DecodeLimits& limits, PixelForm form) {
    return decode(path, limits, std::nullopt, form);
}

QImage decodeImageFileNear(const std::filesystem::path& path, int longestSide, const DecodeLimits& limits) {
    return decode(path, limits, std::max(1, longestSide), PixelForm::canonical);
}

bool hasTooManyJPEGScans(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    QFile file(localName(path));
    return file.open(QIODevice::ReadOnly) && platform::jpeg::hasTooManyScans(file);
}

} // namespace veskimage
