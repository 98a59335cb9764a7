/*
 * Converts between Qt's screen geometry in points and the window system's monitors in pixels, and
 * compares frames with a rounding tolerance.
 */
#include "Glimra/Overlays/ScreenMonitors.hpp"

#include <cmath>

#include <QScreen>
#include <QString>

namespace glimra::overlays {

namespace {

// Frames in points may differ from a screen's integer geometry by rounding.
constexpr qreal kFrameTolerancePoints = 0.5;

} // namespace

// Just the offset within the screen is scaled. On a screen at (1920, 0) with ratio 2, a 300 by 200
// rectangle at (2020, 50) becomes 600 by 400 at (2120, 100).
QRect pixelsOn(const QRectF& points, const QRect& screen, qreal ratio) {
    const QPointF offset = (points.topLeft() - QPointF(screen.topLeft())) * ratio;
    return QRect(screen.topLeft() + offset.toPoint(),
                 QSize(int(std::lround(points.width() * ratio)), int(std::lround(points.height() * ratio))));
}

platform::Monitor monitorFor(const QScreen& screen, const std::vector<platform::Monitor>& monitors) {
    const QRect pixels = pixelsOn(QRectF(screen.geometry()), screen.geometry(), screen.devicePixelRatio());
    // Names are tried across the whole list first, so a later name match beats an earlier geometry
    // match.
    for (const auto& m : monitors)
        if (QString::fromStdString(m.name) == screen.name()) return m;
    for (const auto& m : monitors)
        if (m.geometry == pixels) return m;
    return {screen.name().toStdString(), pixels, false};
}

bool sameFrame(const QRectF& frame, const QRect& geometry) {
    return std::abs(frame.x() - geometry.x()) <= kFrameTolerancePoints &&
           std::abs(frame.y() - geometry.y()) <= kFrameTolerancePoints &&
           std::abs(frame.width() - geometry.width()) <= kFrameTolerancePoints &&
           std::abs(frame.height() - geometry.height()) <= kFrameTolerancePoints;
}

} // namespace glimra::overlays
