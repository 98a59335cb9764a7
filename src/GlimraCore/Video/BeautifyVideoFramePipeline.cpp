/*
 * Composes output video frames from decoded ones: a camera crop is scaled into a card on a
 * prepared backdrop, then decorated. The constructor works out the sizes and, with beautify on,
 * reduces the rounded corners and the border to short lists of pixels. For each frame, compose()
 * lays the backdrop around the card, scales the crop in, draws ripples, blends the listed pixels
 * and draws the keystroke badge last. directCrop() tells a caller when none of that drawing is
 * needed, and it has to judge by the same conditions as compose(). The per-frame methods are const
 * and only read the prepared members.
 */
#include "GlimraCore/Video/BeautifyVideoFramePipeline.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QPainter>
#include <QPainterPath>

#include "GlimraCore/Model/GlimraError.hpp"
#include "GlimraCore/Render/AnnotationAndBeautifyRenderer.hpp"
#include "GlimraCore/Render/BeautifyCanvasLayout.hpp"
#include "GlimraCore/Render/DropShadow.hpp"
#include "GlimraCore/Render/RenderText.hpp"
#include "GlimraCore/Video/SpringEasingEngine.hpp"

namespace {

using platform::media::DecodedVideoFrame;

// Smaller source sides are raised to this, so the layout gets at least 2 by 2.
constexpr double kMinSourceSide = 2;
// Starting the scale at 1 means a canvas is shrunk to fit the bounds but not enlarged to reach
// them.
constexpr double kMaxSideScale = 1.0;
// Larger than any screen a recording can come from.
constexpr double kMaxOutputSide = 16384;

constexpr double kMaxCornerFraction = 0.45;
constexpr double kShadowAlpha = 0.48;
constexpr double kShadowOffsetFraction = 0.32;
constexpr QColor kCardBase{13, 13, 18}; // (0.05, 0.05, 0.07)
constexpr double kBorderAlpha = 0.24;
constexpr double kBorderWidthPixels = 1.5;

constexpr double kRippleRadiusFraction = 0.045;
constexpr double kRippleMinRadius = 24;
// Added to the eased radius, so a ripple is visible as a small disc from its first instant.
constexpr double kRippleStartRadius = 6;
// Share of the crop by which a click may lie outside it and still be drawn, since its circle can
// reach into view.
constexpr double kRippleMargin = 0.05;
constexpr double kRippleFillAlpha = 0.22;
constexpr double kRippleRingAlpha = 0.92;
constexpr double kRippleInnerAlpha = 0.75;
constexpr double kRippleInnerScale = 0.52;

constexpr double kBadgeFadeInSeconds = 0.1;
constexpr double kBadgeFadeOutRate = 4; // 1 / 0.25 s
// At or below this opacity the badge is skipped before any text is laid out.
constexpr double kBadgeMinOpacity = 0.02;
constexpr double kBadgeFontFraction = 0.032;
constexpr double kBadgeMinFont = 18;
constexpr double kBadgeMaxFont = 32;
constexpr double kBadgePadX = 0.85;
constexpr double kBadgePadY = 0.42;
constexpr double kBadgeBottomFraction = 0.055;
constexpr double kBadgeMinBottom = 22;
constexpr double kBadgeCornerFraction = 0.45;
constexpr QColor kBadgeFill{20, 15, 28}; // (0.08, 0.06, 0.11)
constexpr double kBadgeFillAlpha = 0.86;
constexpr double kBadgeShadowAlpha = 0.45;
constexpr double kBadgeShadowOffset = 4;
constexpr double kBadgeShadowBlur = 14;
constexpr double kBadgeStrokeAlpha = 0.28;

double roundHalfAway(double v) { return std::round(v); }

QColor alphaColor(QColor c, double alpha) {
    // The clamp keeps products of fades within the 0 to 1 range that setAlphaF accepts.
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

// A black drop shadow of `shape` on `out`: offset, blur (twice the Gaussian's
// standard deviation) and alpha as the platform's shadows take them.
void castShadow(QImage& out, const QPainterPath& shape, QPointF offset, double blur, double alpha) {
    // This opens its own painter on the image, and an image takes one painter at a time, so
    // callers must cast the shadow before they open theirs.
    QPainter p(&out);
    glimra::render::paintShadow(p, shape.boundingRect(), DropShadow{offset, blur, alphaColor(Qt::black, alpha)},
                                [&](QPainter& caster) {
                                    caster.setRenderHint(QPainter::Antialiasing);
                                    caster.fillPath(shape, Qt::black);
                                });
}

// Both ends count: a click at 2.0 s is live from 2.0 through 2.55 s. directCrop() and
// drawRipples() share this test, so a frame that skips drawing cannot miss a ripple.
bool rippleLive(const RecordedClickEvent& click, double time) {
    return click.timestamp <= time && time <= click.timestamp + BeautifyVideoFramePipeline::kRippleLifetimeSeconds;
}

// Inclusive at both ends, and shared by directCrop() and drawKeystrokeBadge() for the same
// agreement.
bool keystrokeShown(const RecordedKeystrokeEvent& key, double time) {
    return key.timestamp <= time && time <= key.timestamp + key.duration;
}

// The decoded frame's size, or the source's when the frame reports none.
QSizeF usableFrameSize(QSize given, QSizeF sourceSize) {
    return given.width() > 1 && given.height() > 1 ? QSizeF(given) : sourceSize;
}

QPainterPath roundedCard(QRect card, double radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(card), radius, radius);
    return path;
}

} // namespace

