#pragma once
// A picture that swscale writes into. Its vector code stores whole blocks, so
// a row may be written up to a block past its width and the last row past the
// end of a tightly sized buffer; into a rectangle inside a larger image it
// spills over the pixels right of the rectangle. Every plane's rows are
// therefore padded to whole blocks and followed by a spare row, and callers
// copy the rows they want out of it. Private to Platform/Media; one per user,
// not shared between threads.

#include <cstdint>
#include <vector>

#include <QImage>
#include <QRect>

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace platform::media::detail {

class ScalerPicture {
public:
    // Bytes of one swscale store block; rows and planes align to it.
    static constexpr int kBlockBytes = 64;

    // Lays out a picture of `format` and size, reusing the storage. Throws
    // MediaError for a size or format that cannot be laid out.
    void allocate(AVPixelFormat format, int width, int height);

    uint8_t* const* data() { return data_; }
    const int* linesize() const { return linesize_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Copies `from` (in this RGBA picture) to `to` in `destination`
    // (Format_RGBA8888_Premultiplied, rectangle of the same size inside it),
    // with alpha set to 255 when `opaque`.
    void copyRGBA(QRect from, QImage& destination, QPoint to, bool opaque) const;
    // The whole RGBA picture as a new image, alpha set to 255 when `opaque`.
    QImage toImage(bool opaque) const;

private:
    std::vector<uint8_t> storage_;
    uint8_t* data_[4] = {};
    int linesize_[4] = {};
    int width_ = 0;
    int height_ = 0;
};

} // namespace platform::media::detail
