/*
 * Loads, measures, resizes and encodes images, with no state kept between calls. Histogram,
 * palette and resizing share one helper that draws the image stretched onto a new canvas. Encoding
 * makes the source canonical, shrinks it if a maximum dimension is set, and then hands it to the
 * writer for the chosen format: libspng for PNG, the HEIF codec for HEIC, and Qt for JPEG, TIFF
 * and PDF. Writing to disk starts only after the complete bytes exist in memory.
 */
#include "VeskImageCore/Codec/VeskImageCodecEngine.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "Platform/AtomicFile.hpp"
#include "Platform/Numbers.hpp"
#include "VeskImageCore/Codec/HeifCodec.hpp"
#include "VeskImageCore/Codec/ImageFileDecoder.hpp"
#include "VeskImageCore/Codec/ImageMetadataReader.hpp"
#include "VeskImageCore/Codec/PNGEncoder.hpp"
#include "VeskImageCore/ImagePixels.hpp"
#include "VeskImageCore/VeskImageCoreError.hpp"

namespace {

constexpr int kHistogramMinSamplePixels = 16;
constexpr int kHistogramMaxSamplePixels = 220;
constexpr int kHistogramMinBins = 8;
// Bins past 256 stay empty; the cap only keeps a wild count from exhausting memory.
constexpr int kHistogramMaxBins = 1 << 16;
constexpr int kPaletteSamplePixels = 48;
// Pixels with alpha 32 or less are left out of the palette.
constexpr int kPaletteMinAlpha = 33;
constexpr std::int64_t kMinFitDimension = 16;
constexpr int kTIFFCompressionLZW = 1;
constexpr int kPDFDotsPerInch = 72;

// Stretches the image to exactly width × height without keeping its proportions; callers that want
// them kept must pass a matching size. Returns a null image when the canvas can't be made. With
// smooth off, pixels are picked and not blended, so samples keep colours that occur in the image.
QImage drawnInto(const QImage& image, int width, int height, bool smooth) {
    QImage canvas = veskimage::makeCanvas(width, height);
    if (canvas.isNull()) return canvas;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.drawImage(QRect(0, 0, width, height), veskimage::toCanonical(image));
    painter.end();
    return canvas;
}

// A copy that shares nothing with the source: no text keys, no DPI, only pixels.
QImage freshPixels(const QImage& canonical, QImage::Format format) {
    const QImage converted = canonical.convertToFormat(format);
    QImage fresh(converted.width(), converted.height(), format);
    if (fresh.isNull()) return fresh;
    // The two images may pad their rows differently, so the copy stays within the shorter stride.
    const auto rowBytes = std::min<qsizetype>(converted.bytesPerLine(), fresh.bytesPerLine());
    for (int y = 0; y < fresh.height(); ++y)
        std::memcpy(fresh.scanLine(y), converted.constScanLine(y), static_cast<std::size_t>(rowBytes));
    // Copying bytes carries no colour space over, so the new image has to be tagged itself.
    fresh.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return fresh;
}

// JPEG has no alpha: the premultiplied colours stand, i.e. the image over black.
QImage flattenedOverBlack(const QImage& canonical) {
    QImage rgb(canonical.width(), canonical.height(), QImage::Format_RGB888);
    if (rgb.isNull()) return rgb;
    for (int y = 0; y < rgb.height(); ++y) {
        // Dropping the fourth byte is enough because the colours are already multiplied by alpha:
        // pure red at alpha 128 is stored as 128, 0, 0, 128 and comes out as 128, 0, 0. Straight
        // alpha input would give full red instead.
        const uchar* in = canonical.constScanLine(y);
        uchar* out = rgb.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            out[3 * x] = in[4 * x];
            out[3 * x + 1] = in[4 * x + 1];
            out[3 * x + 2] = in[4 * x + 2];
        }
    }
    rgb.setColorSpace(QColorSpace(QColorSpace::SRgb));
    return rgb;
}