// The steps depend on each other in order: source size gives the canvas, the canvas gives the
// scale, the scale gives the output size and card, and the card shapes the shadow, mask and
// border.
BeautifyVideoFramePipeline::BeautifyVideoFramePipeline(QSizeF sourceSize, const BeautifyStyle& style,
                                                       int maxOutputWidth, int maxOutputHeight,
                                                       BackdropRenderer backdrop)
    : style_(style) {
    // This has to come before the std::max calls below, which would let NaN or infinity through.
    if (!std::isfinite(sourceSize.width()) || !std::isfinite(sourceSize.height())) throw GlimraError::invalidImage();
    sourceSize_ = QSizeF(std::max(sourceSize.width(), kMinSourceSide), std::max(sourceSize.height(), kMinSourceSide));
    const BeautifyCanvasLayout layout = glimra::render::computeCanvasLayout(sourceSize_, style_);
    const double cw = layout.canvasSize.width(), ch = layout.canvasSize.height();
    const double iw = layout.imageRect.width(), ih = layout.imageRect.height();
    if (!std::isfinite(cw) || !std::isfinite(ch) || cw <= 0 || ch <= 0) throw GlimraError::invalidImage();

    double scale = kMaxSideScale;
    const double boundW = std::max(maxOutputWidth, 2), boundH = std::max(maxOutputHeight, 2);
    // The tighter bound wins and both axes share one scale. A 3000x2000 canvas bounded by
    // 1920x1920 gets 0.64 from its width, and the height of 1280 then already fits.
    if (cw > boundW) scale = std::min(scale, boundW / cw);
    if (ch > boundH) scale = std::min(scale, boundH / ch);
    // Halving, flooring and doubling rounds down to an even number: 1081 gives 540.5, then 540,
    // then 1080.
    const double outW = std::max(std::floor(cw * scale / 2) * 2, 2.0);
    const double outH = std::max(std::floor(ch * scale / 2) * 2, 2.0);
    // Checked while the sizes are still doubles, ahead of the conversion to int.
    if (outW > kMaxOutputSide || outH > kMaxOutputSide) throw GlimraError::invalidImage();
    outputSize_ = QSize(static_cast<int>(outW), static_cast<int>(outH));

    const double cardW = std::max(roundHalfAway(iw * scale), 2.0);
    const double cardH = std::max(roundHalfAway(ih * scale), 2.0);
    const double originX = roundHalfAway((outW - cardW) / 2);
    // Measured from the bottom and flipped below, which decides where an odd spare pixel goes.
    // With an output height of 1080 and a card of 901, 89.5 rounds to 90 below the card and leaves
    // 89 above it.
    const double originYFromBottom = roundHalfAway((outH - cardH) / 2);
    cardRect_ = QRect(static_cast<int>(originX), static_cast<int>(outH - originYFromBottom - cardH),
                      static_cast<int>(cardW), static_cast<int>(cardH));
    // Without beautify the backdrop stays null and both pixel lists stay empty, which compose()
    // relies on to take its plain path.
    if (!style_.enabled) return;

    // The style's radius is in canvas units, so it is scaled like the card. The cap keeps corners
    // from meeting: a 1000x600 card allows at most 270.
    const double radius = std::min(kMaxCornerFraction * std::min(cardW, cardH), scale * style_.cornerRadius);
    const QPainterPath card = roundedCard(cardRect_, std::max(radius, 0.0));

    QImage base = backdrop ? backdrop(outputSize_, style_.gradientPreset)
                           : AnnotationAndBeautifyRenderer::shared().renderBeautifyBackdrop(QSizeF(outputSize_),
                                                                                            style_.gradientPreset);
    if (base.isNull()) throw GlimraError::invalidImage();
    // applyCardLayers() uses one pixel index for both the frame and the backdrop, so their sizes
    // must match exactly.
    if (base.size() != outputSize_) base = base.scaled(outputSize_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The same 4-byte format as the output lets rows be copied with memcpy and channels be mixed
    // without conversion.
    base = base.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const double blur = scale * style_.shadowRadius;
    if (blur > 0) {
        // The shadow falls downwards by 0.32 of its blur, so a blur of 50 moves it 16 pixels.
        castShadow(base, card, QPointF(0, kShadowOffsetFraction * blur), blur, kShadowAlpha);
        QPainter p(&base);
        p.setRenderHint(QPainter::Antialiasing);
        // Covers the part of the shadow that lies under the card, so edge pixels blend towards the
        // card colour and not towards the shadow.
        p.fillPath(card, kCardBase);
    }
    backdropWithShadow_ = base;

    QImage mask(outputSize_, QImage::Format_Alpha8);
    if (mask.isNull()) throw GlimraError::invalidImage();
    // A new QImage holds uninitialised memory, and the painter below touches only the card.
    mask.fill(0);
    {
        // The inner block ends the painter before the mask is read. Filling with opaque black
        // leaves each pixel's antialiased coverage as its alpha.
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(card, Qt::black);
    }
    // Rounding can make the card a pixel larger than the even output, so the scan stays inside
    // both.
    const QRect visibleCard = cardRect_.intersected(QRect(QPoint(0, 0), outputSize_));
    for (int y = visibleCard.top(); y <= visibleCard.bottom(); ++y)
        for (int x = visibleCard.left(); x <= visibleCard.right(); ++x) {
            const uchar m = mask.constScanLine(y)[x];
            // Fully covered pixels need no blending, so the work per frame follows the corners and
            // not the card's area. Offsets count pixels: x 10, y 2 in a 1920-wide output is 3850.
            if (m < 255) cardEdge_.push_back({static_cast<std::uint32_t>(y * outputSize_.width() + x), m});
        }

    if (style_.showWindowBorder) {
        QImage border(outputSize_, QImage::Format_RGBA8888_Premultiplied);
        if (border.isNull()) throw GlimraError::invalidImage();
        border.fill(Qt::transparent);
        {
            QPainter p(&border);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(alphaColor(Qt::white, kBorderAlpha), kBorderWidthPixels));
            p.drawPath(card);
        }
        // The pen is centred on the card's outline, so half its width falls outside the card. That
        // is why the whole output is scanned here and not just the card.
        for (int y = 0; y < outputSize_.height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(border.constScanLine(y));
            for (int x = 0; x < outputSize_.width(); ++x)
                if (row[x] != 0)
                    borderPixels_.push_back({static_cast<std::uint32_t>(y * outputSize_.width() + x), row[x]});
        }
    }
}

