/*
 * Follows a left-button drag that began on the grip and compares the pointer with the frame of the
 * window holding it. Moves report each crossing of that border through onTearOffStateChanged; the
 * release cleans up and then reports the drop if the last state was outside. The flags set by
 * press and move are undone in cleanup, which keeps the application-wide cursor pushes and pops
 * paired.
 */
#include "VeskKitUI/Panels/VeskTearOffDragRegion.hpp"

#include <cmath>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

#include "VeskKit/UI/VeskGlassTokens.hpp"

namespace {

constexpr qreal kTearOffThresholdPoints = 8;
constexpr int kHostMarginPoints = 4;
constexpr qreal kGripDotRadius = 1.5;
constexpr qreal kGripDotSpacing = 5;

} // namespace

VeskTearOffDragRegion::VeskTearOffDragRegion(std::function<void(bool)> stateChanged,
                                             std::function<void(QPointF)> dropped, QWidget* parent)
    : QWidget(parent), onTearOffStateChanged(std::move(stateChanged)), onTearOffDropped(std::move(dropped)) {
    setCursor(Qt::OpenHandCursor);
    setMinimumSize(16, 16);
}

VeskTearOffDragRegion::~VeskTearOffDragRegion() {
    // The override cursor would otherwise stay on the whole application if the grip is destroyed
    // in mid-drag.
    if (pushedCursor_) QGuiApplication::restoreOverrideCursor();
}

bool VeskTearOffDragRegion::isOutsideHost(const QRect& windowFrame, const QPointF& pointer) {
    // A 200 by 100 frame at (100, 100) grows to x 96 to 304 and y 96 to 204, so a pointer at x 303
    // is still inside and one at 305 is outside.
    const QRectF host =
        QRectF(windowFrame).adjusted(-kHostMarginPoints, -kHostMarginPoints, kHostMarginPoints, kHostMarginPoints);
    return !host.contains(pointer);
}

void VeskTearOffDragRegion::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    isTracking_ = true;
    isOutsideHost_ = false;
    startScreenPoint_ = event->globalPosition();
    event->accept();
}

void VeskTearOffDragRegion::mouseMoveEvent(QMouseEvent* event) {
    if (!isTracking_ || !window()) return;
    const QPointF d = event->globalPosition() - startScreenPoint_;
    // Small movements change neither cursor nor state: an offset of (5, 6) is about 7.8 and is
    // ignored, (6, 6) is about 8.5 and counts.
    if (std::hypot(d.x(), d.y()) < kTearOffThresholdPoints) return;
    if (!pushedCursor_) {
        QGuiApplication::setOverrideCursor(Qt::ClosedHandCursor);
        pushedCursor_ = true;
    }
    const bool outside = isOutsideHost(window()->frameGeometry(), event->globalPosition());
    // Reports only when the side changes, not on every move.
    if (outside != isOutsideHost_) {
        isOutsideHost_ = outside;
        if (onTearOffStateChanged) onTearOffStateChanged(outside);
    }
}

void VeskTearOffDragRegion::mouseReleaseEvent(QMouseEvent* event) {
    if (!isTracking_ || event->button() != Qt::LeftButton) return;
    // Both values are read before cleanup, which clears the flag. Listeners therefore hear
    // onTearOffStateChanged(false) first and the drop after it.
    const bool wasOutside = isOutsideHost_;
    const QPointF location = event->globalPosition();
    cleanup();
    if (wasOutside && onTearOffDropped) onTearOffDropped(location);
}

void VeskTearOffDragRegion::cleanup() {
    isTracking_ = false;
    if (isOutsideHost_) {
        // Cleared before the callback, so a listener that leads back here does not get a second
        // report.
        isOutsideHost_ = false;
        if (onTearOffStateChanged) onTearOffStateChanged(false);
    }
    if (pushedCursor_) {
        QGuiApplication::restoreOverrideCursor();
        pushedCursor_ = false;
    }
}

void VeskTearOffDragRegion::paintEvent(QPaintEvent*) {
    // Six grip dots in two columns.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VeskGlassTokens::textMuted());
    const QPointF centre = QRectF(rect()).center();
    // Columns lie 2.5 to the left and right of the centre, rows at -5, 0 and 5.
    for (int column = -1; column <= 1; column += 2)
        for (int row = -1; row <= 1; ++row)
            painter.drawEllipse(centre + QPointF(column * kGripDotSpacing / 2, row * kGripDotSpacing), kGripDotRadius,
                                kGripDotRadius);
}
