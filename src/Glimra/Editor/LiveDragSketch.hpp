#pragma once
// The light sketch drawn over the editor canvas while a drawing or crop drag
// runs: one descriptor per crop mode and tool (shape, fill, line width,
// dash, where the colour comes from), made from plain values and painted
// with QPainter. Arrow heads, badges, text and effects appear only after
// release, in the rendered image. GUI thread only (painting).

#include <vector>

#include <QColor>
#include <QPen>
#include <QPolygonF>
#include <QRectF>

#include "GlimraCore/Model/AnnotationColor.hpp"
#include "GlimraCore/Model/AnnotationTool.hpp"
#include "GlimraCore/Model/Geometry.hpp"

class QPainter;

struct LiveDragSketch {
    enum class Shape { none, roundedBox, ellipse, path };
    // Where the stroke's colour comes from: the selected annotation colour, or
    // a fixed colour that does not follow it.
    enum class ColourSource { selected, white, accent };

    struct Input {
        bool isCropMode = false;
        AnnotationTool tool = AnnotationTool::arrow;
        AnnotationColor color;
        double strokeWidth = 4;
        GlimraPoint start;                 // display-normalized
        GlimraPoint end;                   // display-normalized
        std::vector<GlimraPoint> freehand; // display-normalized
        QRectF imageRect;                  // view points
    };

    Shape shape = Shape::none;
    // The drag box in view points; the path for lines and strokes.
    QRectF box;
    QPolygonF path;
    double cornerRadius = 0;
    // Painted under the stroke: the whole box for a crop, else the shape.
    QColor fill = Qt::transparent;
    bool fillsWholeBox = false;
    QColor stroke;
    ColourSource strokeSource = ColourSource::selected;
    double lineWidth = 0;
    // On and off lengths in points; empty for a solid line.
    std::vector<double> dash;
    Qt::PenCapStyle cap = Qt::FlatCap;
    Qt::PenJoinStyle join = Qt::MiterJoin;
    // The stroke lies inside the shape's edge (inset by half the width).
    bool strokeInside = false;

    static LiveDragSketch make(const Input& input);

    // The stroke's pen; Qt counts dash lengths in pen widths.
    QPen pen() const;
    // The shape the stroke follows, inset when it is stroked inside.
    QRectF strokeBox() const;
    void paint(QPainter& painter) const;
};
