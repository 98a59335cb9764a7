#pragma once
// Reading a picture file within a pixel cap: the header is read first, so a
// small file that declares a huge image is refused before any pixel is
// decoded, and the decode itself runs under matching size and allocation
// limits. The studio's open paths and the command-line tool both read their
// pictures here. Stateless; any thread.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <QImage>
#include <QSize>

#include "VeskImageCore/Codec/ImageFileDecoder.hpp"
#include "VeskKit/Localization/VeskLanguage.hpp"

namespace glimra {

// The most pixels a picture file may declare to be opened: a 16-bit picture
// of this size decodes into about 320 MB, and the editor and the clipboard
// hold a few copies of it.
inline constexpr std::int64_t kPictureFileMaxPixels = 40'000'000;

// The cap for the studio's own history files, which hold stitched pages far
// taller than any screen: a page 3,200 pixels wide and 50,000 rows long.
inline constexpr std::int64_t kStoredPictureMaxPixels = 160'000'000;

// Thrown when a file's header declares more pixels than the cap.
class PictureTooLargeError : public std::runtime_error {
public:
    PictureTooLargeError(QSize declared, std::int64_t maxPixels);

    QSize declaredSize() const { return declared_; }
    std::int64_t maxPixels() const { return maxPixels_; }
    // "The image is too large: W×H pixels (N megapixels); at most M megapixels
    // can be opened.", in `language`.
    std::string description(VeskLanguage language) const;

private:
    QSize declared_;
    std::int64_t maxPixels_;
};

// Thrown when the file is a JPEG of more scans than the decoders take
// (platform::jpeg::kMaxScans): each scan is one more pass over the picture.
class PictureScanLimitError : public std::runtime_error {
public:
    PictureScanLimitError();

    // "More than 500 scans in a JPEG (no encoder writes that many)", in `language`.
    std::string description(VeskLanguage language) const;
};

// Whole megapixels, rounded up, as text ("269" for 16384×16384).
std::string megapixelsText(std::int64_t pixels);

// The decoder limits for a cap of `maxPixels`, with room for 16-bit pictures.
veskimage::DecodeLimits pictureDecodeLimits(std::int64_t maxPixels);

// Throws PictureTooLargeError when the header declares more than `maxPixels`;
// a header that tells no size passes (the decode limits still hold).
void checkDeclaredPictureSize(const std::filesystem::path& file, std::int64_t maxPixels);

// The header check, then the decode within pictureDecodeLimits(maxPixels).
// Throws PictureScanLimitError for a JPEG of too many scans; null when no
// decoder reads the file within those limits. The pixels come in `form`.
QImage decodePictureFile(const std::filesystem::path& file, std::int64_t maxPixels = kPictureFileMaxPixels,
                         veskimage::PixelForm form = veskimage::PixelForm::canonical);

} // namespace glimra
