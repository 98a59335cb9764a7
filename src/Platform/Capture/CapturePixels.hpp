#pragma once
// Pixel work of still captures: the server's 32-bit words into the engine's
// RGBA (premultiplied, opaque here), and the pointer's image laid over a grab.
// Pure functions; any thread.

#include <cstddef>
#include <cstdint>

#include <QImage>
#include <QPoint>
#include <QSize>

namespace platform {

// Where red, green and blue sit in a 32-bit screen pixel (bit shifts of
// 8-bit channels). The usual layout of 24- and 32-bit X visuals is BGRX.
struct ScreenPixelLayout {
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
};

// A new Format_RGBA8888_Premultiplied image for a grab, its contents not set;
// null when there is no memory. A large one sits on transparent huge pages
// where the system offers them, which makes its first write a few faults
// instead of one per 4 KiB page.
QImage newScreenImage(QSize size);

// Writes `width` x `rows` screen pixels from `source` (stride in bytes) into
// `target` at `at`; the rectangle must lie inside the target, which must be
// Format_RGBA8888_Premultiplied.
void copyScreenPixels(const std::uint8_t* source, std::size_t sourceStride, int width, int rows,
                      ScreenPixelLayout layout, QImage& target, QPoint at);
// The same one pixel at a time: the reference the fast path is checked against.
void copyScreenPixelsReference(const std::uint8_t* source, std::size_t sourceStride, int width, int rows,
                               ScreenPixelLayout layout, QImage& target, QPoint at);

// Blends a premultiplied ARGB cursor image (one 32-bit word per pixel, A in
// the top byte) of `width` x `height` over `target` with its top-left at `at`;
// the parts outside the target are skipped.
void compositeCursor(QImage& target, QPoint at, int width, int height, const std::uint32_t* argbPremultiplied);

} // namespace platform
