/*
 * Paints a square brand mark, either an application's emblem or the built-in suite mark.
 * paintMark() resolves the style to an identity and offers it to the installed renderer; without
 * an identity or a renderer, or when the renderer declines, paintSuiteMark() draws instead. The
 * renderer and the identity provider are shared by the whole process, and setting them does not
 * repaint marks already on screen.
 */
#include "VeskKitUI/Brand/VeskBrandMark.hpp"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "VeskKitUI/Brand/VeskBrandMarkGeometry.hpp"

namespace {

const QColor kBodyMiddle(0xEE, 0xF1, 0xF6);
const QColor kBodyEnd(0xC3, 0xCA, 0xD8);
constexpr qreal kBodyMiddleLocation = 0.55;
constexpr qreal kSheenStart = 0.3;
constexpr qreal kSheenPeak = 0.5;
constexpr qreal kSheenEnd = 0.7;
constexpr qreal kSheenPeakOpacity = 0.55;

VeskBrandMark::EmblemRenderer& emblemRenderer() {
    static VeskBrandMark::EmblemRenderer renderer;
    return renderer;
}

VeskBrandMark::CurrentIdentityProvider& currentIdentityProvider() {
    static VeskBrandMark::CurrentIdentityProvider provider = [] { return VeskAppIdentity::current(); };
    return provider;
}

} // namespace

void VeskBrandMark::setEmblemRenderer(EmblemRenderer renderer) { emblemRenderer() = std::move(renderer); }

void VeskBrandMark::setCurrentIdentityProvider(CurrentIdentityProvider provider) {
    // An empty provider restores the default, so paintMark() can call it without a check.
    currentIdentityProvider() = provider ? std::move(provider) : [] { return VeskAppIdentity::current(); };
}

VeskBrandMark::VeskBrandMark(qreal size, VeskBrandMarkStyle style, QWidget* parent)
    : QWidget(parent), size_(std::isfinite(size) && size > 0 ? size : 0), style_(style) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize VeskBrandMark::sizeHint() const {
    // Rounds up so that a fractional mark is not clipped: 20.5 asks for 21 pixels. The cap comes
    // before the cast, as a double beyond the range of int has no defined conversion.
    const int side = static_cast<int>(std::ceil(std::min<qreal>(size_, QWIDGETSIZE_MAX)));
    return QSize(side, side);
}

void VeskBrandMark::paintMark(QPainter& painter, const QRectF& square, const VeskBrandMarkStyle& style) {
    std::optional<VeskAppIdentity> identity;
    switch (style.kind()) {
    case VeskBrandMarkStyle::Kind::app: identity = style.identity(); break;
    case VeskBrandMarkStyle::Kind::currentApp: identity = currentIdentityProvider()(); break;
    case VeskBrandMarkStyle::Kind::sorvikSuite: break;
    }
    if (identity && emblemRenderer()) {
        // Keeps pen, brush and transform changes made by a renderer that declines from leaking
        // into the suite mark.
        painter.save();
        const bool drawn = emblemRenderer()(painter, square, *identity);
        painter.restore();
        if (drawn) return;
    }
    paintSuiteMark(painter, square);
}

void VeskBrandMark::paintSuiteMark(QPainter& painter, const QRectF& square) {
    const qreal w = square.width();
    const qreal h = square.height();
    // Both gradients span the whole square, not single pieces, so the shading runs on from one
    // piece to the next.
    QLinearGradient body(square.topLeft(), square.bottomRight());
    body.setColorAt(0.0, Qt::white);
    body.setColorAt(kBodyMiddleLocation, kBodyMiddle);
    body.setColorAt(1.0, kBodyEnd);

    QLinearGradient sheen(square.bottomLeft(), square.topRight());
    sheen.setColorAt(kSheenStart, QColor(255, 255, 255, 0));
    QColor peak(255, 255, 255);
    peak.setAlphaF(kSheenPeakOpacity);
    sheen.setColorAt(kSheenPeak, peak);
    sheen.setColorAt(kSheenEnd, QColor(255, 255, 255, 0));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal unit = VeskBrandMarkGeometry::viewBoxSize;
    for (const auto& outline : VeskBrandMarkGeometry::allPieces()) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (std::size_t i = 0; i < outline.size(); ++i) {
            // Maps view-box units to the square: in a square 64 wide, a point at half of
            // viewBoxSize lands 32 to the right of its left edge.
            const QPointF p(square.left() + outline[i].x() * w / unit, square.top() + outline[i].y() * h / unit);
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        path.closeSubpath();
        painter.fillPath(path, body);
        painter.fillPath(path, sheen);
    }
    painter.restore();
}

void VeskBrandMark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSizeF side(size_, size_);
    QRectF square(QPointF(0, 0), side);
    // A 20.5 mark in a 21 pixel widget starts at 0.25, leaving the same margin on both sides.
    square.moveCenter(QRectF(rect()).center());
    paintMark(painter, square, style_);
}
