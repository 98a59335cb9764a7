#pragma once
// Owns one floating panel for a piece of content: shows it (fresh content
// each time) at an anchor or centred a little above the middle of the
// screen under the pointer, toggles and hides it; Escape and, when asked,
// losing the keyboard hide it too. Every hide calls onDismiss. GUI thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include "Platform/WindowSystem/WindowSystem.hpp"

class QWidget;
class VeskDraggableFloatingPanel;

namespace vesk {

// A screen's whole and available area, in Qt's global coordinates (y down).
struct ScreenArea {
    QRect geometry;
    QRect available;
};

// The panel's top-left corner: the anchor's when given; otherwise, when
// centring, on the screen under the pointer (else the primary, else the
// first): horizontally centred, 40 points above the middle, and at least 24
// points clear of the available area's bottom. Otherwise `current`.
QPointF floatingPanelOrigin(std::optional<QPointF> anchorOrigin, bool centeredOnActiveScreen, const QSizeF& size,
                            const std::vector<ScreenArea>& screens, std::optional<std::size_t> primaryScreen,
                            const QPointF& pointer, const QPointF& current);

} // namespace vesk

class VeskFloatingPanelController {
public:
    VeskFloatingPanelController(platform::WindowSystem& windowSystem, QSize size, bool dismissOnResignKey,
                                std::function<void()> onDismiss);
    ~VeskFloatingPanelController();
    VeskFloatingPanelController(const VeskFloatingPanelController&) = delete;
    VeskFloatingPanelController& operator=(const VeskFloatingPanelController&) = delete;

    bool isVisible() const;
    void show(bool centeredOnActiveScreen, std::optional<QRect> anchorFrame, const std::function<QWidget*()>& content);
    void toggle(bool centeredOnActiveScreen, std::optional<QRect> anchorFrame,
                const std::function<QWidget*()>& content);
    void hide();
    VeskDraggableFloatingPanel* panel() const { return panel_.get(); }

private:
    platform::WindowSystem& windowSystem_;
    QSize size_;
    bool dismissOnResignKey_;
    std::function<void()> onDismiss_;
    std::unique_ptr<VeskDraggableFloatingPanel> panel_;
    QPointer<QWidget> content_;
    bool hiding_ = false;
};
