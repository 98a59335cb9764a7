/*
 * Draws decoded frames and RGBA images into RGBA destinations with libswscale. drawScaled moves
 * the plane pointers to the crop when the pixel format allows it, and otherwise has toImage
 * produce a full RGBA image first. Both routes finish in a scratch RGBA picture, from which the
 * visible part is copied out. Scalers and scratch pictures belong to the calling thread, so
 * concurrent draws need no lock, but steps within one draw share them and their order matters.
 */
#include "Platform/Media/DecodedVideoFrame.hpp"

#include <algorithm>
#include <cstdint>

#include <QTransform>

#include "Platform/Media/DecodedVideoFramePixels.hpp"
#include "Platform/Media/MediaError.hpp"
#include "Platform/Media/ScalerPicture.hpp"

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

// Scalers and scratch pictures per thread: frames are drawn from several
// threads at once. Slot 0 converts to RGBA, slot 1 scales in the decoder's format.
struct ScalerKey {
    int srcW = 0, srcH = 0, dstW = 0, dstH = 0, flags = 0;
    AVPixelFormat srcFormat = AV_PIX_FMT_NONE, dstFormat = AV_PIX_FMT_NONE;
    // Compares each field. A setting fixed when the scaler is initialised has to be part of the
    // key, or a cached scaler would be reused with the old value.
    bool operator==(const ScalerKey&) const = default;
};

struct ThreadScratch {
    SwsPtr scalers[2];
    // keys[i] describes scalers[i]; the two are replaced together.
    ScalerKey keys[2];
    ScalerPicture between; // the crop scaled in the decoder's format, or converted at full size
    ScalerPicture rgba;    // the finished RGBA pixels before they are copied out
};

// Built on a thread's first call and destroyed when that thread ends, so the reference must not be
// handed to another thread.
ThreadScratch& scratch() {
    thread_local ThreadScratch s;
    return s;
}

SwsContext* scalerFor(int slot, int srcW, int srcH, AVPixelFormat srcFormat, int dstW, int dstH,
                      AVPixelFormat dstFormat, const AVFrame* colours) {
    ThreadScratch& t = scratch();
    // Lanczos is chosen only when both sides shrink below two thirds. From 1920x1080 to 640x360,
    // 1920 < 3840 and 1080 < 2160 hold, so it applies; at 1280x720, 3840 < 3840 fails and bicubic
    // is used.
    const int flags = dstW * 3 < srcW * 2 && dstH * 3 < srcH * 2 ? kShrinkFlags : kScaleFlags;
    const ScalerKey key{srcW, srcH, dstW, dstH, flags, srcFormat, dstFormat};
    // Each slot remembers just its latest scaler, so alternating between two sizes in one slot
    // rebuilds it each time. Separate slots keep the two passes of one draw from evicting each
    // other.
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
        // Stored only after initialisation succeeded: a throw above leaves the previous scaler
        // with the key that matches it.
        t.scalers[slot] = std::move(made);
        t.keys[slot] = key;
    }
    SwsContext* scaler = t.scalers[slot].get();
    // Matrix and range are not in the key, so they are set again on every call that has a frame;
    // two frames of equal size and format may differ in them. Passes that keep the pixel format
    // give null. Output is full range, and 1 << 16 is 1.0 in fixed point for contrast and
    // saturation.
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

// Tells whether a crop can be made by offsetting plane pointers. Palette formats keep a colour
// table in a plane, hardware frames have no ordinary pixel planes, and bitstream formats pack
// pixels across byte boundaries. These, and unknown formats, take the toImage route instead.
bool canCropInPlace(const AVFrame* frame) {
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
    if (!desc) return false;
    return !(desc->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM));
}

// Converts in the stored orientation and rotates afterwards, since the scaler knows only the
// frame's own width and height. Overwrites the thread's scratch `rgba`, so a caller must not hold
// unfinished pixels there.
QImage frameToImage(const AVFrame* frame, int rotation) {
    ScalerPicture& rgba = scratch().rgba;
    rgba.allocate(AV_PIX_FMT_RGBA, frame->width, frame->height);
    SwsContext* sws = threadScaler(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                                   frame->height, frame);
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, rgba.data(), rgba.linesize());
    QImage image = rgba.toImage(false);
    if (rotation != 0) image = image.transformed(QTransform().rotate(rotation));
    return image;
}

} // namespace

DecodedVideoFrame DecodedVideoFrame::fromImage(const QImage& image, double timeSeconds) {
    auto pixels = std::make_shared<Pixels>();
    // An image already in the storage format is shared through Qt's copy-on-write, not duplicated.
    // `frame` stays empty, which is how the other methods recognise an image frame.
    pixels->image = image.format() == QImage::Format_RGBA8888_Premultiplied
                        ? image
                        : image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    return {std::move(pixels), timeSeconds};
}

QSize DecodedVideoFrame::size() const {
    if (!pixels_) return {};
    if (!pixels_->frame) return pixels_->image.size();
    const QSize stored(pixels_->frame->width, pixels_->frame->height);
    // A quarter turn swaps the sides: 1920x1080 at 90 or 270 degrees is shown as 1080x1920, while
    // 180 keeps it.
    return pixels_->rotationDegrees % 180 == 0 ? stored : stored.transposed();
}

