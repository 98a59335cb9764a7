#pragma once
// The studio's dark palette. Every role that the menu bar, menus, check boxes,
// scroll bars, fields and tooltips read is set in every colour group, so the
// studio looks the same under a light or a dark desktop theme. GUI thread only.

#include <QColor>
#include <QObject>
#include <QPalette>

class QWidget;

class StudioPalette : public QObject {
    Q_OBJECT
public:
    static QColor background();
    static QPalette make();

    // Gives `window` the palette, and every menu that later pops up from
    // inside it too (menus are windows of their own and inherit nothing).
    static void apply(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit StudioPalette(QWidget& window);
    QWidget& window_;
};
