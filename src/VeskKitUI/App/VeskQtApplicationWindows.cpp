/*
 * Walks Qt's top-level widgets afresh on each query, so no list has to be kept in step. A WindowID
 * is the widget's address, turned back into a widget by search. isPanel() decides for the listing,
 * activation and hasVisibleWindows() alike which windows are set apart.
 */
#include "VeskKitUI/App/VeskQtApplicationWindows.hpp"

#include <QApplication>
#include <QWidget>

#include "Platform/WindowSystem/WindowSystem.hpp"

namespace {

bool isPanel(const QWidget& widget) {
    const Qt::WindowType type = widget.windowType();
    return !(type == Qt::Window || type == Qt::Dialog) || widget.testAttribute(Qt::WA_ShowWithoutActivating) ||
           widget.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

// Compares addresses and never dereferences the id; one that matches no current widget yields
// null, and the callers then do nothing.
QWidget* widgetFor(VeskApplicationWindows::WindowID id) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (VeskQtApplicationWindows::idOf(*widget) == id) return widget;
    return nullptr;
}

} // namespace

std::vector<VeskApplicationWindows::Window> VeskQtApplicationWindows::windows() const {
    std::vector<Window> list;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Windows never shown (menus kept for later, hidden sheets) are not the application's windows yet.
        if (!widget->isVisible()) continue;
        const bool panel = isPanel(*widget);
        // A disabled window stays in the list but cannot be main; a minimised one still counts as
        // visible in Qt and is listed too.
        list.push_back({idOf(*widget), !panel && widget->isEnabled(), panel, widget->isMinimized()});
    }
    return list;
}

void VeskQtApplicationWindows::activateApplication() {
    if (QApplication::activeWindow()) return;
    // The application is active when one of its windows is: the first shown one that can be.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !widget->isMinimized() && !isPanel(*widget)) {
            activate(*widget);
            return;
        }
}

void VeskQtApplicationWindows::activate(QWidget& widget) const {
    if (windowSystem_)
        windowSystem_->activate(widget.winId());
    else
        widget.activateWindow();
}

void VeskQtApplicationWindows::restore(WindowID window) {
    // Clears the minimised bit alone, so a window that was maximised comes back maximised.
    if (QWidget* widget = widgetFor(window)) widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
}

void VeskQtApplicationWindows::makeKeyAndOrderFront(WindowID window) {
    if (QWidget* widget = widgetFor(window)) {
        widget->show();
        widget->raise();
        activate(*widget);
    }
}

// Minimised windows do not count, so an application with nothing else open answers false.
bool VeskQtApplicationWindows::hasVisibleWindows() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && !widget->isMinimized() && !isPanel(*widget)) return true;
    return false;
}
