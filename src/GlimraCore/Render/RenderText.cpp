/*
 * Prepares and draws single lines of text whose size is given in device pixels. The device passed
 * in sets both the font's point size and the metrics, so a line should be laid out for the device
 * it is drawn on, or its box will not fit the glyphs.
 */
#include "GlimraCore/Render/RenderText.hpp"

#include <QFontMetricsF>
#include <QStringList>

namespace {
constexpr double kPointsPerInch = 72;
} // namespace

namespace glimra::render {

// At 96 dpi, 13.5 pixels become 10.125 points, which Qt resolves back to 13.5 pixels on that
// device.
QFont renderFont(RenderFontWeight weight, double pixelSize, const QPaintDevice& device) {
    QFont font;
    font.setFamilies(QStringList{QStringLiteral("Inter Display"), QStringLiteral("Inter")});
    switch (weight) {
    case RenderFontWeight::medium: font.setWeight(QFont::Medium); break;
    case RenderFontWeight::semibold: font.setWeight(QFont::DemiBold); break;
    case RenderFontWeight::bold: font.setWeight(QFont::Bold); break;
    }
    // Point sizes keep the fraction that setPixelSize would round away.
    font.setPointSizeF(pixelSize * kPointsPerInch / device.logicalDpiY());
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QString singleLineText(const std::string& text) {
    QString line = QString::fromStdString(text).trimmed();
    for (QChar& ch : line)
        if (ch == u'\n' || ch == u'\r' || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator) ch = u' ';
    return line;
}

RenderTextLine layoutTextLine(const QString& text, const QFont& font, const QPaintDevice& device) {
    const QFontMetricsF metrics(font, &device);
    return {text, font, metrics.horizontalAdvance(text), metrics.ascent(), metrics.descent()};
}

void drawTextLine(QPainter& painter, const RenderTextLine& line, QPointF boxTopLeft, const QColor& color) {
    painter.save();
    painter.setFont(line.font);
    painter.setPen(color);
    // Qt takes this point as the start of the baseline, so the ascent moves it down from the box's
    // top.
    painter.drawText(QPointF(boxTopLeft.x(), boxTopLeft.y() + line.ascent), line.text);
    painter.restore();
}

} // namespace glimra::render
