#include "GlimraCLI/CLIImages.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "GlimraCLI/CLIArguments.hpp"
#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "VeskImageCore/Codec/ImageFileDecoder.hpp"
#include "VeskKit/Localization/VeskText.hpp"

namespace glimracli {

BeautifyStyle toolBeautifyStyle(bool showWindowChrome) {
    return BeautifyStyle(true, 64, 18, 28, BeautifyGradientPreset::deepCrimson, BeautifyAspectRatio::automatic,
                         true, showWindowChrome, "", "");
}

namespace {

// Room for 16-bit images, which Qt decodes at eight bytes a pixel.
constexpr std::int64_t kDecodedBytesPerPixel = 8;
constexpr std::int64_t kMegabyte = 1024 * 1024;
constexpr double kMegapixel = 1'000'000.0;

std::string megapixels(std::int64_t pixels) {
    return std::to_string(static_cast<std::int64_t>(std::ceil(static_cast<double>(pixels) / kMegapixel)));
}

[[noreturn]] void refuseSize(std::int64_t width, std::int64_t height, std::int64_t maxPixels) {
    const std::string size = std::to_string(width) + "\u00D7" + std::to_string(height);
    const std::string declared = megapixels(width * height);
    const std::string limit = megapixels(maxPixels);
    throw CLIFailure(veskText("The image is too large: " + size + " pixels (" + declared +
                                  " megapixels); this command reads at most " + limit + " megapixels.",
                              "G\u00F6r\u00FCnt\u00FC \u00E7ok b\u00FCy\u00FCk: " + size + " piksel (" + declared +
                                  " megapiksel); bu komut en fazla " + limit + " megapiksel okur."));
}

} // namespace

QImage loadImage(const std::filesystem::path& file, std::int64_t maxPixels) {
    // The header is read first, so a small file declaring a huge image costs nothing.
    if (const auto declared = veskimage::declaredImageSize(file);
        declared && std::int64_t(declared->width()) * declared->height() > maxPixels)
        refuseSize(declared->width(), declared->height(), maxPixels);
    veskimage::DecodeLimits limits;
    limits.maxPixels = maxPixels;
    limits.allocationLimitMegabytes = static_cast<int>(maxPixels * kDecodedBytesPerPixel / kMegabyte + 1);
    const QImage image = veskimage::decodeImageFile(file, limits);
    if (image.isNull()) throw GlimraError::invalidImage();
    return image;
}

QImage fitWithin(const QImage& image, std::int64_t maxPixels) {
    const std::int64_t pixels = std::int64_t(image.width()) * image.height();
    if (pixels <= maxPixels) return image;
    const double scale = std::sqrt(static_cast<double>(maxPixels) / static_cast<double>(pixels));
    const int width = std::max(1, static_cast<int>(image.width() * scale));
    const int height = std::max(1, static_cast<int>(image.height() * scale));
    return image.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage applyBeautify(const QImage& image, const BeautifyStyle& style) {
    return AnnotationAndBeautifyRenderer::shared().applyBeautify(image, style);
}

void savePNG(const QImage& image, const std::filesystem::path& file) {
    AnnotationAndBeautifyRenderer::shared().savePNG(image, file);
}

} // namespace glimracli
