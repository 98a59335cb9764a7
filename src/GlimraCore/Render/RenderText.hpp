#pragma once
// One line of drawn text for the renderer: the font for a weight at a
// fractional pixel size, the line's box, and drawing the line by that box.
// Inter Display (Inter when missing) stands for the system's display face.
// Any thread; the text is drawn on the caller's own image.

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPointF>
#include <QRectF>
#include <QString>

enum class RenderFontWeight { medium, semibold, bold };

struct RenderTextLine {
    QString text;
    QFont font;
    double width = 0;   // advance of the whole line
    double ascent = 0;  // above the baseline
    double descent = 0; // below the baseline

    double height() const { return ascent + descent; }
};

namespace glimra::render {

// A font of `pixelSize` device pixels on `device`.
QFont renderFont(RenderFontWeight weight, double pixelSize, const QPaintDevice& device);

// Trimmed of white space and line breaks at both ends; inner line breaks
// become spaces, since the text is drawn as one line.
QString singleLineText(const std::string& text);

RenderTextLine layoutTextLine(const QString& text, const QFont& font, const QPaintDevice& device);

// Draws the line so that its box (ascent above the baseline to descent below,
// advance wide) has its top-left corner at `boxTopLeft`.
void drawTextLine(QPainter& painter, const RenderTextLine& line, QPointF boxTopLeft, const QColor& color);

} // namespace glimra::render
