/*
 * Widget painting and the hook given to the brand mark share one static routine, which asks the
 * renderer for an image, recolours it if it is a template and scales it into the target square.
 * The hook asks for the full-colour form, so its tint is an empty colour.
 */
#include "VeskKitUI/Emblems/VeskAppEmblem.hpp"

#include <cmath>

#include <QPainter>

#include "VeskKit/Emblems/VeskEmblemRenderer.hpp"
#include "VeskKitUI/Brand/VeskBrandMark.hpp"

namespace {

// The view does not follow the screen's backing scale.
constexpr qreal kEmblemScale = 2;

} // namespace

// A size that is NaN, infinite, zero or negative becomes 0, which gives an empty size hint and
// makes paintEmblem return early.
VeskAppEmblem::VeskAppEmblem(VeskAppIdentity app, qreal size, bool asTemplate, QWidget* parent)
    : QWidget(parent), app_(app), size_(std::isfinite(size) && size > 0 ? size : 0), asTemplate_(asTemplate) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize VeskAppEmblem::sizeHint() const {
    // Capped before the cast so a huge size still fits an int; 22.5 rounds up to 23.
    const int side = static_cast<int>(std::ceil(std::min<qreal>(size_, QWIDGETSIZE_MAX)));
    return QSize(side, side);
}

void VeskAppEmblem::paintEmblem(QPainter& painter, const QRectF& square, VeskAppIdentity app, bool asTemplate,
                                const QColor& tint) {
    if (square.isEmpty()) return;
    const VeskEmblemImage emblem = VeskEmblemRenderer::image(app, square.width(), kEmblemScale, asTemplate);
    QImage shown = emblem.image;
    if (emblem.isTemplate) {
        shown = emblem.image.copy();
        QPainter tinter(&shown);
        // SourceIn keeps the image's alpha and replaces its colour: a half-transparent pixel under
        // an opaque tint becomes the tint at half opacity.
        tinter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tinter.fillRect(shown.rect(), tint);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(square, shown, QRectF(shown.rect()));
    painter.restore();
}

void VeskAppEmblem::installInBrandMark() {
    VeskBrandMark::setEmblemRenderer([](QPainter& painter, const QRectF& square, VeskAppIdentity identity) {
        paintEmblem(painter, square, identity, false, QColor());
        return true;
    });
}

void VeskAppEmblem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRectF square(QPointF(0, 0), QSizeF(size_, size_));
    square.moveCenter(QRectF(rect()).center());
    paintEmblem(painter, square, app_, asTemplate_, palette().color(QPalette::WindowText));
}
