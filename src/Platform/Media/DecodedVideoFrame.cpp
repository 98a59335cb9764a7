#include "Platform/Media/DecodedVideoFrame.hpp"

#include <algorithm>
#include <cstring>

#include <QTransform>

#include "Platform/Media/DecodedVideoFramePixels.hpp"
#include "Platform/Media/MediaError.hpp"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace platform::media {
using namespace detail;

namespace {

constexpr int kScaleFlags = SWS_BICUBIC;

// One scaler per thread: frames are drawn from several threads at once.
SwsContext* threadScaler(int srcW, int srcH, AVPixelFormat srcFormat, int dstW, int dstH, const AVFrame* colours) {
    thread_local SwsPtr scaler;
    scaler.reset(sws_getCachedContext(scaler.release(), srcW, srcH, srcFormat, dstW, dstH, AV_PIX_FMT_RGBA,
                                      kScaleFlags, nullptr, nullptr, nullptr));
    if (!scaler) throw MediaError("Cannot convert this video's pixel format");
    if (colours) {
        const int space = colours->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT;
        const int srcRange = colours->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
        int* inv = nullptr;
        int* table = nullptr;
        int srcRangeNow = 0, dstRange = 0, brightness = 0, contrast = 0, saturation = 0;
        sws_getColorspaceDetails(scaler.get(), &inv, &srcRangeNow, &table, &dstRange, &brightness, &contrast,
                                 &saturation);
        sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(space), srcRange, sws_getCoefficients(space),
                                 1, brightness, contrast, saturation);
    }
    return scaler.get();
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
        SwsContext* sws = threadScaler(w, h, static_cast<AVPixelFormat>(frame->format), target.width(),
                                       target.height(), frame);
        sws_scale(sws, planes, frame->linesize, 0, h, dstPlanes, dstStrides);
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