QRectF BeautifyVideoFramePipeline::cropRect(QSizeF frameSize, double time,
                                            const std::vector<ZoomKeyframe>& keyframes) const {
    const CameraTransform camera =
        glimra::video::evaluateCameraTransform(time, keyframes, frameSize.width(), frameSize.height());
    const GlimraRect v = camera.viewportRect;
    const QRectF crop = QRectF(v.x, v.y, v.width, v.height).intersected(QRectF(QPointF(0, 0), frameSize));
    // An intersection that misses the frame is empty, so this one size test also catches a camera
    // view that lies outside it.
    if (crop.width() < 2 || crop.height() < 2) return QRectF(QPointF(0, 0), frameSize);
    return crop;
}

QRect BeautifyVideoFramePipeline::pixelCrop(QSizeF frameSize, double time,
                                            const std::vector<ZoomKeyframe>& keyframes) const {
    const QRectF crop = cropRect(frameSize, time, keyframes);
    // Both edges are rounded and the size is taken from their difference, which keeps the right
    // and bottom edges nearest to the camera's. From 10.4 to 20.6 becomes 10 to 21, a width of 11.
    const int left = static_cast<int>(std::lround(crop.left())), top = static_cast<int>(std::lround(crop.top()));
    return {left, top, std::max(1, static_cast<int>(std::lround(crop.right())) - left),
            std::max(1, static_cast<int>(std::lround(crop.bottom())) - top)};
}

