/*
 * Builds one fixed dark palette and puts it on a studio window and on the menus opened from it.
 * apply() sets the palette on the window, then installs an application-wide event filter that
 * belongs to that window. The filter waits for a menu's polish event and copies the window's
 * palette at that moment.
 */
#include "Glimra/Studio/StudioPalette.hpp"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>

#include "VeskKit/UI/VeskProductPalette.hpp"

namespace {

// Opaque colours: menus and fields are drawn without the glass behind them.
const QColor kText(245, 242, 245);
// Also used for placeholder text in every group, not just for disabled widgets.
const QColor kDisabledText(128, 116, 126);
const QColor kBase(36, 20, 32);
const QColor kAlternateBase(46, 26, 41);
const QColor kButton(58, 34, 52);
const QColor kLight(104, 74, 96);
const QColor kMidlight(84, 56, 77);
const QColor kMid(70, 44, 63);
const QColor kDark(12, 5, 10);
const QColor kShadow(0, 0, 0);
const QColor kToolTipBase(30, 16, 27);
const QColor kLink(255, 138, 168);

} // namespace

// In 8-bit terms roughly (20, 8, 18), darker than the field and button colours above.
QColor StudioPalette::background() { return QColor::fromRgbF(0.08f, 0.03f, 0.07f, 1.0f); }

QPalette StudioPalette::make() {
    QPalette palette;
    const QColor accent = VeskProductPalette(VeskProductPalette::deepCrimson).accentColor();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        const QColor text = disabled ? kDisabledText : kText;
        palette.setColor(group, QPalette::Window, background());
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, kBase);
        palette.setColor(group, QPalette::AlternateBase, kAlternateBase);
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::PlaceholderText, kDisabledText);
        palette.setColor(group, QPalette::Button, kButton);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::BrightText, Qt::white);
        palette.setColor(group, QPalette::Light, kLight);
        palette.setColor(group, QPalette::Midlight, kMidlight);
        palette.setColor(group, QPalette::Mid, kMid);
        palette.setColor(group, QPalette::Dark, kDark);
        palette.setColor(group, QPalette::Shadow, kShadow);
        // A disabled selection loses the accent and turns to the muted mid tone, with dimmed text
        // to match.
        palette.setColor(group, QPalette::Highlight, disabled ? kMid : accent);
        palette.setColor(group, QPalette::HighlightedText, disabled ? kDisabledText : Qt::white);
        palette.setColor(group, QPalette::ToolTipBase, kToolTipBase);
        palette.setColor(group, QPalette::ToolTipText, kText);
        palette.setColor(group, QPalette::Link, kLink);
        palette.setColor(group, QPalette::LinkVisited, kLink);
    }
    return palette;
}

// The window is the QObject parent, so the filter is deleted with it and the reference doesn't
// outlive its target. Qt drops a deleted filter from the application by itself.
StudioPalette::StudioPalette(QWidget& window) : QObject(&window), window_(window) {}

void StudioPalette::apply(QWidget& window) {
    window.setPalette(make());
    window.setAutoFillBackground(true);
    // The filter sits on the application because a menu's events don't pass through the window.
    // Each call adds another filter, so one call per window is enough.
    if (qApp) qApp->installEventFilter(new StudioPalette(window));
}

bool StudioPalette::eventFilter(QObject* watched, QEvent* event) {
    // A menu is polished once, before it is first shown.
    if (event->type() == QEvent::Polish) {
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            const QWidget* owner = menu->parentWidget();
            // window() climbs from the menu's parent to its top-level widget, so the parent may be
            // nested at any depth. Menus without a parent, or from another window, keep their own
            // palette.
            if (owner && owner->window() == &window_) menu->setPalette(window_.palette());
        }
    }
    // The event is only observed; returning true would keep the widget from receiving its own
    // polish event.
    return false;
}
