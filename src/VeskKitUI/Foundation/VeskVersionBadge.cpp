/*
 * Draws a version text inside a capsule and fixes the widget's size to fit it. The constructor
 * sets the font and accessible name; after that sizeHint() and paintEvent() both work from text(),
 * font() and the same inset constants, so what is measured matches what is drawn.
 */
#include "VeskKitUI/Foundation/VeskVersionBadge.hpp"

#include <cmath>

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include "VeskKit/UI/VeskGlassTokens.hpp"

namespace {

constexpr int kFontPixelSize = 10;
constexpr qreal kHorizontalInsetPoints = 7.0;
constexpr qreal kVerticalInsetPoints = 2.5;
constexpr qreal kBorderWidthPoints = 1.0;

QFont badgeFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Lists the preferred family first and keeps the system's fixed font as the fallback.
    font.setFamilies({QStringLiteral("DejaVu Sans Mono"), font.family()});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(kFontPixelSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

VeskVersionBadge::VeskVersionBadge(VeskAppVersion version, bool showBuild, QWidget* parent)
    : QWidget(parent), version_(std::move(version)), showBuild_(showBuild) {
    setFont(badgeFont());
    setAttribute(Qt::WA_TranslucentBackground);
    // With a fixed policy, a layout keeps the badge at its size hint instead of stretching the
    // capsule.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text());
}

QString VeskVersionBadge::text() const {
    return QString::fromStdString(showBuild_ ? version_.detailedDisplay() : version_.tag());
}

QSize VeskVersionBadge::sizeHint() const {
    const QFontMetricsF metrics(font());
    const qreal width = metrics.horizontalAdvance(text()) + 2 * kHorizontalInsetPoints;
    const qreal height = metrics.height() + 2 * kVerticalInsetPoints;
    // Rounded up so a fraction never cuts the text: 42.3 wide plus two insets of 7 is 56.3, which
    // becomes 57.
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

void VeskVersionBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    // Half the height turns both ends into half circles.
    const qreal radius = bounds.height() / 2;

    QPainterPath capsule;
    capsule.addRoundedRect(bounds, radius, radius);
    painter.fillPath(capsule, VeskGlassTokens::surface2());

    // Stroked inside the shape: the pen runs half a width in from the edge.
    const qreal inset = kBorderWidthPoints / 2;
    // A pen is centred on its path, so the path moves in by half the pen width. At a height of 18
    // the border rectangle is 17 high with a radius of 8.5.
    const QRectF borderRect = bounds.adjusted(inset, inset, -inset, -inset);
    QPen pen(VeskGlassTokens::borderSubtle(), kBorderWidthPoints);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(borderRect, borderRect.height() / 2, borderRect.height() / 2);

    painter.setPen(VeskGlassTokens::textSecondary());
    painter.setFont(font());
    painter.drawText(
        bounds.adjusted(kHorizontalInsetPoints, kVerticalInsetPoints, -kHorizontalInsetPoints, -kVerticalInsetPoints),
        Qt::AlignCenter, text());
}
