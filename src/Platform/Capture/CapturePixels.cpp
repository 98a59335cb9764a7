/*
 * Allocates images for screen grabs, converts 32-bit screen words into opaque RGBA, and blends a
 * cursor over the result. copyScreenPixels() picks a row converter by channel layout: eight pixels
 * at a time for BGRX, one at a time through copyScreenPixelsReference() for other layouts. Both go
 * through copyRows(), which does the stride and offset arithmetic. The functions share no state,
 * and the caller owns the images.
 */
#include "Platform/Capture/CapturePixels.hpp"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace platform {

static_assert(std::endian::native == std::endian::little, "pixel words are assembled for little-endian memory order");

namespace {

constexpr std::uint32_t kOpaqueAlpha = 0xFF000000u;
constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;
constexpr int kScreenBytesPerPixel = 4;

// Matches QImage's cleanup signature; memory from aligned_alloc has to go back through free.
void freeScreenImage(void* data) { std::free(data); }

// RGBA8888 in memory order R, G, B, A is this word on a little-endian machine.
inline std::uint32_t rgbaWord(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return red | (green << 8) | (blue << 16) | kOpaqueAlpha;
}

// The word 0x00112233 (red 0x11, green 0x22, blue 0x33) becomes 0xFF332211, which lies in memory
// as 11 22 33 FF. The unused top byte is replaced by full alpha.
inline std::uint32_t bgrxToRGBA(std::uint32_t pixel) {
    return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16) | kOpaqueAlpha;
}

// Eight pixels at a time: swap bytes 0 and 2 and set the alpha byte. The
// compiler lowers the vector type to the widest registers the target has.
using PixelLanes = std::uint32_t __attribute__((vector_size(32)));
constexpr int kLaneCount = sizeof(PixelLanes) / sizeof(std::uint32_t);

void convertBgrxRow(const std::uint32_t* source, std::uint32_t* target, int width) {
    int x = 0;
    // With a width of 19, two passes cover pixels 0 to 15 and the loop below does 16 to 18. Both
    // have to give the same result for a pixel.
    for (; x + kLaneCount <= width; x += kLaneCount) {
        PixelLanes pixels;
        // Copied through memcpy because a row need not start on the 32-byte boundary that a direct
        // vector load would expect.
        std::memcpy(&pixels, source + x, sizeof pixels);
        const PixelLanes out = ((pixels >> 16) & 0xFFu) | (pixels & 0xFF00u) | ((pixels & 0xFFu) << 16) | kOpaqueAlpha;
        std::memcpy(target + x, &out, sizeof out);
    }
    for (; x < width; ++x) target[x] = bgrxToRGBA(source[x]);
}

void convertRow(const std::uint32_t* source, std::uint32_t* target, int width, ScreenPixelLayout layout) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t pixel = source[x];
        target[x] = rgbaWord((pixel >> layout.redShift) & 0xFFu, (pixel >> layout.greenShift) & 0xFFu,
                             (pixel >> layout.blueShift) & 0xFFu);
    }
}

// The source stride is in bytes and may include padding after the pixels. The converter gets only
// the two row pointers, so callers capture the width in their lambda; nothing here checks that the
// rectangle fits the target.
template <typename RowFunction> void copyRows(const std::uint8_t* source, std::size_t sourceStride, int rows,
                                              QImage& target, QPoint at, RowFunction convert) {
    for (int y = 0; y < rows; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(source + y * sourceStride);
        auto* out = reinterpret_cast<std::uint32_t*>(target.scanLine(at.y() + y)) + at.x();
        convert(row, out);
    }
}

inline std::uint8_t blendChannel(std::uint32_t source, std::uint32_t target, std::uint32_t alpha) {
    // Source over target; a premultiplied source channel never exceeds its alpha.
    return static_cast<std::uint8_t>(std::min(255u, source + (target * (255u - alpha) + 127u) / 255u));
}

} // namespace

QImage newScreenImage(QSize size) {
    if (size.isEmpty()) return {};
    const std::size_t stride = std::size_t(size.width()) * kScreenBytesPerPixel;
    const std::size_t bytes = stride * std::size_t(size.height());
    // Below 2 MiB a huge page could not be filled, so Qt allocates the image itself.
    if (bytes < kHugePageBytes) return QImage(size, QImage::Format_RGBA8888_Premultiplied);
    // aligned_alloc wants a multiple of the alignment. A 1920 x 1080 grab needs 8294400 bytes and
    // reserves four huge pages, 8388608 bytes.
    const std::size_t reserved = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* data = std::aligned_alloc(kHugePageBytes, reserved);
    if (!data) return {};
    ::madvise(data, reserved, MADV_HUGEPAGE); // a hint: without huge pages it still works
    // QImage does not copy the block; it calls freeScreenImage on it when the last image sharing
    // it goes away.
    return QImage(static_cast<uchar*>(data), size.width(), size.height(), qsizetype(stride),
                  QImage::Format_RGBA8888_Premultiplied, freeScreenImage, data);
}

void copyScreenPixels(const std::uint8_t* source, std::size_t sourceStride, int width, int rows,
                      ScreenPixelLayout layout, QImage& target, QPoint at) {
    // The vector path has these shifts built in, so it may run only for exactly this layout.
    const bool bgrx = layout.redShift == 16 && layout.greenShift == 8 && layout.blueShift == 0;
    if (!bgrx) {
        copyScreenPixelsReference(source, sourceStride, width, rows, layout, target, at);
        return;
    }
    copyRows(source, sourceStride, rows, target, at,
             [width](const std::uint32_t* in, std::uint32_t* out) { convertBgrxRow(in, out, width); });
}

void copyScreenPixelsReference(const std::uint8_t* source, std::size_t sourceStride, int width, int rows,
                               ScreenPixelLayout layout, QImage& target, QPoint at) {
    copyRows(source, sourceStride, rows, target, at,
             [width, layout](const std::uint32_t* in, std::uint32_t* out) { convertRow(in, out, width, layout); });
}

// The four bounds are in cursor coordinates, clipped to the target. With at.x() = -3 and width 16,
// left is 3: reading starts at cursor column 3 and writing at target column 0. A cursor wholly
// outside leaves an empty range and changes nothing.
void compositeCursor(QImage& target, QPoint at, int width, int height, const std::uint32_t* argbPremultiplied) {
    const int left = std::max(0, -at.x());
    const int top = std::max(0, -at.y());
    const int right = std::min(width, target.width() - at.x());
    const int bottom = std::min(height, target.height() - at.y());
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* out = target.scanLine(at.y() + y) + 4 * (at.x() + left);
        // Cursor rows are packed, width words apart, with no padding.
        const std::uint32_t* in = argbPremultiplied + static_cast<std::size_t>(y) * width + left;
        for (int x = left; x < right; ++x, ++in, out += 4) {
            const std::uint32_t pixel = *in;
            const std::uint32_t alpha = pixel >> 24;
            // A premultiplied pixel with zero alpha has no color to add, so the target stays as it
            // is.
            if (alpha == 0) continue;
            out[0] = blendChannel((pixel >> 16) & 0xFFu, out[0], alpha);
            out[1] = blendChannel((pixel >> 8) & 0xFFu, out[1], alpha);
            out[2] = blendChannel(pixel & 0xFFu, out[2], alpha);
            // Over an opaque target this stays 255: alpha 128 gives 128 + 127.
            out[3] = blendChannel(alpha, out[3], alpha);
        }
    }
}

} // namespace platform
