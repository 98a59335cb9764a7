#pragma once
// Decodes an image file of any readable kind into the canonical format, with the
// orientation recorded in the file applied and colour-profiled pixels converted
// to sRGB. Every decoder runs within the size limits of ImagePixels.hpp, and
// none is handed a file that is or holds a JPEG of more scans than encoders
// write (platform::jpeg::kMaxScans). LibRaw reads only files with a RAW
// extension.

#include <cstdint>
#include <filesystem>
#include <optional>

#include <QImage>
#include <QSize>

#include "VeskImageCore/ImagePixels.hpp"

namespace veskimage {

// What one decode may cost. The defaults are the engines' own limits; a
// caller that needs less (a command-line tool) passes a smaller budget.
struct DecodeLimits {
    std::int64_t maxPixels = kMaxImagePixels;
    int maxSidePixels = kMaxImageSidePixels;
    int allocationLimitMegabytes = kDecoderAllocationLimitMegabytes;

    bool fits(std::int64_t width, std::int64_t height) const;
};

// How decoded pixels come back: in the canonical format, or in sRGB with
// straight alpha (Format_RGBA8888), so that translucent pixels keep the
// values stored in the file.
enum class PixelForm { canonical, straightAlpha };

// Null when no decoder can read the file, or the image is past `limits`.
QImage decodeImageFile(const std::filesystem::path& path, const DecodeLimits& limits = {},
                       PixelForm form = PixelForm::canonical);

// The same (canonical) for a picture that is to fit a square of `longestSide` pixels: what
// Qt reads comes at most that large (a JPEG decodes straight to about that
// size), what libheif and LibRaw read at its full size.
QImage decodeImageFileNear(const std::filesystem::path& path, int longestSide, const DecodeLimits& limits = {});

// True when the file is or holds a JPEG of more scans than the decoders take
// (platform::jpeg::hasTooManyScans), the reason decodeImageFile gives no
// image for it.
bool hasTooManyJPEGScans(const std::filesystem::path& path);

// The pixel size the file declares, read from its header without decoding
// pixels; nothing when no reader can tell.
std::optional<QSize> declaredImageSize(const std::filesystem::path& path);

} // namespace veskimage
