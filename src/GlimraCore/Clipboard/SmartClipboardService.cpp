/*
 * Turns an image, a media file or text into clipboard formats, and clipboard bytes back into an
 * image. An image copy picks the pixels for its mode, encodes them as PNG with a resolution tag,
 * adds a TIFF if the image is small enough, and only then clears and writes. Reading goes from one
 * source to the next until one decodes. The beautify renderer is the only member state used here;
 * it is copied out under its mutex, so drawing runs without the lock.
 */
#include "GlimraCore/Clipboard/SmartClipboardService.hpp"

#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

#include <QBuffer>
#include <QImageReader>

#include "GlimraCore/Clipboard/ClipboardTIFF.hpp"
#include "GlimraCore/Clipboard/PNGResolution.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "Platform/Clipboard/ClipboardFormats.hpp"
#include "Platform/Text.hpp"
#include "VeskImageCore/Codec/ImageFileDecoder.hpp"
#include "VeskImageCore/Codec/PNGEncoder.hpp"
#include "VeskImageCore/ImagePixels.hpp"

namespace fs = std::filesystem;
namespace formats = platform::clipboardformats;

namespace {

// Both compact thresholds must be exceeded: a scale of exactly 1.25, or an image with no side over
// 900 pixels, is copied at full size.
constexpr double kCompactScaleThreshold = 1.25;
constexpr int kCompactSideThresholdPixels = 900;
constexpr int kMinimumSidePixels = 2;
constexpr double kPointsPerInch = 72;
// Beyond any real display; keeps the resolution arithmetic finite.
constexpr double kMaxBackingScale = 64;
// A larger GIF is still copied, as a file reference without its bytes.
constexpr std::uintmax_t kMaxGIFBytes = std::uintmax_t{512} * 1024 * 1024;
// The TIFF companion doubles what the clipboard keeper holds and reads before it
// answers; past these sizes the hand-off would risk its timeout.
constexpr std::int64_t kMaxTIFFPixels = 40'000'000;
constexpr qsizetype kMaxTIFFBytes = qsizetype{128} * 1024 * 1024;

// NaN and infinities count as 1, negatives become 0. The 0 is never a divisor: callers compare it
// with the compact threshold or raise it to 1 first.
double usableScale(double scale) {
    if (!std::isfinite(scale)) return 1;
    return std::clamp(scale, 0.0, kMaxBackingScale);
}

// The floor keeps thin images visible: 1000 × 1 pixels at scale 2 gives 500 × 2.
int roundedSide(double value) { return std::max(kMinimumSidePixels, static_cast<int>(std::llround(value))); }

// A TIFF whose size in points is the image's pixel size ÷ scale (at least 1
// point); nothing for images so large that the PNG must serve alone.
std::optional<QByteArray> tiffRepresentation(const QImage& image, double scale) {
    // Widened before multiplying, so large sides can't overflow int.
    if (static_cast<std::int64_t>(image.width()) * image.height() > kMaxTIFFPixels) return std::nullopt;
    // 3000 pixels at scale 2 are 1500 points, hence 3000 / 1500 × 72 = 144 dpi. A single pixel at
    // scale 2 is held at 1 point and gets 72 dpi.
    const double pointsWide = std::max(image.width() / scale, 1.0);
    const double pointsHigh = std::max(image.height() / scale, 1.0);
    auto bytes = glimra::clipboard::encode(image, image.width() / pointsWide * kPointsPerInch,
                                           image.height() / pointsHigh * kPointsPerInch);
    // The byte size is known only after encoding, so this second limit can't be tested earlier.
    if (bytes && bytes->size() > kMaxTIFFBytes) return std::nullopt;
    return bytes;
}

std::optional<QImage> decodeBytes(const QByteArray& bytes, const char* format) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // In Qt 6 this limit is static: it applies to every QImageReader in the process, not just this
    // one.
    reader.setAllocationLimit(veskimage::kDecoderAllocationLimitMegabytes);
    const QSize size = reader.size();
    // The header's size is tested before any pixels are decoded. When the reader can't tell the
    // size in advance, the allocation limit is what bounds the read.
    if (size.isValid() && !veskimage::fitsPixelLimits(size.width(), size.height())) return std::nullopt;
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    return veskimage::toCanonical(image);
}