std::optional<QRect> BeautifyVideoFramePipeline::directCrop(QSize frameSize, double time,
                                                            const VideoOverlaySettings& overlays) const {
    // An exact match is required: a card even one pixel off the output needs compose() to place
    // it.
    if (style_.enabled || cardRect_ != QRect(QPoint(0, 0), outputSize_)) return std::nullopt;
    const auto clickLive = [time](const RecordedClickEvent& click) { return rippleLive(click, time); };
    const auto keyShown = [time](const RecordedKeystrokeEvent& key) { return keystrokeShown(key, time); };
    // A ripple that is live but outside the crop also ends up here, which costs a full compose but
    // gives the same picture.
    if (overlays.showClickRipples && std::ranges::any_of(overlays.clickEvents, clickLive)) return std::nullopt;
    if (overlays.showKeystrokeHUD && std::ranges::any_of(overlays.keystrokeEvents, keyShown)) return std::nullopt;
    // The same rounding as compose(), so switching between the two paths does not shift the
    // picture.
    return pixelCrop(usableFrameSize(frameSize, sourceSize_), time, overlays.keyframes);
}

QImage BeautifyVideoFramePipeline::compose(const QImage& frame, double time,
                                           const VideoOverlaySettings& overlays) const {
    return compose(DecodedVideoFrame::fromImage(frame, time), time, overlays);
}

// The order of layers matters. Ripples go on before the card layers, so the rounded corners cut
// them and the border lies over them; the badge comes last and may extend beyond the card.
QImage BeautifyVideoFramePipeline::compose(const DecodedVideoFrame& frame, double time,
                                           const VideoOverlaySettings& overlays) const {
    QImage out(outputSize_, QImage::Format_RGBA8888_Premultiplied);
    if (out.isNull()) throw GlimraError::invalidImage();
    const QSizeF frameSize = usableFrameSize(frame.size(), sourceSize_);
    const QRect crop = pixelCrop(frameSize, time, overlays.keyframes);

    const bool beautify = style_.enabled && !backdropWithShadow_.isNull();
    // This leaves the card's own area unwritten, so the scaled frame must follow at once to fill
    // it. On the plain path, clearing is needed only when the card leaves part of the output bare.
    if (beautify)
        fillBackdropAroundCard(out);
    else if (!cardRect_.contains(out.rect()))
        out.fill(Qt::transparent);
    frame.drawScaled(crop, out, cardRect_);

    if (overlays.showClickRipples && !overlays.clickEvents.empty())
        drawRipples(out, time, frameSize, QRectF(crop), overlays);
    if (beautify) applyCardLayers(out);
    if (overlays.showKeystrokeHUD && !overlays.keystrokeEvents.empty()) drawKeystrokeBadge(out, time, overlays);
    return out;
}