// A negative quality or compression leaves the writer's default in place, so each format passes -1
// for the setting it doesn't use. The display name serves only the error messages.
std::string writeWithQt(const QImage& image, const char* format, int quality, int compression,
                        const std::string& displayName) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        throw VeskImageCoreError::encodingFailed("Destination could not be created for " + displayName);
    QImageWriter writer(&buffer, format);
    // False when Qt has no image plugin that can write the format, so a missing plugin is reported
    // before any encoding.
    if (!writer.canWrite())
        throw VeskImageCoreError::encodingFailed("Destination could not be created for " + displayName);
    if (quality >= 0) writer.setQuality(quality);
    if (compression >= 0) writer.setCompression(compression);
    if (!writer.write(image)) throw VeskImageCoreError::encodingFailed("ImageIO failed to finalize " + displayName);
    return bytes.toStdString();
}

// Rounds instead of truncating: 0.29 * 100 is slightly below 29 in floating point and would
// otherwise become 28.
int percentQuality(double quality) {
    return static_cast<int>(std::lround(platform::numbers::clamp(quality, 0.0, 1.0) * 100.0));
}

// Uses only the low four bits, so a caller can pass a whole byte to get its second digit.
char hexDigit(int value) { return "0123456789ABCDEF"[value & 0xF]; }

} // namespace

const std::set<std::string>& VeskImageCodecEngine::supportedInputExtensions() {
    static const std::set<std::string> extensions{"png", "jpg", "jpeg", "heic", "heif", "webp", "tiff", "tif", "bmp",
                                                  "gif", "dng", "cr2",  "cr3",  "nef",  "arw",  "raf",  "orf", "rw2"};
    return extensions;
}

QImage VeskImageCodecEngine::loadCGImage(const std::filesystem::path& url) const {
    QImage image = veskimage::decodeImageFile(url);
    if (image.isNull()) throw VeskImageCoreError::unreadableImage(url.filename().string());
    return image;
}

std::optional<VeskImageMetadataSummary> VeskImageCodecEngine::inspectMetadata(const std::filesystem::path& url) const {
    return veskimage::readMetadataSummary(url);
}

VeskImageRGBHistogram VeskImageCodecEngine::computeHistogram(const QImage& image, int bins) const {
    // The arrays always have the clamped length, so a request for 2 bins returns 8, and a null
    // image returns that many zeros.
    const int n = std::clamp(bins, kHistogramMinBins, kHistogramMaxBins);
    VeskImageRGBHistogram histogram{std::vector<double>(n, 0.0), std::vector<double>(n, 0.0),
                                    std::vector<double>(n, 0.0), std::vector<double>(n, 0.0)};
    if (image.isNull()) return histogram;
    // Each side is clamped by itself, so the sample may be distorted, which hardly matters for
    // counting colours. A 4000 × 100 image is sampled at 220 × 100, and a 4 × 4 one is enlarged to
    // 16 × 16.
    const int sw = std::clamp(image.width(), kHistogramMinSamplePixels, kHistogramMaxSamplePixels);
    const int sh = std::clamp(image.height(), kHistogramMinSamplePixels, kHistogramMaxSamplePixels);
    const QImage sample = drawnInto(image, sw, sh, false);
    if (sample.isNull()) return histogram;
    // Maps levels 0 to 255 evenly onto the bins: with 64 bins, level 200 lands in bin 200 * 64 /
    // 256 = 50. With 512 bins, level 3 lands in bin 6 and the odd bins stay empty.
    const auto bin = [n](long value) { return std::min<long>(value * n / 256, n - 1); };
    for (int y = 0; y < sh; ++y) {
        const uchar* line = sample.constScanLine(y);
        for (int x = 0; x < sw; ++x) {
            const int r = line[4 * x], g = line[4 * x + 1], b = line[4 * x + 2];
            const long luma = std::lround(0.2126 * r + 0.7152 * g + 0.0722 * b);
            histogram.red[bin(r)] += 1;
            histogram.green[bin(g)] += 1;
            histogram.blue[bin(b)] += 1;
            histogram.luma[bin(luma)] += 1;
        }
    }
    for (auto* channel : {&histogram.red, &histogram.green, &histogram.blue, &histogram.luma}) {
        // Each channel is divided by its own peak, so bar heights can't be compared between
        // channels. The floor of 1 rules out a division by zero.
        const double peak = std::max(*std::max_element(channel->begin(), channel->end()), 1.0);
        for (double& value : *channel) value /= peak;
    }
    return histogram;
}

