#pragma once
// The suite mark's outlines: three eight-cornered pieces in a 64-unit view
// box, origin top-left, y down. Listed in painting order. Any thread.

#include <array>

#include <QPointF>

struct VeskBrandMarkGeometry {
    using Outline = std::array<QPointF, 8>;

    static constexpr double viewBoxSize = 64;
    static const Outline& topRightPiece();
    static const Outline& leftPiece();
    static const Outline& bottomRightPiece();
    static const std::array<Outline, 3>& allPieces();
};