// Copies just the margins, since the frame overwrites the card's area anyway.
void BeautifyVideoFramePipeline::fillBackdropAroundCard(QImage& out) const {
    const QRect card = cardRect_.intersected(out.rect());
    const std::size_t rowBytes = static_cast<std::size_t>(out.width()) * 4;
    for (int y = 0; y < out.height(); ++y) {
        uchar* dst = out.scanLine(y);
        const uchar* src = backdropWithShadow_.constScanLine(y);
        if (y < card.top() || y > card.bottom()) {
            std::memcpy(dst, src, rowBytes);
            continue;
        }
        std::memcpy(dst, src, static_cast<std::size_t>(card.left()) * 4);
        // QRect::right() is the last column inside the card, hence the + 1. With a 1920-wide
        // output and a card from 100 to 1819, bytes 0 to 399 and 7280 to 7679 are copied.
        const std::size_t right = static_cast<std::size_t>(card.right() + 1) * 4;
        std::memcpy(dst + right, src + right, rowBytes - right);
    }
}

void BeautifyVideoFramePipeline::applyCardLayers(QImage& out) const {
    auto* pixels = reinterpret_cast<std::uint32_t*>(out.bits());
    const auto* backdrop = reinterpret_cast<const std::uint32_t*>(backdropWithShadow_.constBits());
    // Both images are tightly packed RGBA at 4 bytes per pixel, so an offset is y * width + x.
    for (const EdgePixel& e : cardEdge_) {
        const std::uint32_t a = pixels[e.offset], b = backdrop[e.offset];
        const std::uint32_t m = e.coverage, n = 255 - m;
        std::uint32_t mixed = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
            // Mixes frame and backdrop by coverage, with 127 added for rounding. Frame 200,
            // backdrop 40 and coverage 128 give (25600 + 5080 + 127) / 255 = 120. Alpha can be
            // mixed like the colours because the pixels are premultiplied.
            mixed |= ((ca * m + cb * n + 127) / 255) << shift;
        }
        pixels[e.offset] = mixed;
    }
    // Runs after the corner blend, so the border sits on the finished edge.
    for (const BorderPixel& p : borderPixels_) {
        const std::uint32_t d = pixels[p.offset], s = p.premultiplied;
        // Alpha is the last of the four stored bytes, which is the top byte of a little-endian
        // word.
        const std::uint32_t inverse = 255 - (s >> 24);
        std::uint32_t mixed = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            // Source-over for premultiplied pixels: border plus what it lets through. A border
            // value and alpha of 61 over 100 give 61 + 76 = 137.
            const std::uint32_t v = ((s >> shift) & 0xFF) + (((d >> shift) & 0xFF) * inverse + 127) / 255;
            // The cap stops a rounding excess from carrying into the neighbouring channel.
            mixed |= std::min<std::uint32_t>(v, 255) << shift;
        }
        pixels[p.offset] = mixed;
    }
}

void BeautifyVideoFramePipeline::drawRipples(QImage& out, double time, QSizeF frameSize, QRectF crop,
                                             const VideoOverlaySettings& overlays) const {
    std::vector<const RecordedClickEvent*> live;
    for (const auto& click : overlays.clickEvents)
        if (rippleLive(click, time)) live.push_back(&click);
    // Returning here saves opening a painter for frames without a live click.
    if (live.empty()) return;

    const double cardW = cardRect_.width(), cardH = cardRect_.height();
    // A 1600x900 card gives 40.5; below a short side of about 533 the minimum of 24 takes over.
    const double base = std::max(kRippleRadiusFraction * std::min(cardW, cardH), kRippleMinRadius);
    const double outerWidth = std::max(0.09 * base, 2.0);
    const double innerWidth = std::max(0.045 * base, 1.2);

    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    // Keeps ripples off the backdrop. The clip is square; the rounded corners are cut later by
    // applyCardLayers().
    if (style_.enabled) p.setClipRect(cardRect_);
    for (const RecordedClickEvent* click : live) {
        const double progress = (time - click->timestamp) / kRippleLifetimeSeconds;
        const double fade = progress < 0 ? 1 : 1 - std::min(progress, 1.0);
        // The cubic makes the circle grow fast and then settle. Halfway through, fade is 0.5 and
        // the radius has gained 0.875 of base, while the opacity has fallen linearly to half.
        const double radius = base * (1 - fade * fade * fade) + kRippleStartRadius;
        const double px = frameSize.width() * click->normalizedPoint.x;
        const double py = frameSize.height() * click->normalizedPoint.y;
        // Maps the click from the frame into the rounded crop that was drawn, so ripples stay on
        // their target. At 960 in a crop starting at 480 and 960 wide, u is 0.5, the middle of the
        // card.
        const double u = (px - crop.left()) / std::max(crop.width(), 1.0);
        const double v = (py - crop.top()) / std::max(crop.height(), 1.0);
        if (u < -kRippleMargin || u > 1 + kRippleMargin || v < -kRippleMargin || v > 1 + kRippleMargin) continue;
        const QPointF centre(cardRect_.left() + u * cardW, cardRect_.top() + v * cardH);
        const auto circle = [&](const QPen& pen, const QBrush& brush, double r) {
            p.setPen(pen);
            p.setBrush(brush);
            p.drawEllipse(centre, r, r);
        };
        circle(Qt::NoPen, overlays.rippleColor.withAlpha(kRippleFillAlpha * fade), radius);
        circle(QPen(overlays.rippleColor.withAlpha(kRippleRingAlpha * fade), outerWidth), Qt::NoBrush, radius);
        circle(QPen(alphaColor(Qt::white, kRippleInnerAlpha * fade), innerWidth), Qt::NoBrush,
               kRippleInnerScale * radius);
    }
}

