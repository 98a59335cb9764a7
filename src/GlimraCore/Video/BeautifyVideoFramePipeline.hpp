#pragma once
// Turns decoded frames of a screen recording into frames of the finished
// auto-zoom video: the spring camera's crop scaled into the beautify card on
// its backdrop, with rounded corners, shadow, border, click ripples and the
// keystroke badge. Everything that stays the same for a job (output size, card
// placement, backdrop with shadow, corner mask, border) is prepared in the
// constructor; compose() then only crops, scales and touches the card's edge
// pixels, drawing a bitmap only while a ripple or the badge is visible.
// Immutable after construction: compose() may run on any thread, concurrently.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QImage>
#include <QRect>
#include <QSize>

#include "GlimraCore/Model/AnnotationColor.hpp"
#include "GlimraCore/Model/BeautifyStyle.hpp"
#include "GlimraCore/Model/RecordedInputEvents.hpp"
#include "GlimraCore/Model/ZoomKeyframe.hpp"
#include "Platform/Media/DecodedVideoFrame.hpp"

// What to draw over the frames, captured once per job.
struct VideoOverlaySettings {
    std::vector<ZoomKeyframe> keyframes;
    std::vector<RecordedClickEvent> clickEvents;
    std::vector<RecordedKeystrokeEvent> keystrokeEvents;
    bool showClickRipples = false;
    AnnotationColor rippleColor = AnnotationColor::crimson;
    bool showKeystrokeHUD = false;
};

class BeautifyVideoFramePipeline {
public:
    // Draws the backdrop for a canvas size and preset (transparent: nothing).
    using BackdropRenderer = std::function<QImage(QSize, BeautifyGradientPreset)>;

    static constexpr double kRippleLifetimeSeconds = 0.55;

    // The backdrop comes from `backdrop`, by default the image renderer's.
    // Throws GlimraError::invalidImage when a layer cannot be made or the
    // sizes are not usable; the backdrop renderer's errors pass through.
    BeautifyVideoFramePipeline(QSizeF sourceSize, const BeautifyStyle& style, int maxOutputWidth, int maxOutputHeight,
                               BackdropRenderer backdrop = {});

    QSizeF sourceSize() const { return sourceSize_; }
    // Even whole pixels, each side at least 2.
    QSize outputSize() const { return outputSize_; }
    // Where the frame goes, output pixels with the origin at the TOP-left.
    QRect cardRect() const { return cardRect_; }
    const BeautifyStyle& beautifyStyle() const { return style_; }

    // One frame at `time` seconds of the recording. The result is
    // Format_RGBA8888_Premultiplied of outputSize(); with the transparent
    // backdrop its margins are transparent (black once alpha is dropped).
    QImage compose(const platform::media::DecodedVideoFrame& frame, double time,
                   const VideoOverlaySettings& overlays) const;
    QImage compose(const QImage& frame, double time, const VideoOverlaySettings& overlays) const;

    // The part of a frame of `frameSize` the camera shows at `time`, top-left
    // origin, before rounding to whole pixels; the whole frame when the
    // camera's crop misses it or is under 2 pixels.
    QRectF cropRect(QSizeF frameSize, double time, const std::vector<ZoomKeyframe>& keyframes) const;

    // When the frame at `time` is nothing but the scaled camera crop (beautify
    // off, the card filling the output, no ripple or badge on screen), that
    // crop in whole pixels, so a caller may scale it without drawing.
    std::optional<QRect> directCrop(QSize frameSize, double time, const VideoOverlaySettings& overlays) const;

private:
    QRect pixelCrop(QSizeF frameSize, double time, const std::vector<ZoomKeyframe>& keyframes) const;

    struct EdgePixel {
        std::uint32_t offset; // pixel index in the output
        std::uint8_t coverage;
    };
    struct BorderPixel {
        std::uint32_t offset;
        std::uint32_t premultiplied; // RGBA bytes as stored
    };

    void drawRipples(QImage& out, double time, QSizeF frameSize, QRectF crop,
                     const VideoOverlaySettings& overlays) const;
    void drawKeystrokeBadge(QImage& out, double time, const VideoOverlaySettings& overlays) const;
    void applyCardLayers(QImage& out) const;
    void fillBackdropAroundCard(QImage& out) const;

    QSizeF sourceSize_;
    QSize outputSize_;
    QRect cardRect_;
    BeautifyStyle style_;
    QImage backdropWithShadow_;       // null when beautify is off
    std::vector<EdgePixel> cardEdge_; // card pixels the rounded mask does not fully cover
    std::vector<BorderPixel> borderPixels_;
};
