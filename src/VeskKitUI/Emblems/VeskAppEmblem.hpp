#pragma once
// Shows one suite application's emblem in a square of `size` points, in its
// own white-glass colours or, as a template, tinted with the widget's text
// colour. Always asks the renderer for scale 2. GUI thread only.

#include <QColor>
#include <QWidget>

#include "VeskKit/UI/VeskAppIdentity.hpp"

class VeskAppEmblem : public QWidget {
    Q_OBJECT
public:
    VeskAppEmblem(VeskAppIdentity app, qreal size, bool asTemplate, QWidget* parent = nullptr);

    VeskAppIdentity app() const { return app_; }
    qreal emblemSize() const { return size_; }
    bool asTemplate() const { return asTemplate_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Draws the emblem fitted into `square`; a template is tinted with `tint`.
    static void paintEmblem(QPainter& painter, const QRectF& square, VeskAppIdentity app, bool asTemplate,
                            const QColor& tint);
    // Lets every brand mark that names an application show its emblem.
    static void installInBrandMark();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VeskAppIdentity app_;
    qreal size_;
    bool asTemplate_;
};