void BeautifyVideoFramePipeline::drawKeystrokeBadge(QImage& out, double time,
                                                    const VideoOverlaySettings& overlays) const {
    const RecordedKeystrokeEvent* shown = nullptr;
    // Searching from the back lets the last listed event win when several overlap, so one badge is
    // drawn at a time.
    for (auto it = overlays.keystrokeEvents.rbegin(); it != overlays.keystrokeEvents.rend(); ++it)
        if (keystrokeShown(*it, time)) {
            shown = &*it;
            break;
        }
    if (!shown) return;
    const double age = time - shown->timestamp;
    // The smaller of fade-in and fade-out applies. For a duration of 1 s, age 0.05 gives 0.5 and
    // age 0.9 gives 0.4. A very short event therefore fades out before it reaches full opacity.
    const double opacity = std::min(std::min(age / kBadgeFadeInSeconds, 1.0),
                                    std::clamp(kBadgeFadeOutRate * (shown->duration - age), 0.0, 1.0));
    if (opacity <= kBadgeMinOpacity) return;

    const double width = out.width(), height = out.height();
    // A 720-pixel-high output gives 23.04; at 1080 the result of 34.56 is held to 32.
    const double fs = std::clamp(kBadgeFontFraction * height, kBadgeMinFont, kBadgeMaxFont);
    const RenderTextLine line =
        glimra::render::layoutTextLine(QString::fromStdString(shown->displayLabel),
                                       glimra::render::renderFont(RenderFontWeight::semibold, fs, out), out);
    const double badgeW = line.width + 2 * kBadgePadX * fs;
    const double badgeH = line.height() + 2 * kBadgePadY * fs;
    const double fromBottom = std::max(kBadgeBottomFraction * height, kBadgeMinBottom);
    // Placed relative to the whole output, not the card, with its width following the text.
    const QRectF badge((width - badgeW) / 2, height - fromBottom - badgeH, badgeW, badgeH);
    QPainterPath shape;
    shape.addRoundedRect(badge, kBadgeCornerFraction * badgeH, kBadgeCornerFraction * badgeH);

    // Every part of the badge multiplies its own alpha by opacity, so shadow, fill, stroke and
    // text fade together.
    castShadow(out, shape, QPointF(0, kBadgeShadowOffset), kBadgeShadowBlur, kBadgeShadowAlpha * opacity);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillPath(shape, alphaColor(kBadgeFill, kBadgeFillAlpha * opacity));
    p.setPen(QPen(alphaColor(Qt::white, kBadgeStrokeAlpha * opacity), kBorderWidthPixels));
    p.drawPath(shape);
    glimra::render::drawTextLine(p, line,
                                 QPointF(badge.center().x() - line.width / 2, badge.center().y() - line.height() / 2),
                                 alphaColor(Qt::white, opacity));
}