// Groups the pixels of a 48 × 48 sample into coarse colour buckets and returns the mean colour of
// the fullest ones. Empty when the image is null or nearly transparent throughout.
std::vector<std::string> VeskImageCodecEngine::extractDominantHexPalette(const QImage& image, int maxColors) const {
    if (image.isNull()) return {};
    const QImage sample = drawnInto(image, kPaletteSamplePixels, kPaletteSamplePixels, false);
    if (sample.isNull()) return {};
    struct Bucket {
        int key = 0;
        long count = 0;
        long sum[3] = {0, 0, 0};
    };
    // A map, because its ascending key order is what the stable sort below preserves between equal
    // counts.
    std::map<int, Bucket> buckets;
    for (int y = 0; y < kPaletteSamplePixels; ++y) {
        const uchar* line = sample.constScanLine(y);
        for (int x = 0; x < kPaletteSamplePixels; ++x) {
            const uchar* p = line + 4 * x;
            if (p[3] < kPaletteMinAlpha) continue;
            // The top four bits of each channel form a 12-bit key, so similar shades share a
            // bucket: 200, 100, 50 gives 12 * 256 + 6 * 16 + 3 = 3171.
            const int key = (p[0] >> 4) * 256 + (p[1] >> 4) * 16 + (p[2] >> 4);
            Bucket& bucket = buckets[key];
            bucket.key = key;
            bucket.count += 1;
            // Full bytes are summed, not the shortened ones, so the result is the bucket's true
            // average and not a grid colour.
            for (int c = 0; c < 3; ++c) bucket.sum[c] += p[c];
        }
    }
    std::vector<Bucket> ordered;
    ordered.reserve(buckets.size());
    for (const auto& entry : buckets) ordered.push_back(entry.second);
    // Equal counts keep ascending bucket order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Bucket& a, const Bucket& b) { return a.count > b.count; });
    // A maxColors of zero or less still yields one colour, and fewer come back when there are
    // fewer buckets.
    const std::size_t take = std::min<std::size_t>(ordered.size(), static_cast<std::size_t>(std::max(maxColors, 1)));
    std::vector<std::string> palette;
    palette.reserve(take);
    for (std::size_t i = 0; i < take; ++i) {
        const Bucket& bucket = ordered[i];
        const long c = std::max<long>(bucket.count, 1);
        std::string hex = "#";
        for (long sum : bucket.sum) {
            // Integer division rounds the mean down: a sum of 601 over 3 pixels gives 200, written
            // as C8.
            const int value = static_cast<int>(std::min<long>(sum / c, 255));
            hex += hexDigit(value >> 4);
            hex += hexDigit(value);
        }
        palette.push_back(hex);
    }
    return palette;
}

QImage VeskImageCodecEngine::resize(const QImage& image, std::int64_t width, std::int64_t height) const {
    const std::int64_t w = std::max<std::int64_t>(width, 1);
    const std::int64_t h = std::max<std::int64_t>(height, 1);
    if (image.isNull() || (w == image.width() && h == image.height())) return image;
    // A size over the pixel limits returns the image unchanged instead of throwing, so callers
    // must read the real size from the result.
    if (!veskimage::fitsPixelLimits(w, h)) return image;
    const QImage resized = drawnInto(image, static_cast<int>(w), static_cast<int>(h), true);
    return resized.isNull() ? image : resized;
}

