#pragma once
// One mark placed on a screenshot, in normalized image coordinates (0...1,
// origin top-left, y downward), with the geometry the editor uses to select
// and move it. The constructor clamps; assignment and decoding do not.

#include <cstdint>
#include <string>
#include <vector>

#include <QUuid>

#include "GlimraCore/Model/AnnotationColor.hpp"
#include "GlimraCore/Model/AnnotationTool.hpp"
#include "GlimraCore/Model/Geometry.hpp"
#include "Platform/JSON.hpp"

struct AnnotationItem {
    QUuid id;
    AnnotationTool tool = AnnotationTool::arrow;
    // Arrow tail, one corner of a box-like tool, or the anchor of a badge or text.
    GlimraPoint startPoint;
    // Arrow head or the opposite corner.
    GlimraPoint endPoint;
    // The stroke of freehand and highlighter items; empty otherwise.
    std::vector<GlimraPoint> freehandPoints;
    AnnotationColor color = AnnotationColor::crimson;
    double strokeWidth = 1;
    std::string text;
    std::int64_t stepNumber = 1;
    double blurIntensity = 4;
    double loupeMagnification = 1.3;

    AnnotationItem() = default;
    // Points clamped to the unit square, stroke width at least 1 (NaN gives 1),
    // step number at least 1, blur 4...40, loupe magnification 1.3...4.
    AnnotationItem(QUuid id, AnnotationTool tool, GlimraPoint startPoint, GlimraPoint endPoint,
                   std::vector<GlimraPoint> freehandPoints, AnnotationColor color, double strokeWidth, std::string text,
                   std::int64_t stepNumber, double blurIntensity, double loupeMagnification);

    // The rectangle spanned by the two points; freehand points are ignored.
    GlimraRect normalizedRect() const;
    // Where the item counts as selected; not clipped to the image.
    GlimraRect selectionBounds() const;
    // An arrow is hit within 0.025 of its segment, anything else inside its
    // selection bounds (minimum edges included, maximum edges excluded).
    bool hitTest(GlimraPoint normalizedPoint) const;
    // A copy moved by (dx, dy), same id. The offset is limited so that every
    // point of the item stays inside the unit square: an item pushed against an
    // edge stops there with its shape intact.
    AnnotationItem translated(double dx, double dy) const;

    bool operator==(const AnnotationItem&) const = default;
};

// Every key is required on decoding; values are stored as read. Throws
// platform::JSONError.
void to_json(platform::JSON& json, const AnnotationItem& item);
void from_json(const platform::JSON& json, AnnotationItem& item);
