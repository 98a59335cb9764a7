/*
 * Builds Qt mouse and key events and sends them synchronously, so the widget has handled each one
 * when the call returns. Clicks and drags are put together by the caller from press, move and
 * release, while typed text goes out as one key press and release per character.
 */
#pragma once
// Pointer and key input delivered straight to a widget, as the window
// system would hand it over.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace editortest {

inline void mouse(QWidget* widget, QEvent::Type type, QPoint at) {
    // Qt reports a move with no causing button but the left one held, and a release with the left
    // one causing it and none held any more.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
inline void press(QWidget* widget, QPoint at) { mouse(widget, QEvent::MouseButtonPress, at); }
inline void move(QWidget* widget, QPoint at) { mouse(widget, QEvent::MouseMove, at); }
inline void release(QWidget* widget, QPoint at) { mouse(widget, QEvent::MouseButtonRelease, at); }

inline void key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

inline void type(QWidget* widget, const QString& text) {
    // The key code is 0; a text field inserts the character from the event's text.
    for (const QChar c : text) key(widget, 0, Qt::NoModifier, QString(c));
}

} // namespace editortest