QImage VeskImageCodecEngine::aspectFittedResize(const QImage& image, std::int64_t maxDimension) const {
    const std::int64_t m = std::max(maxDimension, kMinFitDimension);
    const std::int64_t longer = std::max(image.width(), image.height());
    if (image.isNull() || m >= longer) return image;
    // One factor serves both sides. For 4000 × 3000 and a maximum of 1000 it is 0.25, giving 1000
    // × 750. For 4000 × 1 the short side would round to 0 and is raised to 1.
    const double s = static_cast<double>(m) / static_cast<double>(longer);
    const auto scaled = [s](int side) { return std::max<std::int64_t>(std::llround(s * side), 1); };
    return resize(image, scaled(image.width()), scaled(image.height()));
}

std::string VeskImageCodecEngine::encode(const QImage& source, const VeskImageEncodeOptions& options) const {
    const std::string name = veskimage::displayName(options.format);
    QImage image = veskimage::toCanonical(source);
    if (image.isNull()) throw VeskImageCoreError::encodingFailed("Destination could not be created for " + name);
    // Runs after the conversion, so the size limit applies to the canonical image's dimensions.
    if (options.maxDimension) image = aspectFittedResize(image, *options.maxDimension);

    // Every writer starts from the pixels alone, so no metadata of the source file
    // (GPS included) reaches the output whatever the strip flag says.
    switch (options.format) {
    case VeskImageOutputFormat::pdf: return encodeSinglePagePDF(freshPixels(image, veskimage::kCanonicalFormat));
    case VeskImageOutputFormat::png: return veskimage::encodePNG(image);
    case VeskImageOutputFormat::heic: return veskimage::encodeHEIC(image, percentQuality(options.quality));
    case VeskImageOutputFormat::jpeg:
        return writeWithQt(flattenedOverBlack(image), "jpeg", percentQuality(options.quality), -1, name);
    // Opaque images are stored without an alpha channel; others get straight alpha, so their
    // colours are no longer multiplied by it.
    case VeskImageOutputFormat::tiff: {
        const QImage pixels =
            freshPixels(image, veskimage::isOpaque(image) ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
        return writeWithQt(pixels, "tiff", -1, kTIFFCompressionLZW, name);
    }
    }
    // Reached when the format matches none of the cases above.
    throw VeskImageCoreError::encodingFailed("Destination could not be created for " + name);
}

void VeskImageCodecEngine::write(const QImage& image, const std::filesystem::path& url,
                                 const VeskImageEncodeOptions& options) const {
    // Encoding comes first, so when it throws, an existing file at the destination has not been
    // touched.
    const std::string bytes = encode(image, options);
    platform::AtomicFile::write(url, bytes);
}

std::string VeskImageCodecEngine::encodeSinglePagePDF(const QImage& image) {
    const auto fail = [] { return VeskImageCoreError::encodingFailed("Could not initialize PDF context"); };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) throw fail();
    {
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one painter unit is one point, so an 800 × 600 image fills a page of
        // 800 × 600 points. ExactMatch keeps Qt from swapping in a standard paper size of similar
        // dimensions.
        writer.setResolution(kPDFDotsPerInch);
        const QPageSize page(QSizeF(image.width(), image.height()), QPageSize::Point, QString(), QPageSize::ExactMatch);
        writer.setPageSize(page);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QPainter painter;
        if (!painter.begin(&writer)) throw fail();
        // Otherwise the PDF engine may store the picture as JPEG.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        painter.drawImage(QRectF(0, 0, image.width(), image.height()), image);
        // Ending the painter completes the document, so the bytes may be read only after this.
        if (!painter.end()) throw fail();
    }
    if (bytes.isEmpty()) throw fail();
    return bytes.toStdString();
}
