/*
 * Holds the corner coordinates of the suite mark as constant tables, each built once on first use
 * and then returned by reference. Corners run clockwise on screen, and the last does not repeat
 * the first, so whoever draws an outline has to close it. Scaling by side / 64 fits a piece to a
 * square: at a side of 32, (31.95, 3.93) lands at (15.975, 1.965).
 */
#include "VeskKitUI/Brand/VeskBrandMarkGeometry.hpp"

const VeskBrandMarkGeometry::Outline& VeskBrandMarkGeometry::topRightPiece() {
    static const Outline outline{{{31.95, 3.93},
                                  {46.21, 12.7},
                                  {46.21, 28.72},
                                  {60.73, 37.39},
                                  {49.34, 43.59},
                                  {34.02, 34.57},
                                  {34.07, 18.85},
                                  {20.96, 10.63}}};
    return outline;
}

const VeskBrandMarkGeometry::Outline& VeskBrandMarkGeometry::leftPiece() {
    static const Outline outline{{{17.69, 12.39},
                                  {29.83, 19.8},
                                  {29.83, 34.67},
                                  {13.65, 44.25},
                                  {13.71, 59.01},
                                  {1.81, 51.66},
                                  {1.86, 38.05},
                                  {17.69, 28.47}}};
    return outline;
}

const VeskBrandMarkGeometry::Outline& VeskBrandMarkGeometry::bottomRightPiece() {
    static const Outline outline{{{31.95, 38.1},
                                  {48.48, 47.98},
                                  {62.19, 40.27},
                                  {62.19, 51.66},
                                  {48.08, 60.07},
                                  {31.9, 50.8},
                                  {16.28, 59.62},
                                  {16.33, 47.27}}};
    return outline;
}

// Copies the three outlines into an array of its own, so its elements are not the objects the
// single-piece functions return.
const std::array<VeskBrandMarkGeometry::Outline, 3>& VeskBrandMarkGeometry::allPieces() {
    static const std::array<Outline, 3> pieces{topRightPiece(), leftPiece(), bottomRightPiece()};
    return pieces;
}
