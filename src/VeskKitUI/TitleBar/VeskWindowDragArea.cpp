/*
 * Tells a drag on the header background from a double click and hands each to the window system. A
 * left press stores its position; moving far enough from it uses up the press and starts the
 * system move, while a release or double click discards it. Reading the desktop setting and
 * starting the move go through replaceable functions.
 */
#include "VeskKitUI/TitleBar/VeskWindowDragArea.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

#include "VeskKitUI/TitleBar/VeskDesktopTitlebarSetting.hpp"

VeskWindowDragArea::DoubleClickAction VeskWindowDragArea::doubleClickAction(const std::optional<std::string>& setting) {
    // The prefix also covers variants such as "toggle-maximize-vertically".
    if (!setting || setting->starts_with("toggle-maximize")) return DoubleClickAction::maximize;
    if (setting == "minimize") return DoubleClickAction::minimize;
    // "none", and what only the window manager's own title bar can do
    // ("lower", "menu", "toggle-shade").
    return DoubleClickAction::none;
}

VeskWindowDragArea::VeskWindowDragArea(QWidget* parent) : QWidget(parent) {
    doubleClickSetting = [] { return vesk::desktopTitlebarDoubleClickSetting(); };
    startSystemMove = [this] {
        // Looked up at the time of the drag, since the native window may not exist yet at
        // construction.
        QWindow* handle = window()->windowHandle();
        return handle && handle->startSystemMove();
    };
}

void VeskWindowDragArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressPoint_ = event->position();
    // QWidget's own handler would ignore the press and let it travel to the parent, which would
    // then get the moves.
    event->accept();
}

void VeskWindowDragArea::mouseMoveEvent(QMouseEvent* event) {
    // The move starts only once the pointer travels, so clicks and double
    // clicks still arrive here instead of going to the window manager.
    if (!pressPoint_ || !(event->buttons() & Qt::LeftButton)) return;
    // With a drag distance of 10, moving 6 right and 5 down counts as 11 and starts the move.
    if ((event->position() - *pressPoint_).manhattanLength() < QApplication::startDragDistance()) return;
    // Cleared first, so further moves of the same press do not ask for a second system move.
    pressPoint_.reset();
    if (startSystemMove) startSystemMove();
}

void VeskWindowDragArea::mouseReleaseEvent(QMouseEvent* event) {
    pressPoint_.reset();
    QWidget::mouseReleaseEvent(event);
}

void VeskWindowDragArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    // The second press of a double click arrives here and not in mousePressEvent(), so dragging on
    // from it starts no move.
    pressPoint_.reset();
    QWidget* top = window();
    // An empty function counts as an absent setting and so maximises.
    switch (doubleClickAction(doubleClickSetting ? doubleClickSetting() : std::nullopt)) {
    case DoubleClickAction::minimize: top->showMinimized(); break;
    case DoubleClickAction::none: break;
    case DoubleClickAction::maximize:
        if (top->isMaximized())
            top->showNormal();
        else
            top->showMaximized();
        break;
    }
}
