#pragma once
// PNG writing through libspng. Opaque images are written as 8-bit RGB, others as
// 8-bit RGBA with straight alpha; the file carries an sRGB chunk and nothing else
// besides the pixels.

#include <string>

#include <QImage>

namespace veskimage {

struct PNGEncodeSettings {
    int compressionLevel = 6; // zlib level 0...9
    bool adaptiveFiltering = false;
};

// Encodes an image of any format and colour space; its pixels are made
// canonical (toCanonical) first, so callers pass what they have, except that
// straight sRGB pixels (Format_RGBA8888) are written exactly as they are. Throws
// VeskImageCoreError::encodingFailed, also for a null image.
std::string encodePNG(const QImage& image, PNGEncodeSettings settings = {});

// True when every alpha byte of a canonical image is 255.
bool isOpaque(const QImage& image);

} // namespace veskimage
