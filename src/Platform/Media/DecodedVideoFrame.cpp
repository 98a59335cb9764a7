#include "Platform/Media/DecodedVideoFrame.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <QTransform>

#include "Platform/Media/DecodedVideoFramePixels.hpp"
#include "Platform/Media/MediaError.hpp"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace platform::media {
using namespace detail;

namespace {

constexpr int kShrinkFlags = SWS_LANCZOS;
constexpr int kScaleFlags = SWS_BICUBIC;

// Scalers and a scratch picture per thread: frames are drawn from several
// threads at once. Slot 0 converts to RGBA, slot 1 scales in the decoder's format.
struct ScalerKey {
    int srcW = 0, srcH = 0, dstW = 0, dstH = 0, flags = 0;
    AVPixelFormat srcFormat = AV_PIX_FMT_NONE, dstFormat = AV_PIX_FMT_NONE;
    bool operator==(const ScalerKey&) const = default;
};

struct ThreadScratch {
    SwsPtr scalers[2];
    ScalerKey keys[2];
    std::vector<uint8_t> picture;
};

ThreadScratch& scratch() {
    thread_local ThreadScratch s;
    return s;
}

SwsContext* scalerFor(int slot, int srcW, int srcH, AVPixelFormat srcFormat, int dstW, int dstH,
                      AVPixelFormat dstFormat, const AVFrame* colours) {
    ThreadScratch& t = scratch();
    const int flags = dstW * 3 < srcW * 2 && dstH * 3 < srcH * 2 ? kShrinkFlags : kScaleFlags;
    const ScalerKey key{srcW, srcH, dstW, dstH, flags, srcFormat, dstFormat};
    if (!t.scalers[slot] || !(t.keys[slot] == key)) {
        SwsPtr made(sws_alloc_context());
        if (!made) throw MediaError("Out of memory for a video scaler");
        av_opt_set_int(made.get(), "srcw", srcW, 0);
        av_opt_set_int(made.get(), "srch", srcH, 0);
        av_opt_set_int(made.get(), "src_format", srcFormat, 0);
        av_opt_set_int(made.get(), "dstw", dstW, 0);
        av_opt_set_int(made.get(), "dsth", dstH, 0);
        av_opt_set_int(made.get(), "dst_format", dstFormat, 0);
        av_opt_set_int(made.get(), "sws_flags", flags, 0);
        // 4:2:0 chroma sits vertically between its two luma rows, as MPEG-2 and H.264 place it.
        if (srcFormat == AV_PIX_FMT_YUV420P) av_opt_set_int(made.get(), "src_v_chr_pos", 128, 0);
        if (dstFormat == AV_PIX_FMT_YUV420P) av_opt_set_int(made.get(), "dst_v_chr_pos", 128, 0);
        if (sws_init_context(made.get(), nullptr, nullptr) < 0)
            throw MediaError("Cannot convert this video's pixel format");
        t.scalers[slot] = std::move(made);
        t.keys[slot] = key;
    }
    SwsContext* scaler = t.scalers[slot].get();
    if (colours) {
        const int space = colours->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
        const int srcRange = colours->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
        sws_setColorspaceDetails(scaler, sws_getCoefficients(space), srcRange, sws_getCoefficients(space), 1, 0,
                                 1 << 16, 1 << 16);
    }
    return scaler;
}

SwsContext* threadScaler(int srcW, int srcH, AVPixelFormat srcFormat, int dstW, int dstH, const AVFrame* colours) {
    return scalerFor(0, srcW, srcH, srcFormat, dstW, dstH, AV_PIX_FMT_RGBA, colours);
}

bool canCropInPlace(const AVFrame* frame) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    if (!desc) return false;
    return !(desc->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM));
}

QImage frameToImage(const AVFrame* frame, int rotation) {
    QImage image(frame->width, frame->height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull()) throw MediaError("Out of memory for a video frame");
    SwsContext* sws = threadScaler(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   frame->width, frame->height, frame);
    uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, planes, strides);
    if (rotation != 0) image = image.transformed(QTransform().rotate(rotation));
    return image;
}

} // namespace

DecodedVideoFrame DecodedVideoFrame::fromImage(const QImage& image, double timeSeconds) {
    auto pixels = std::make_shared<Pixels>();
    pixels->image = image.format() == QImage::Format_RGBA8888_Premultiplied
                        ? image
                        : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    return {std::move(pixels), timeSeconds};
}

QSize DecodedVideoFrame::size() const {
    if (!pixels_) return {};
    if (!pixels_->frame) return pixels_->image.size();
    const QSize stored(pixels_->frame->width, pixels_->frame->height);
    return pixels_->rotationDegrees % 180 == 0 ? stored : stored.transposed();
}

QImage DecodedVideoFrame::toImage() const {
    if (!pixels_) return {};
    if (!pixels_->frame || !pixels_->image.isNull()) return pixels_->image;
    return frameToImage(pixels_->frame.get(), pixels_->rotationDegrees);
}

