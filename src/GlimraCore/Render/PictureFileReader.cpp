/*
 * Opens picture files under a pixel cap and words the refusals in English or Turkish.
 * decodePictureFile checks the declared size, decodes under limits derived from the same cap, and
 * only after a failed decode asks about JPEG scans, to choose between an exception and a null
 * image. Both exceptions carry the English text in what() and build the text for a given language
 * in description().
 */
#include "GlimraCore/Render/PictureFileReader.hpp"

#include <cmath>

#include "Platform/JPEGScans.hpp"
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

std::string scanLimitDescription(VeskLanguage language) {
    const std::string limit = std::to_string(platform::jpeg::kMaxScans);
    return vesk::veskText(
        "More than " + limit + " scans in a JPEG (no encoder writes that many)",
        "JPEG'de " + limit + "'den fazla tarama var (hi\u00E7bir kodlay\u0131c\u0131 bu kadar yazmaz)", language);
}

} // namespace

// The numbers are stored beside the English text so that description() can word them again in
// another language.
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

PictureScanLimitError::PictureScanLimitError() : std::runtime_error(scanLimitDescription(VeskLanguage::en)) {}

std::string PictureScanLimitError::description(VeskLanguage language) const { return scanLimitDescription(language); }

std::string megapixelsText(std::int64_t pixels) {
    // Rounding up keeps a refusal readable: 40,000,001 pixels against a cap of 40,000,000 reads 41
    // against 40, not 40 against 40.
    return std::to_string(static_cast<std::int64_t>(std::ceil(static_cast<double>(pixels) / kMegapixel)));
}

veskimage::DecodeLimits pictureDecodeLimits(std::int64_t maxPixels) {
    veskimage::DecodeLimits limits;
    limits.maxPixels = maxPixels;
    // The division drops the fraction and the + 1 makes up for it: 40,000,000 pixels at 8 bytes
    // are 305.2 MB, which gives a limit of 306.
    limits.allocationLimitMegabytes = static_cast<int>(maxPixels * kDecodedBytesPerPixel / kMegabyte + 1);
    return limits;
}

void checkDeclaredPictureSize(const std::filesystem::path& file, std::int64_t maxPixels) {
    const auto declared = veskimage::declaredImageSize(file);
    // Widened before multiplying, since 100,000 × 100,000 would overflow an int. A picture of
    // exactly `maxPixels` passes.
    if (declared && std::int64_t(declared->width()) * declared->height() > maxPixels)
        throw PictureTooLargeError(*declared, maxPixels);
}

QImage decodePictureFile(const std::filesystem::path& file, std::int64_t maxPixels, veskimage::PixelForm form) {
    checkDeclaredPictureSize(file, maxPixels);
    QImage image = veskimage::decodeImageFile(file, pictureDecodeLimits(maxPixels), form);
    // The scans are looked at only when decoding failed, so a file that opens doesn't pay for a
    // second look.
    if (image.isNull() && veskimage::hasTooManyJPEGScans(file)) throw PictureScanLimitError();
    return image;
}

} // namespace glimra
