#include "GlimraCore/Render/PictureFileReader.hpp"

#include <cmath>

#include "VeskKit/Localization/VeskText.hpp"

namespace glimra {

namespace {

// Qt decodes 16-bit pictures at eight bytes a pixel.
constexpr std::int64_t kDecodedBytesPerPixel = 8;
constexpr std::int64_t kMegabyte = 1024 * 1024;
constexpr double kMegapixel = 1'000'000.0;

std::string sizeText(QSize size) { return std::to_string(size.width()) + "\u00D7" + std::to_string(size.height()); }

std::string englishDescription(QSize declared, std::int64_t maxPixels) {
    return "The image is too large: " + sizeText(declared) + " pixels (" +
           megapixelsText(std::int64_t(declared.width()) * declared.height()) + " megapixels); at most " +
           megapixelsText(maxPixels) + " megapixels can be opened.";
}

} // namespace

PictureTooLargeError::PictureTooLargeError(QSize declared, std::int64_t maxPixels)
    : std::runtime_error(englishDescription(declared, maxPixels)), declared_(declared), maxPixels_(maxPixels) {}

std::string PictureTooLargeError::description(VeskLanguage language) const {
    const std::string size = sizeText(declared_);
    const std::string declared = megapixelsText(std::int64_t(declared_.width()) * declared_.height());
    const std::string limit = megapixelsText(maxPixels_);
    return vesk::veskText(englishDescription(declared_, maxPixels_),
                          "G\u00F6r\u00FCnt\u00FC \u00E7ok b\u00FCy\u00FCk: " + size + " piksel (" + declared +
                              " megapiksel); en fazla " + limit + " megapiksel a\u00E7\u0131labilir.",
                          language);
}

std::string megapixelsText(std::int64_t pixels) {
    return std::to_string(static_cast<std::int64_t>(std::ceil(static_cast<double>(pixels) / kMegapixel)));
}

veskimage::DecodeLimits pictureDecodeLimits(std::int64_t maxPixels) {
    veskimage::DecodeLimits limits;
    limits.maxPixels = maxPixels;
    limits.allocationLimitMegabytes = static_cast<int>(maxPixels * kDecodedBytesPerPixel / kMegabyte + 1);
    return limits;
}

void checkDeclaredPictureSize(const std::filesystem::path& file, std::int64_t maxPixels) {
    const auto declared = veskimage::declaredImageSize(file);
    if (declared && std::int64_t(declared->width()) * declared->height() > maxPixels)
        throw PictureTooLargeError(*declared, maxPixels);
}

QImage decodePictureFile(const std::filesystem::path& file, std::int64_t maxPixels) {
    checkDeclaredPictureSize(file, maxPixels);
    return veskimage::decodeImageFile(file, pictureDecodeLimits(maxPixels));
}

} // namespace glimra
