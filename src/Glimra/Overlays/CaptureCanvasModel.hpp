#pragma once
// What the capture bar's canvas knows and decides: the tool, the selection
// (moved, resized by edges and corners, drawn anew, aspect-locked), the
// hovered window, the sampled colour, the pointer and the Alt ruler. Points
// of the screen's own space, origin at its bottom-left, y upwards; window
// frames come in the global top-left space. Inputs that the controller must
// answer come back as a request. The widget forwards events and paints.
// GUI thread only.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <Qt>

#include "Glimra/Overlays/CaptureBarTypes.hpp"
#include "Glimra/Overlays/PixelSampler.hpp"

class CaptureCanvasModel {
public:
    struct Config {
        QSizeF viewSize;      // the screen in points
        QPointF screenOrigin; // its top-left corner in the global top-left space
        qreal backingScale = 1;
        std::vector<CaptureWindowInfo> windows;
        QuickCaptureTool tool = QuickCaptureTool::captureArea;
        QRectF selection;
        CaptureAspectPreset aspectLock = CaptureAspectPreset::free;
        VeskLanguage language;
        std::optional<PixelSampler> sampler; // nothing without a still
    };

    struct DragAction {
        enum class Kind {
            move,
            drawNew,
            none,
            resizeLeft,
            resizeRight,
            resizeTop,
            resizeBottom,
            resizeTopLeft,
            resizeTopRight,
            resizeBottomLeft,
            resizeBottomRight
        };
        Kind kind = Kind::none;
        QPointF point; // move: the press's offset from the selection's origin; drawNew: the press
        bool operator==(const DragAction&) const = default;
    };

    // Requests for the controller.
    struct TriggerPrimary {};
    struct ToggleOutput {};
    struct SwitchTool {
        QuickCaptureTool tool;
    };
    struct Cancel {};
    struct PickColor {
        std::string hex;
    };
    struct SelectWindow {
        CaptureWindowInfo window;
    };
    using Request = std::variant<TriggerPrimary, ToggleOutput, SwitchTool, Cancel, PickColor, SelectWindow>;

    static constexpr qreal kHitTolerance = 11;
    static constexpr qreal kMinimumResize = 24;
    static constexpr qreal kClickFallbackBelow = 16;

    explicit CaptureCanvasModel(Config config);

    // Events; the bool results say whether the canvas must repaint.
    std::optional<Request> keyPressed(int qtKey, Qt::KeyboardModifiers modifiers);
    std::optional<Request> leftPressed(QPointF point, int clickCount);
    bool dragged(QPointF point, bool shift);
    bool leftReleased(QPointF point);
    Request rightPressed() const { return Cancel{}; }
    bool pointerMoved(QPointF point, bool alt);
    bool altChanged(bool alt);

    // Operations the controller uses too.
    void setTool(QuickCaptureTool tool);
    void setAspectPreset(CaptureAspectPreset preset);
    void updateHoverWindow(std::optional<QPointF> point);
    void nudgeSelection(qreal dx, qreal dy);
    void samplePixelColor(QPointF point);
    DragAction hitTestSelection(QPointF point) const;
    Qt::CursorShape cursorFor(QPointF point) const;

    QuickCaptureTool tool() const { return tool_; }
    CaptureAspectPreset aspectPreset() const { return aspectPreset_; }
    const QRectF& selection() const { return selection_; }
    const std::optional<CaptureWindowInfo>& hoveredWindow() const { return hovered_; }
    const std::string& sampledHex() const { return sampledHex_; }
    const QColor& sampledColor() const { return sampledColor_; }
    const std::optional<QPointF>& cursor() const { return cursor_; }
    bool rulerHeld() const { return rulerHeld_; }
    const DragAction& dragAction() const { return drag_; }
    QSizeF viewSize() const { return config_.viewSize; }
    qreal backingScale() const { return config_.backingScale; }
    VeskLanguage language() const { return config_.language; }
    const std::optional<PixelSampler>& sampler() const { return config_.sampler; }
    QRectF windowRectInView(const CaptureWindowInfo& window) const;

private:
    Config config_;
    QuickCaptureTool tool_;
    CaptureAspectPreset aspectPreset_;
    QRectF selection_;
    std::optional<CaptureWindowInfo> hovered_;
    std::string sampledHex_ = "#FFFFFF";
    QColor sampledColor_ = Qt::white;
    std::optional<QPointF> cursor_;
    bool rulerHeld_ = false;
    DragAction drag_;
};

namespace glimra::overlays {

bool isFullScreenTool(QuickCaptureTool tool);

} // namespace glimra::overlays
