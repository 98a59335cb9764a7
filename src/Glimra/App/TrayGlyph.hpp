#pragma once
// The tray icon's picture: the state's symbol in its tint, ringed by a dark
// outline, so it reads on light and dark panels alike whatever the desktop's
// palette says. GUI thread only (it paints pixmaps).

#include <QColor>
#include <QIcon>
#include <QImage>

class TrayGlyph {
public:
    TrayGlyph() = delete;

    // Light fill for the idle icon; the recording tints come from the caller.
    static QColor idleFill();
    static QColor outline();

    // One square picture `size` pixels wide; transparent where nothing is drawn.
    static QImage render(const QString& symbolName, int size, const QColor& fill);
    // Every tray size of the symbol.
    static QIcon icon(const QString& symbolName, const QColor& fill);
};
