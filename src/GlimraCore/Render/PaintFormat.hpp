#pragma once
// The renderer paints on QImage::Format_ARGB32_Premultiplied, the format
// Qt's raster engine blends fastest (several times faster than the canonical
// RGBA8888 premultiplied), and hands out canonical images. Both formats hold
// the same premultiplied values with red and blue swapped in memory, so moving
// between them is a byte swap. Any thread.

#include <cstdint>

#include <QImage>
#include <QRect>

namespace paintformat {

inline constexpr QImage::Format kPaintFormat = QImage::Format_ARGB32_Premultiplied;

// A copy of any image in the paint format, sRGB; null when the memory can't
// be had. With `opaque`, also tells whether every pixel is opaque.
QImage paintCopy(const QImage& image, bool* opaque = nullptr);

// Turns a paint-format image into the canonical format in place; an image
// already canonical is left alone. The image must not be shared.
void makeCanonical(QImage& image);

// The image in the canonical format (a paint-format image is converted).
QImage canonical(const QImage& image);

// Copies `area` of `target` from `image` placed with its top-left corner at
// `origin`, unblended, converting between the two formats as needed.
void copyPixels(QImage& target, const QImage& image, const QRect& area, QPoint origin);

// Exchanges the first and third byte of each pixel (RGBA bytes <-> ARGB32
// words on a little-endian machine); `from` may equal `to`. The reference is
// the plain loop the fast version is checked against.
void swapRedBlue(const std::uint32_t* from, std::uint32_t* to, int count);
void swapRedBlueReference(const std::uint32_t* from, std::uint32_t* to, int count);

// True when every pixel of a canonical or paint-format image is opaque.
bool isOpaque(const QImage& image);

} // namespace paintformat
