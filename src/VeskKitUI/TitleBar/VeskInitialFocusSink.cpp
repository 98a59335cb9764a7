/*
 * Gives the window's first keyboard focus a place to rest, and passes it on at the first plain Tab
 * press. The install helper keeps one sink per window, as a direct child that the window owns.
 */
#include "VeskKitUI/TitleBar/VeskInitialFocusSink.hpp"

#include <QKeyEvent>

VeskInitialFocusSink::VeskInitialFocusSink(QWidget* parent) : QWidget(parent) {
    // Keeps Tab and clicks from focusing it; setFocus() called from code still works.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(0, 0);
    setObjectName(QStringLiteral("veskInitialFocusSink"));
}

// Caught here because QWidget::event() uses up Tab for its own focus change before keyPressEvent()
// would see it.
bool VeskInitialFocusSink::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            // The first control in the window's Tab chain takes over.
            for (QWidget* next = window()->nextInFocusChain(); next && next != window();
                 next = next->nextInFocusChain())
                if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()) {
                    next->setFocus(Qt::TabFocusReason);
                    break;
                }
            return true;
        }
    }
    return QWidget::event(event);
}

namespace vesk {

VeskInitialFocusSink* installInitialFocusSinkIfNeeded(QWidget& window) {
    if (auto* sink = window.findChild<VeskInitialFocusSink*>(QString(), Qt::FindDirectChildrenOnly)) return sink;
    auto* sink = new VeskInitialFocusSink(&window);
    // A child added to an already visible window stays hidden until shown, and a hidden widget
    // cannot hold the focus.
    sink->show();
    return sink;
}

} // namespace vesk
