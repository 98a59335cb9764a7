#pragma once
// One floating panel kept for the life of its controller, showing fresh
// content at each show and empty while hidden. Shared by the pills and the
// quick-capture HUD. GUI thread only.

#include <functional>
#include <memory>
#include <optional>

#include <QPoint>
#include <QPointer>
#include <QSize>

#include "Platform/WindowSystem/WindowSystem.hpp"

class QWidget;
class VeskDraggableFloatingPanel;

class FloatingPanelHost {
public:
    explicit FloatingPanelHost(platform::WindowSystem& windowSystem);
    ~FloatingPanelHost();
    FloatingPanelHost(const FloatingPanelHost&) = delete;
    FloatingPanelHost& operator=(const FloatingPanelHost&) = delete;

    // Replaces the content (the panel takes it), sizes the panel, moves it
    // to `origin` when given and shows it at `level` without activating.
    // `cornerRadius` is the content's rounded outline (negative: a capsule).
    void show(QWidget* content, QSize size, std::optional<QPoint> origin, platform::WindowLevel level,
              qreal cornerRadius);
    // Hides the panel and drops its content.
    void hide();

    bool isVisible() const;
    // Made by the first show; nothing before.
    VeskDraggableFloatingPanel* panel() const { return panel_.get(); }
    QWidget* content() const { return content_; }
    // Escape pressed while the panel has the keyboard.
    std::function<void()> onEscapePressed;

private:
    platform::WindowSystem& windowSystem_;
    std::unique_ptr<VeskDraggableFloatingPanel> panel_;
    QPointer<QWidget> content_;
};
