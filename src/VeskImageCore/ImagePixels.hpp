#pragma once
// Shared pixel helpers of the image engines: the canonical format (8-bit RGBA,
// premultiplied, alpha last, sRGB) and the size limits of decoded images.

#include <cstdint>

#include <QImage>

namespace veskimage {

// Large enough for 12288-pixel upscales and 50,000-pixel stitched captures.
inline constexpr int kMaxImageSidePixels = 65535;
inline constexpr std::int64_t kMaxImagePixels = 268'435'456; // 1 GiB of RGBA
inline constexpr int kDecoderAllocationLimitMegabytes = 1280;

inline constexpr QImage::Format kCanonicalFormat = QImage::Format_RGBA8888_Premultiplied;

// True when a w × h RGBA buffer stays within the limits above.
bool fitsPixelLimits(std::int64_t width, std::int64_t height);

// The image in the canonical format and sRGB; a null image stays null.
QImage toCanonical(const QImage& image);
// The same conversion into another 8-bit RGBA `format` (Format_RGBA8888 keeps
// alpha straight).
QImage toSRGB(const QImage& image, QImage::Format format);

// True when the image's bytes are already canonical: the canonical format, and
// sRGB or no colour space (taken as sRGB).
bool holdsCanonicalPixels(const QImage& image);
// The pixels to read: the image itself, shared, when it holds canonical pixels,
// else toCanonical's copy.
QImage canonicalPixels(const QImage& image);

// A zero-filled (fully transparent) canonical image; null when the size is
// empty, over the limits, or the memory can't be had.
QImage makeCanvas(int width, int height);

} // namespace veskimage