// The size is taken once, before reading: a file that shrinks meanwhile fails the read, and one
// that grows is cut at the earlier size.
std::optional<QByteArray> readWholeFile(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error || size > kMaxGIFBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
    return bytes;
}

} // namespace

SmartClipboardService& SmartClipboardService::shared() {
    // The renderer is installed inside the static's initializer, so no caller can get the shared
    // service before it is set, even when two threads ask first at once.
    static SmartClipboardService& service = []() -> SmartClipboardService& {
        static SmartClipboardService instance;
        instance.setBeautifyRenderer(rendererBeautify());
        return instance;
    }();
    return service;
}

SmartClipboardService::BeautifyRenderer SmartClipboardService::rendererBeautify() {
    return [](const QImage& image, const BeautifyStyle& style) {
        return AnnotationAndBeautifyRenderer::shared().applyBeautify(image, style);
    };
}

void SmartClipboardService::setBeautifyRenderer(BeautifyRenderer renderer) {
    std::lock_guard guard(rendererLock_);
    beautifyRenderer_ = std::move(renderer);
}

// Hands out a copy, so a later setBeautifyRenderer can't replace the function while it is drawing.
std::optional<SmartClipboardService::BeautifyRenderer> SmartClipboardService::renderer() const {
    std::lock_guard guard(rendererLock_);
    if (!beautifyRenderer_) return std::nullopt;
    return beautifyRenderer_;
}

// The aspect ratio is ignored because the caller has already rounded each side. If scaling fails,
// the unscaled image is returned, so a copy still goes through.
QImage SmartClipboardService::resizeCrisp(const QImage& image, int width, int height) {
    const QImage scaled = image.convertToFormat(veskimage::kCanonicalFormat)
                              .scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled.isNull() ? image : scaled;
}

// The dpi is rounded to a whole number and is at least 72: scale 1.5 gives 108 dpi, which is 4252
// pixels per metre. An empty encoding is returned as it is, and copyImage reports it.
std::string SmartClipboardService::encodePNGWithDPI(const QImage& image, double scale) {
    const double dpi = static_cast<double>(std::llround(std::max(scale, 1.0) * kPointsPerInch));
    std::string png;
    try {
        png = veskimage::encodePNG(image);
    } catch (const std::exception&) {
        throw GlimraError::clipboardFailed("Unable to finalize PNG bytes.");
    }
    if (png.empty()) return png;
    auto tagged = glimra::clipboard::withPixelsPerMeter(png, glimra::clipboard::fromDotsPerInch(dpi, dpi));
    if (!tagged) throw GlimraError::clipboardFailed("Unable to finalize PNG bytes.");
    return std::move(*tagged);
}

