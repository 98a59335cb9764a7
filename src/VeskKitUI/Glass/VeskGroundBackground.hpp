#pragma once
// The full-window ground: a palette's three-stop diagonal gradient under a
// soft white glow in the top-left corner. GUI thread only.

#include <QWidget>

#include "VeskKit/UI/VeskProductPalette.hpp"

class VeskGroundBackground : public QWidget {
    Q_OBJECT
public:
    explicit VeskGroundBackground(VeskProductPalette palette, QWidget* parent = nullptr);

    VeskProductPalette palette() const { return palette_; }
    void setPalette(VeskProductPalette palette);

    // Paints the ground over `area`; for views that draw it themselves.
    static void paint(QPainter& painter, const QRectF& area, VeskProductPalette palette);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeskProductPalette palette_;
};
