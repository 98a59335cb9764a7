/*
 * Opens one floating panel per pinned picture and routes what its view reports back to the entry
 * stored under that pin's id. pin() builds the entry, wires the view's callbacks and shows the
 * panel. applyScale(), copy(), edit() and close() then look the id up again, so a call for a pin
 * that has gone does nothing. The view holds a reference to the entry's state, so a change made
 * here appears once refresh() is called.
 */
#include "Glimra/Overlays/PinnedScreenshotManager.hpp"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "Glimra/Overlays/PinnedScreenshotLayout.hpp"
#include "VeskKitUI/Panels/VeskDraggableFloatingPanel.hpp"

// Held through unique_ptr because its address must not change: the view refers to `state`, and the
// badge's timeout keeps a raw pointer to the entry.
struct PinnedScreenshotManager::Entry {
    std::unique_ptr<VeskDraggableFloatingPanel> panel;
    PinnedScreenshotView* view = nullptr;
    QSizeF baseSize;
    PinnedItemUIState state;
    QTimer badge;
    QImage image;
    std::string title;
    OnCopy onCopy;
    OnEdit onEdit;
};

PinnedScreenshotManager::PinnedScreenshotManager(platform::WindowSystem& windowSystem) : windowSystem_(windowSystem) {}

PinnedScreenshotManager::~PinnedScreenshotManager() { closeAll(); }

QUuid PinnedScreenshotManager::pin(QImage image, std::string title, VeskLanguage language, OnCopy onCopy,
                                   OnEdit onEdit) {
    const QUuid id = QUuid::createUuid();
    auto entry = std::make_unique<Entry>();
    // A pointer outside every screen falls back to the primary one. With no screen at all the
    // ratio is taken as 2.0 and the panel is not moved.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    const qreal scale = screen ? screen->devicePixelRatio() : 2.0;
    const QSizeF size = glimra::overlays::pinPanelSize(image.size(), scale);
    entry->baseSize = size;
    entry->image = image;
    entry->title = std::move(title);
    entry->onCopy = std::move(onCopy);
    entry->onEdit = std::move(onEdit);
    entry->badge.setSingleShot(true);
    Entry* raw = entry.get();
    // The timer is a member of the entry that `raw` points to, so this cannot run once the entry
    // is destroyed.
    QObject::connect(&entry->badge, &QTimer::timeout, this, [raw] {
        raw->state.copiedFlash = false;
        if (raw->view) raw->view->refresh();
    });

    entry->panel = std::make_unique<VeskDraggableFloatingPanel>(windowSystem_);
    auto* layout = new QVBoxLayout(entry->panel.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new PinnedScreenshotView(std::move(image), language, entry->state);
    entry->view = view;
    layout->addWidget(view);
    // The callbacks capture the id instead of the entry, so one that arrives after close() finds
    // nothing.
    entry->panel->onEscapePressed = [this, id] { close(id); };
    view->onResizeScale = [this, id](double s) { applyScale(id, s); };
    view->onScrollZoom = [this, id](double delta) {
        if (const auto* s = state(id)) applyScale(id, glimra::overlays::pinZoomed(s->scale, delta));
    };
    view->onCopy = [this, id] { copy(id); };
    view->onEdit = [this, id] { edit(id); };
    // Closing from the pin's own button: let the click finish before the panel goes.
    view->onClose = [this, id] { QTimer::singleShot(0, this, [this, id] { close(id); }); };

    entry->panel->setFixedSize(size.toSize());
    if (screen) {
        // The entry is not in the map yet, so the first pin passes 0 and the second 1. Closing a
        // pin lowers the number for the next one.
        const QPointF origin =
            glimra::overlays::pinOrigin(QRectF(screen->availableGeometry()), size, int(entries_.size()));
        entry->panel->move(origin.toPoint());
    }
    VeskDraggableFloatingPanel* panel = entry->panel.get();
    entries_.emplace(id, std::move(entry));
    // Creates the native window. Before that windowHandle() is null and could not be dereferenced
    // on the next line.
    panel->winId();
    windowSystem_.setSticky(*panel->windowHandle(), true);
    panel->setCornerRadius(PinnedScreenshotView::kCornerRadius);
    panel->showPanel(platform::WindowLevel::statusBar);
    return id;
}

// Takes the entry out of the map first, so a nested call with the same id returns at once. The
// panel is deleted later from the event loop because this may be running inside one of its own
// callbacks. closeAll() passes the map's own key, so `id` must not be read after the erase.
void PinnedScreenshotManager::close(const QUuid& id) {
    const auto it = entries_.find(id);
    if (it == entries_.end()) return;
    std::unique_ptr<Entry> entry = std::move(it->second);
    entries_.erase(it);
    entry->badge.stop();
    entry->panel->hide();
    entry->view = nullptr;
    entry->panel.release()->deleteLater();
}

void PinnedScreenshotManager::closeAll() {
    while (!entries_.empty()) close(entries_.begin()->first);
}

VeskDraggableFloatingPanel* PinnedScreenshotManager::panel(const QUuid& id) const {
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second->panel.get();
}

PinnedScreenshotView* PinnedScreenshotManager::view(const QUuid& id) const {
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second->view;
}

// The pointer leads into the entry and holds only until that pin is closed.
const PinnedItemUIState* PinnedScreenshotManager::state(const QUuid& id) const {
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : &it->second->state;
}

QSizeF PinnedScreenshotManager::baseSize(const QUuid& id) const {
    const auto it = entries_.find(id);
    return it == entries_.end() ? QSizeF() : it->second->baseSize;
}

// Stores the clamped scale, then lays the panel out from its current geometry and the unscaled
// base size. With the limits 0.4 to 2.5, a request for 2.6 is stored as 2.5.
void PinnedScreenshotManager::applyScale(const QUuid& id, double scale) {
    const auto it = entries_.find(id);
    if (it == entries_.end()) return;
    Entry& e = *it->second;
    e.state.scale = glimra::overlays::clampPinScale(scale);
    const QRectF frame = glimra::overlays::scaledPinFrame(QRectF(e.panel->geometry()), e.baseSize, e.state.scale);
    e.panel->setFixedSize(frame.size().toSize());
    e.panel->move(frame.topLeft().toPoint());
}

void PinnedScreenshotManager::copy(const QUuid& id) {
    const auto it = entries_.find(id);
    if (it == entries_.end()) return;
    Entry& e = *it->second;
    if (e.onCopy) e.onCopy(e.image);
    e.state.copiedFlash = true;
    e.badge.start(badgeMilliseconds_); // restarts: the badge lasts 1.5 s after the last copy
    if (e.view) e.view->refresh();
}

void PinnedScreenshotManager::edit(const QUuid& id) {
    const auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // close() destroys the entry, so the picture, title and callback are copied out first. The
    // callback then runs with the pin already gone.
    const QImage image = it->second->image;
    const std::string title = it->second->title;
    const OnEdit onEdit = it->second->onEdit;
    close(id);
    if (onEdit) onEdit(image, title);
}
