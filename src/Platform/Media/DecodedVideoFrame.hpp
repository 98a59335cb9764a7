#pragma once
// A video frame kept in the decoder's own pixel format until it is drawn, so
// that cropping, scaling and the conversion to RGBA happen in one pass over
// only the pixels that are shown. Also wraps an RGBA image for callers that
// already have one. Copies share the pixels; read-only after creation, so
// any thread may draw from it.

#include <memory>

#include <QImage>
#include <QRect>
#include <QSize>

namespace platform::media {

class DecodedVideoFrame {
public:
    DecodedVideoFrame() = default;
    // An image frame; converted to Format_RGBA8888_Premultiplied when needed.
    static DecodedVideoFrame fromImage(const QImage& image, double timeSeconds = 0);

    bool isNull() const { return !pixels_; }
    // As displayed, with the stream's rotation applied.
    QSize size() const;
    double timeSeconds() const { return time_; }

    // Scales the `source` part of the frame (displayed pixels, origin top-left)
    // onto `target` of `destination` (Format_RGBA8888_Premultiplied), replacing
    // what was there with opaque pixels. Parts of `target` outside the
    // destination are cut off. `source` is clipped to the frame; for
    // subsampled formats its origin snaps to the chroma grid.
    void drawScaled(QRect source, QImage& destination, QRect target) const;
    // The whole frame as an opaque Format_RGBA8888_Premultiplied image.
    QImage toImage() const;

    // Frees the calling thread's scalers and scratch pictures (a full-size
    // frame or two); a thread that draws only now and then calls it after.
    static void releaseThreadScratch();

    struct Pixels;
    const Pixels* pixels() const { return pixels_.get(); }
    DecodedVideoFrame(std::shared_ptr<const Pixels> pixels, double timeSeconds)
        : pixels_(std::move(pixels)), time_(timeSeconds) {}

private:
    std::shared_ptr<const Pixels> pixels_;
    double time_ = 0;
};

} // namespace platform::media
