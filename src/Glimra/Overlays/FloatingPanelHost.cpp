/*
 * Keeps one panel, made when first needed, and swaps the caller's widgets in and out of it; an
 * outgoing widget is hidden at once but deleted on a later turn of the event loop.
 */
#include "Glimra/Overlays/FloatingPanelHost.hpp"

#include <QVBoxLayout>

#include "VeskKitUI/Panels/VeskDraggableFloatingPanel.hpp"

FloatingPanelHost::FloatingPanelHost(platform::WindowSystem& windowSystem) : windowSystem_(windowSystem) {}

FloatingPanelHost::~FloatingPanelHost() = default;

void FloatingPanelHost::show(QWidget* content, QSize size, std::optional<QPoint> origin, platform::WindowLevel level,
                             qreal cornerRadius) {
    if (!panel_) {
        panel_ = std::make_unique<VeskDraggableFloatingPanel>(windowSystem_);
        auto* layout = new QVBoxLayout(panel_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        panel_->onEscapePressed = [this] {
            // Looked up at each press, so the owner may set or change its handler after the panel
            // exists.
            if (onEscapePressed) onEscapePressed();
        };
    }
    if (content_) {
        content_->hide();
        // Deferred, since the call may come from inside one of the content's own handlers.
        content_->deleteLater();
    }
    content_ = content;
    panel_->layout()->addWidget(content);
    panel_->setFixedSize(size);
    if (origin) panel_->move(*origin);
    panel_->setCornerRadius(cornerRadius);
    panel_->showPanel(level);
}

void FloatingPanelHost::hide() {
    if (panel_) panel_->hide();
    if (content_) {
        content_->hide();
        content_->deleteLater();
        content_ = nullptr;
    }
}

bool FloatingPanelHost::isVisible() const { return panel_ && panel_->isVisible(); }
