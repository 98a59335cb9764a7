#pragma once
// One pin's picture: faded by its opacity, framed (accent while hovered),
// the tool strip while hovered or the "Ctrl+V Ready" badge after a copy, a
// context menu, double-click to edit, the wheel to zoom (Alt: fade), and
// Ctrl+drag to drag the picture out as PNG. A plain drag moves the panel
// (the panel's own handling). GUI thread only.

#include <functional>

#include <QImage>
#include <QWidget>

#include "VeskKit/Localization/VeskLanguage.hpp"

class QLabel;
class QMenu;
class QMimeData;
class QSlider;

struct PinnedItemUIState {
    double opacity = 1.0;
    double scale = 1.0;
    bool isHovering = false;
    bool copiedFlash = false;
};

class PinnedScreenshotView : public QWidget {
public:
    // The picture's rounded outline.
    static constexpr qreal kCornerRadius = 10;
    PinnedScreenshotView(QImage image, VeskLanguage language, PinnedItemUIState& state, QWidget* parent = nullptr);

    // Shows the state after the manager changed it.
    void refresh();
    QMenu* buildContextMenu(QWidget* parent);
    // What a drag out carries: the picture as image/png.
    static QMimeData* dragData(const QImage& image);

    std::function<void(double)> onResizeScale;
    std::function<void()> onCopy;
    std::function<void()> onEdit;
    std::function<void()> onClose;
    // A wheel step for zooming (the manager applies it).
    std::function<void(double)> onScrollZoom;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeStrip();

    QImage image_;
    VeskLanguage language_;
    PinnedItemUIState& state_;
    QWidget* strip_;
    QWidget* tools_;
    QLabel* badge_;
    QSlider* slider_;
};
