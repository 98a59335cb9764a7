#pragma once
// An invisible widget that takes the window's initial keyboard focus in
// place of its first control. It is outside the Tab chain and never gets
// mouse events; Tab moves the focus on to the window's first control.
// GUI thread only.

#include <QWidget>

class VeskInitialFocusSink : public QWidget {
    Q_OBJECT
public:
    explicit VeskInitialFocusSink(QWidget* parent);

protected:
    bool event(QEvent* event) override;
};

namespace vesk {
// The window's sink, added as its last child when it has none.
VeskInitialFocusSink* installInitialFocusSinkIfNeeded(QWidget& window);
} // namespace vesk
