#pragma once
// Which window-system monitor and which captured display a Qt screen stands
// for, shared by the overlays that cover screens. GUI thread.

#include <vector>

#include <QRect>

#include "Platform/WindowSystem/WindowSystem.hpp"

class QScreen;

namespace glimra::overlays {

// The window system's pixels of a rectangle of Qt's global points on a
// screen: the screen keeps its native top-left, sizes scale.
QRect pixelsOn(const QRectF& points, const QRect& screen, qreal ratio);

// The monitor a screen stands for: same name, else same pixels, else one made
// from the screen.
platform::Monitor monitorFor(const QScreen& screen, const std::vector<platform::Monitor>& monitors);

// A display frame in points matches a screen's integer geometry up to rounding.
bool sameFrame(const QRectF& frame, const QRect& geometry);

} // namespace glimra::overlays