ClipboardCopyResult SmartClipboardService::copyImage(const QImage& image, ClipboardImageMode mode,
                                                     const std::optional<BeautifyStyle>& beautifyStyle,
                                                     double backingScale, platform::Clipboard& pasteboard) {
    if (image.isNull()) throw GlimraError::invalidImage();
    const double scale = usableScale(backingScale);

    QImage chosen = image;
    switch (mode) {
    case ClipboardImageMode::nativeRetinaPNG: break;
    case ClipboardImageMode::chatCompact1x:
        // One long side is enough: at scale 2, 2400 × 1000 becomes 1200 × 500, while 800 × 600
        // stays as it is.
        if (scale > kCompactScaleThreshold &&
            (image.width() > kCompactSideThresholdPixels || image.height() > kCompactSideThresholdPixels))
            chosen = resizeCrisp(image, roundedSide(image.width() / scale), roundedSide(image.height() / scale));
        break;
    case ClipboardImageMode::beautifiedPNG:
        // With no style, or a disabled one, this mode copies the plain image and needs no
        // renderer.
        if (beautifyStyle && beautifyStyle->enabled) {
            const auto draw = renderer();
            if (!draw) throw GlimraError::invalidImage();
            chosen = (*draw)(image, *beautifyStyle);
            if (chosen.isNull()) throw GlimraError::invalidImage();
        }
        break;
    }
    // Compact images are tagged 72 dpi even when they weren't resized, so one pixel is one point.
    // The other modes keep the display's scale.
    const double resolutionScale = mode == ClipboardImageMode::chatCompact1x ? 1.0 : std::max(scale, 1.0);

    const std::string png = encodePNGWithDPI(chosen, resolutionScale);
    if (png.empty()) throw GlimraError::clipboardFailed("PNG encoding returned empty data.");
    platform::ClipboardContents contents{{formats::kPNG, QByteArray::fromStdString(png)}};
    // The TIFF is optional: if it is too large or can't be encoded, the PNG goes alone.
    if (const auto tiff = tiffRepresentation(chosen, resolutionScale)) contents.push_back({formats::kTIFF, *tiff});

    // Keep this below every step that can throw while the payload is built.
    pasteboard.clear();
    if (!pasteboard.write(contents)) throw GlimraError::clipboardFailed("System pasteboard rejected image payload.");
    return {chosen.width(), chosen.height(), static_cast<std::int64_t>(png.size()), mode,
            std::chrono::system_clock::now()};
}

void SmartClipboardService::copyMediaFile(const fs::path& file, platform::Clipboard& pasteboard) {
    std::error_code error;
    if (!fs::exists(file, error)) throw GlimraError::clipboardFailed("File does not exist on disk.");
    // The receiving program may have another working directory, so a relative path would mean
    // nothing to it.
    const fs::path absolute = fs::absolute(file, error).lexically_normal();
    const std::vector<fs::path> files{absolute};
    platform::ClipboardContents contents{{formats::kURIList, formats::uriList(files)},
                                         {formats::kGnomeCopiedFiles, formats::gnomeCopiedFiles(files)}};
    pasteboard.clear();

    if (platform::text::toLower(absolute.extension().string()) == ".gif") {
        // A GIF that can't be read, or is too large, falls through to the write below with its
        // file references only.
        if (const auto bytes = readWholeFile(absolute)) {
            contents.push_back({formats::kGIF, *bytes});
            if (!pasteboard.write(contents)) throw GlimraError::clipboardFailed("Could not place GIF onto pasteboard.");
            return;
        }
    }
    if (!pasteboard.write(contents)) throw GlimraError::clipboardFailed("Could not place media file onto pasteboard.");
}

void SmartClipboardService::copyText(const std::string& text, platform::Clipboard& pasteboard) {
    pasteboard.clear();
    if (!pasteboard.write({{formats::kPlainText, QByteArray::fromStdString(text)}}))
        throw GlimraError::clipboardFailed("Could not place text onto pasteboard.");
}

std::optional<QImage> SmartClipboardService::readImageFromClipboard(const platform::Clipboard& pasteboard) const {
    // Each type is paired with its decoder's format name. Bytes that don't decode don't end the
    // search; the next source is tried.
    for (const auto& [type, format] : {std::pair{formats::kPNG, "png"}, std::pair{formats::kTIFF, "tiff"}}) {
        if (const auto bytes = pasteboard.read(type)) {
            if (auto image = decodeBytes(*bytes, format)) return image;
        }
    }
    if (const auto list = pasteboard.read(formats::kURIList)) {
        const auto files = formats::localFiles(*list);
        if (!files.empty()) {
            // Only the front file is tried; if it gives no image, the rest of the list is not
            // looked at.
            QImage image = veskimage::decodeImageFile(files.front());
            if (!image.isNull()) return image;
        }
    }
    return std::nullopt;
}
