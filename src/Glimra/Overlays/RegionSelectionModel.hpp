#pragma once
// What one screen of the region selection overlay knows and decides: the
// mode, the pointer, the area drag (squared with Shift, moved while Space is
// held), the hovered window, the sampled colour, the loupe, and the outcome
// an event ends the selection with. Everything is in points of the screen's
// own space with the origin at its bottom-left corner and y upwards; window
// frames come in the global top-left space and are translated, then
// flipped, here. The widget forwards events and paints what this says.
// GUI thread only (one model per overlay window).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "Glimra/Overlays/PixelSampler.hpp"
#include "GlimraViewModel/Ports/CaptureOverlayPorts.hpp"

class RegionSelectionModel {
public:
    using Choice = decltype(SmartSelectionOutcome::choice);
    enum class Key { escape, space, c, other };

    struct Config {
        QSizeF viewSize;      // the screen in points
        QPointF screenOrigin; // its top-left corner in the global top-left space
        std::uint32_t displayID = 0;
        std::vector<CaptureWindowInfo> windows;
        OverlayInitialMode mode = OverlayInitialMode::area;
        VeskLanguage language;
        std::optional<std::string> hintOverride;
        std::optional<PixelSampler> sampler; // nothing when the screen has no still
    };

    static constexpr qreal kMinimumRegionPoints = 6;
    static constexpr qreal kMinimumHighlightPoints = 20;
    static constexpr qreal kLoupeDiameter = 112;
    static constexpr int kLoupePixels = 19;

    explicit RegionSelectionModel(Config config);

    // Events. A returned choice ends the selection.
    void pointerMoved(QPointF point);
    std::optional<Choice> leftPressed(QPointF point);
    void dragged(QPointF point, bool shift);
    std::optional<Choice> leftReleased(QPointF point);
    Choice rightPressed() const { return SmartSelectionOutcome::Cancelled{}; }
    std::optional<Choice> keyPressed(Key key);
    void spaceReleased() { spaceRepositioning_ = false; }

    OverlayInitialMode mode() const { return mode_; }
    const std::optional<QPointF>& cursor() const { return cursor_; }
    const std::optional<QPointF>& dragStart() const { return dragStart_; }
    const std::optional<QPointF>& dragCurrent() const { return dragCurrent_; }
    const std::string& sampledHex() const { return sampledHex_; }
    const QColor& sampledColor() const { return sampledColor_; }
    bool hasStill() const { return config_.sampler.has_value(); }
    const std::optional<PixelSampler>& sampler() const { return config_.sampler; }
    QSizeF viewSize() const { return config_.viewSize; }
    const std::vector<CaptureWindowInfo>& windows() const { return config_.windows; }

    // The hovered window's index in the caller's list.
    std::optional<std::size_t> hoveredWindow() const { return hovered_; }
    QRectF windowRectInView(const CaptureWindowInfo& window) const;
    // The hovered window's part inside the screen, when at least 20 points each way.
    std::optional<QRectF> highlightRect() const;
    // The rectangle spanned by the drag corners.
    std::optional<QRectF> selection() const;
    // The loupe's circle and the still's pixels it shows, with a pointer and a still outside window mode.
    std::optional<QRectF> loupeCircle() const;
    std::optional<QRect> loupePatch() const;

    // "200 × 200 pt  (400 × 400 px)" for the selection.
    std::string sizeLabel() const;
    // "App — Title  (800×600)" for the hovered window.
    std::string windowLabel() const;
    // "#FF0000  •  12, 34" for the loupe.
    std::string loupeLabel() const;
    std::string hintText() const;

    // Where boxes of a text of `textSize` go (lower-left corners, y up).
    QPointF sizeLabelOrigin(QSizeF textSize) const;
    QPointF hintBannerOrigin(QSizeF textSize) const;

    // The outcome of a finished drag over `rect` (view points): cut to the
    // screen, then a region when at least 6 × 6 points remain.
    Choice regionChoice(QRectF rect) const;

private:
    void sample(QPointF point);
    void updateHover();

    Config config_;
    OverlayInitialMode mode_;
    std::optional<QPointF> cursor_;
    std::optional<QPointF> dragStart_;
    std::optional<QPointF> dragCurrent_;
    bool spaceRepositioning_ = false;
    QPointF lastRepositionMouse_;
    std::optional<std::size_t> hovered_;
    std::string sampledHex_ = "#FFFFFF";
    QColor sampledColor_ = Qt::white;
};
