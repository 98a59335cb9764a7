/*
 * Paints a short status message as a dark rounded capsule with a leading icon and a shadow built
 * from translucent layers. Message and kind are fixed by the constructor; sizeHint measures the
 * text in the widget's font and adds room for the shadow, and capsuleRect takes that room off
 * again. paintEvent then works inward from that rectangle: shadow, body, border, icon, text.
 * Measuring and painting share the constants below, so a changed padding or gap moves both.
 */
#include "VeskKitUI/Glass/VeskToastBanner.hpp"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "VeskKit/UI/VeskGlassTokens.hpp"
#include "VeskKitUI/Foundation/VeskTextStyle.hpp"
#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

namespace {

constexpr qreal kHorizontalPadding = 16;
constexpr qreal kVerticalPadding = 10;
constexpr qreal kIconGap = 8;
constexpr int kIconPoints = 14;
constexpr qreal kFillOpacity = 0.84;
constexpr qreal kShadowOpacity = 0.35;
constexpr qreal kShadowBlurRadius = 12;
constexpr qreal kShadowOffsetY = 4;
// Room around the capsule for the shadow's blur and offset.
constexpr qreal kShadowMargin = 14;
constexpr int kShadowSteps = 8;

const VeskSymbol kErrorSymbol("exclamationmark.triangle.fill");
const VeskSymbol kSuccessSymbol("checkmark.circle.fill");

} // namespace

VeskToastBanner::VeskToastBanner(const QString& message, bool isError, QWidget* parent)
    : QWidget(parent), message_(message), isError_(isError) {
    setFont(vesk::font(VeskTextStyle::callout, QFont::Medium));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(message);
}

const char* VeskToastBanner::symbolName() const { return isError_ ? kErrorSymbol.name : kSuccessSymbol.name; }

// With a 100 wide message and a 17 high font: 14 + 8 + 100 = 122, plus 32 padding and 28 margin is
// 182 wide; 17 + 20 + 28 = 65 high. Rounding up keeps a fractional text width from losing its last
// pixel.
QSize VeskToastBanner::sizeHint() const {
    const QFontMetricsF metrics(font());
    const qreal content = kIconPoints + kIconGap + metrics.horizontalAdvance(message_);
    const qreal height = std::max<qreal>(kIconPoints, metrics.height()) + 2 * kVerticalPadding;
    return QSize(static_cast<int>(std::ceil(content + 2 * kHorizontalPadding + 2 * kShadowMargin)),
                 static_cast<int>(std::ceil(height + 2 * kShadowMargin)));
}

QRectF VeskToastBanner::capsuleRect() const {
    return QRectF(rect()).adjusted(kShadowMargin, kShadowMargin, -kShadowMargin, -kShadowMargin);
}

void VeskToastBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF capsule = capsuleRect();
    const qreal radius = capsule.height() / 2;

    // A soft shadow from stacked, growing capsules of falling opacity.
    for (int step = kShadowSteps; step >= 1; --step) {
        // Spread runs from 6 at step 8 down to 0.75 at step 1. The lowest edge is 4 + 6 = 10 below
        // the capsule, inside the 14 margin; a larger blur or offset needs a larger kShadowMargin,
        // or the widget's edge cuts the shadow.
        const qreal spread = kShadowBlurRadius * step / kShadowSteps / 2;
        QPainterPath layer;
        const QRectF r = capsule.translated(0, kShadowOffsetY).adjusted(-spread, -spread, spread, spread);
        layer.addRoundedRect(r, r.height() / 2, r.height() / 2);
        // The layers overlap, so the opacity is split among them: 255 * 0.35 / 8 truncates to an
        // alpha of 11.
        painter.fillPath(layer, QColor(0, 0, 0, static_cast<int>(255 * kShadowOpacity / kShadowSteps)));
    }

    QPainterPath body;
    body.addRoundedRect(capsule, radius, radius);
    painter.fillPath(body, QColor(0, 0, 0, static_cast<int>(std::lround(255 * kFillOpacity))));
    // The half-pixel inset keeps the 1 wide stroke inside the body.
    const QRectF inner = capsule.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(VeskGlassTokens::borderSubtle(), 1));
    painter.drawRoundedRect(inner, inner.height() / 2, inner.height() / 2);

    const QRectF content =
        capsule.adjusted(kHorizontalPadding, kVerticalPadding, -kHorizontalPadding, -kVerticalPadding);
    const QColor tint = isError_ ? VeskGlassTokens::warning() : VeskGlassTokens::success();
    const QPixmap icon =
        VeskIconRegistry::shared().pixmap(QString::fromLatin1(symbolName()), kIconPoints, devicePixelRatioF(), tint);
    painter.drawPixmap(QPointF(content.left(), content.center().y() - kIconPoints / 2.0), icon);

    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(content.adjusted(kIconPoints + kIconGap, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, message_);
}
