/*
 * Lays a picture out in a reusable, block-aligned buffer and copies its visible pixels out row by
 * row. allocate must come first, since it sets the plane pointers, row lengths and size that the
 * copies read. The copies assume four-byte pixels in plane 0, though allocate accepts other
 * formats.
 */
#include "Platform/Media/ScalerPicture.hpp"

#include <cstring>

#include "Platform/Media/MediaError.hpp"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace platform::media::detail {

namespace {

constexpr int kBytesPerRGBAPixel = 4;
constexpr int kSpareRows = 1;

void makeOpaque(uchar* row, int pixels) {
    for (int x = 0; x < pixels; ++x) row[x * kBytesPerRGBAPixel + 3] = 255;
}

} // namespace

void ScalerPicture::allocate(AVPixelFormat format, int width, int height) {
    if (width < 1 || height < 1) throw MediaError("Cannot convert an empty picture");
    // Rows padded to whole blocks: a width of whole blocks' worth of pixels
    // gives every plane block-aligned row lengths.
    const int paddedWidth = (width + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
    // A width of 100 pads to 128 pixels, so RGBA rows take 512 bytes instead of 400.
    const int bytes = av_image_get_buffer_size(format, paddedWidth, height + kSpareRows, kBlockBytes);
    if (bytes < 0) throw MediaError("Cannot convert this video's pixel format");
    // The vector's memory need not start on a block boundary: up to 63 bytes are skipped to reach
    // one, which leaves at least a block after the picture.
    const std::size_t needed = static_cast<std::size_t>(bytes) + 2 * kBlockBytes;
    if (storage_.size() < needed) storage_.resize(needed);
    const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
    // An address 16 past a boundary skips 48 bytes; the outer remainder turns a skip of 64 into 0.
    uint8_t* base = storage_.data() + (kBlockBytes - address % kBlockBytes) % kBlockBytes;
    if (av_image_fill_arrays(data_, linesize_, base, format, paddedWidth, height + kSpareRows, kBlockBytes) < 0)
        throw MediaError("Cannot convert this video's pixel format");
    width_ = width;
    height_ = height;
}

void ScalerPicture::copyRGBA(QRect from, QImage& destination, QPoint to, bool opaque) const {
    const std::size_t rowBytes = static_cast<std::size_t>(from.width()) * kBytesPerRGBAPixel;
    for (int y = 0; y < from.height(); ++y) {
        // Padding can make the two images' row lengths differ, so each row is located separately.
        const uint8_t* src = data_[0] + static_cast<std::ptrdiff_t>(from.y() + y) * linesize_[0] +
                             static_cast<std::ptrdiff_t>(from.x()) * kBytesPerRGBAPixel;
        uchar* dst = destination.scanLine(to.y() + y) + static_cast<std::ptrdiff_t>(to.x()) * kBytesPerRGBAPixel;
        std::memcpy(dst, src, rowBytes);
        if (opaque) makeOpaque(dst, from.width());
    }
}

QImage ScalerPicture::toImage(bool opaque) const {
    QImage image(width_, height_, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) throw MediaError("Out of memory for a video frame");
    copyRGBA(QRect(0, 0, width_, height_), image, QPoint(0, 0), opaque);
    return image;
}

} // namespace platform::media::detail