void DecodedVideoFrame::drawScaled(QRect source, QImage& destination, QRect target) const {
    if (!pixels_ || target.isEmpty()) return;
    if (destination.format() != QImage::Format_RGBA8888_Premultiplied)
        throw MediaError("Frames draw into RGBA images only");
    source = source.intersected(QRect(QPoint(0, 0), size()));
    if (source.width() < 1 || source.height() < 1) return;

    const QRect visible = target.intersected(destination.rect());
    if (visible.isEmpty()) return;
    if (visible != target) {
        // Scale the whole target off-screen, then keep what the destination shows.
        QImage whole(target.size(), QImage::Format_RGBA8888_Premultiplied);
        if (whole.isNull()) throw MediaError("Out of memory for a video frame");
        drawScaled(source, whole, whole.rect());
        const QRect from = visible.translated(-target.topLeft());
        for (int y = 0; y < visible.height(); ++y)
            std::memcpy(destination.scanLine(visible.y() + y) + static_cast<std::size_t>(visible.x()) * 4,
                        whole.constScanLine(from.y() + y) + static_cast<std::size_t>(from.x()) * 4,
                        static_cast<std::size_t>(visible.width()) * 4);
        return;
    }

    uint8_t* dstPlanes[4] = {destination.scanLine(target.y()) + static_cast<std::size_t>(target.x()) * 4, nullptr,
                             nullptr, nullptr};
    int dstStrides[4] = {static_cast<int>(destination.bytesPerLine()), 0, 0, 0};

    const AVFrame* frame = pixels_->frame.get();
    if (frame && pixels_->rotationDegrees == 0 && canCropInPlace(frame)) {
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
        const int alignX = 1 << desc->log2_chroma_w;
        const int alignY = 1 << desc->log2_chroma_h;
        const int x = source.x() / alignX * alignX;
        const int y = source.y() / alignY * alignY;
        const int w = std::max(source.right() + 1 - x, 1);
        const int h = std::max(source.bottom() + 1 - y, 1);
        int steps[4] = {};
        av_image_fill_max_pixsteps(steps, nullptr, desc);
        const uint8_t* planes[4] = {};
        for (int i = 0; i < 4 && frame->data[i]; ++i) {
            const bool chroma = (i == 1 || i == 2) && !(desc->flags & AV_PIX_FMT_FLAG_RGB);
            const int sx = chroma ? x >> desc->log2_chroma_w : x;
            const int sy = chroma ? y >> desc->log2_chroma_h : y;
            planes[i] = frame->data[i] + static_cast<std::ptrdiff_t>(sy) * frame->linesize[i] +
                        static_cast<std::ptrdiff_t>(sx) * steps[i];
        }
        const auto format = static_cast<AVPixelFormat>(frame->format);
        if (w == target.width() && h == target.height()) {
            sws_scale(threadScaler(w, h, format, w, h, frame), planes, frame->linesize, 0, h, dstPlanes, dstStrides);
            return;
        }
        if (target.width() * 3 < w * 2 && target.height() * 3 < h * 2) {
            // Shrinking a lot (GIF sizes): convert the shown part at full size and
            // scale the RGBA with lanczos, which keeps colour edges sharper.
            std::vector<uint8_t>& picture = scratch().picture;
            picture.resize(static_cast<std::size_t>(w) * h * 4);
            uint8_t* rgba[4] = {picture.data(), nullptr, nullptr, nullptr};
            int rgbaStrides[4] = {w * 4, 0, 0, 0};
            sws_scale(threadScaler(w, h, format, w, h, frame), planes, frame->linesize, 0, h, rgba, rgbaStrides);
            sws_scale(scalerFor(1, w, h, AV_PIX_FMT_RGBA, target.width(), target.height(), AV_PIX_FMT_RGBA, nullptr),
                      rgba, rgbaStrides, 0, h, dstPlanes, dstStrides);
            return;
        }
        // Scale in the decoder's format first, then convert at the final size: a
        // scaling conversion straight to RGBA places subsampled chroma less exactly.
        uint8_t* scaled[4] = {};
        int scaledStrides[4] = {};
        const int bytes = av_image_get_buffer_size(format, target.width(), target.height(), 32);
        if (bytes < 0) throw MediaError("Cannot convert this video's pixel format");
        std::vector<uint8_t>& picture = scratch().picture;
        picture.resize(static_cast<std::size_t>(bytes) + 64);
        uint8_t* base = picture.data() + (32 - reinterpret_cast<std::uintptr_t>(picture.data()) % 32) % 32;
        if (av_image_fill_arrays(scaled, scaledStrides, base, format, target.width(), target.height(), 32) < 0)
            throw MediaError("Cannot convert this video's pixel format");
        sws_scale(scalerFor(1, w, h, format, target.width(), target.height(), format, nullptr), planes,
                  frame->linesize, 0, h, scaled, scaledStrides);
        sws_scale(threadScaler(target.width(), target.height(), format, target.width(), target.height(), frame),
                  scaled, scaledStrides, 0, target.height(), dstPlanes, dstStrides);
        return;
    }
    {
        const QImage image = toImage();
        const uint8_t* planes[4] = {image.constScanLine(source.y()) + static_cast<std::size_t>(source.x()) * 4,
                                    nullptr, nullptr, nullptr};
        const int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
        SwsContext* sws = threadScaler(source.width(), source.height(), AV_PIX_FMT_RGBA, target.width(),
                                       target.height(), nullptr);
        sws_scale(sws, planes, strides, 0, source.height(), dstPlanes, dstStrides);
    }
    // Scaled pixels are opaque; premultiplied storage then equals the colour.
    for (int yy = 0; yy < target.height(); ++yy) {
        uchar* row = destination.scanLine(target.y() + yy) + static_cast<std::size_t>(target.x()) * 4;
        for (int xx = 0; xx < target.width(); ++xx) row[xx * 4 + 3] = 255;
    }
}

} // namespace platform::media
