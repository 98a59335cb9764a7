#pragma once
// The renderer paints on QImage::Format_ARGB32_Premultiplied, the format
// Qt's raster engine blends fastest (several times faster than the canonical
// RGBA8888 premultiplied), and hands out canonical images. Both formats hold
// the same premultiplied values with red and blue swapped in memory, so moving
// between them is a byte swap. Any thread.

#include <cstdint>

#include <QImage>
#include <QRect>

namespace glimra::render {

inline constexpr QImage::Format kPaintFormat = QImage::Format_ARGB32_Premultiplied;

// An uninitialised 32-bit image. Large ones are backed by transparent huge
// pages where the kernel offers them: mapping a fresh 36 MB canvas page by
// page costs several times more than filling it. Their buffers go back to a
// small pool when the last copy of the image is gone, for the next large
// image of about the same size. Null when the memory can't be had.
QImage newImage(QSize size, QImage::Format format);

// Frees the pooled buffers no image uses; the pool fills again with the next
// large images. For a process going idle.
void releasePooledBuffers();

// A copy of any image in the paint format, sRGB; null when the memory can't
// be had. With `opaque`, also tells whether every pixel is opaque.
QImage paintCopy(const QImage& image, bool* opaque = nullptr);

// Makes every pixel of a 32-bit image transparent except those inside `keep`.
void clearOutside(QImage& image, const QRect& keep);

// Turns a paint-format image into the canonical format in place; an image
// already canonical is left alone. The image must not be shared.
void makeCanonical(QImage& image);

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

} // namespace glimra::render