QImage DecodedVideoFrame::toImage() const {
    if (!pixels_) return {};
    // Without a ready image the conversion runs anew on each call. The result is not stored in the
    // shared pixels, which other threads may be reading.
    if (!pixels_->frame || !pixels_->image.isNull()) return pixels_->image;
    return frameToImage(pixels_->frame.get(), pixels_->rotationDegrees);
}

void DecodedVideoFrame::releaseThreadScratch() { scratch() = ThreadScratch(); }

void DecodedVideoFrame::drawScaled(QRect source, QImage& destination, QRect target) const {
    if (!pixels_ || target.isEmpty()) return;
    if (destination.format() != QImage::Format_RGBA8888_Premultiplied)
        throw MediaError("Frames draw into RGBA images only");
    source = source.intersected(QRect(QPoint(0, 0), size()));
    if (source.width() < 1 || source.height() < 1) return;
    const QRect visible = target.intersected(destination.rect());
    if (visible.isEmpty()) return;

    // The whole target is scaled into the padded scratch picture (swscale
    // never writes into the destination) and the visible part copied over.
    ThreadScratch& t = scratch();
    const int tw = target.width(), th = target.height();
    bool fromImage = true;

    const AVFrame* frame = pixels_->frame.get();
    if (frame && pixels_->rotationDegrees == 0 && canCropInPlace(frame)) {
        const auto format = static_cast<AVPixelFormat>(frame->format);
        const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
        const int alignX = 1 << desc->log2_chroma_w;
        const int alignY = 1 << desc->log2_chroma_h;
        // Rounding down to the chroma grid moves the origin, so the size is measured from the
        // unchanged far edge. With 4:2:0 and a source covering columns 101 to 300, x becomes 100
        // and w is 300 + 1 - 100 = 201.
        const int x = source.x() / alignX * alignX;
        const int y = source.y() / alignY * alignY;
        const int w = source.right() + 1 - x;
        const int h = source.bottom() + 1 - y;
        const uint8_t* planes[4] = {};
        for (int i = 0; i < 4 && frame->data[i]; ++i) {
            // Planes 1 and 2 may have fewer rows than luma; planes 0 and 3 have them all. For
            // 4:2:0 and y = 50 the chroma planes start at row 25.
            const int rows = i == 1 || i == 2 ? y >> desc->log2_chroma_h : y;
            // Bytes before column x in this plane, packed and subsampled layouts included.
            const int columns = av_image_get_linesize(format, x, i);
            if (columns < 0) throw MediaError("Cannot convert this video's pixel format");
            planes[i] = frame->data[i] + static_cast<std::ptrdiff_t>(rows) * frame->linesize[i] + columns;
        }
        fromImage = false;
        t.rgba.allocate(AV_PIX_FMT_RGBA, tw, th);
        // No scaling is needed, so one conversion writes straight into the finished picture.
        if (w == tw && h == th) {
            sws_scale(threadScaler(w, h, format, w, h, frame), planes, frame->linesize, 0, h, t.rgba.data(),
                      t.rgba.linesize());
        } else if (tw * 3 < w * 2 && th * 3 < h * 2) {
            // Shrinking a lot (GIF sizes): convert the shown part at full size and
            // scale the RGBA with lanczos, which keeps colour edges sharper.
            t.between.allocate(AV_PIX_FMT_RGBA, w, h);
            sws_scale(threadScaler(w, h, format, w, h, frame), planes, frame->linesize, 0, h, t.between.data(),
                      t.between.linesize());
            sws_scale(scalerFor(1, w, h, AV_PIX_FMT_RGBA, tw, th, AV_PIX_FMT_RGBA, nullptr), t.between.data(),
                      t.between.linesize(), 0, h, t.rgba.data(), t.rgba.linesize());
        } else {
            // Scale in the decoder's format first, then convert at the final size: a
            // scaling conversion straight to RGBA places subsampled chroma less exactly.
            t.between.allocate(format, tw, th);
            sws_scale(scalerFor(1, w, h, format, tw, th, format, nullptr), planes, frame->linesize, 0, h,
                      t.between.data(), t.between.linesize());
            sws_scale(threadScaler(tw, th, format, tw, th, frame), t.between.data(), t.between.linesize(), 0, th,
                      t.rgba.data(), t.rgba.linesize());
        }
    } else {
        // Must come before the allocation below: for a decoder frame toImage fills the same
        // scratch `rgba` at the frame's full size.
        const QImage image = toImage(); // converts rotated frames through the scratch pictures
        t.rgba.allocate(AV_PIX_FMT_RGBA, tw, th);
        // Four bytes per pixel and no subsampling, so the crop starts at the exact source pixel.
        // The local `image` keeps this memory alive during the scaling.
        const uint8_t* planes[4] = {image.constScanLine(source.y()) + static_cast<std::size_t>(source.x()) * 4, nullptr,
                                    nullptr, nullptr};
        const int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
        // No frame is passed because the pixels are already RGB; toImage has applied the stream's
        // matrix and range.
        SwsContext* sws = threadScaler(source.width(), source.height(), AV_PIX_FMT_RGBA, tw, th, nullptr);
        sws_scale(sws, planes, strides, 0, source.height(), t.rgba.data(), t.rgba.linesize());
    }
    // Scaled image pixels are made opaque; premultiplied storage then equals the colour.
    t.rgba.copyRGBA(visible.translated(-target.topLeft()), destination, visible.topLeft(), fromImage);
}

} // namespace platform::media
