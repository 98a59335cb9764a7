/*
 * Turns numbers and sizes into short display texts. The whole-number texts for doubles go through
 * truncated(), which makes any double fit for an integer conversion first.
 */
#include "Glimra/Editor/EditorValueTexts.hpp"

#include <algorithm>
#include <cmath>

#include <QStringList>

namespace {

// Well inside the range of long long, whose limit is about 9.2e18.
constexpr double kLargestShownMagnitude = 1e15;

} // namespace

namespace glimra::editor {

long long truncated(double value) {
    // NaN has to go first: clamp would pass it through, and converting it to an integer is
    // undefined. Infinity needs no case of its own, as clamp brings it to the limit.
    if (std::isnan(value)) return 0;
    return static_cast<long long>(std::trunc(std::clamp(value, -kLargestShownMagnitude, kLargestShownMagnitude)));
}

QString qualityText(double quality) { return QString::number(truncated(quality * 100)) + QLatin1Char('%'); }

QString strokeWidthText(double width) { return QString::number(truncated(width)) + QStringLiteral(" pt"); }

QString blurText(double intensity) { return QString::number(truncated(intensity)); }

QString loupeText(double magnification) { return QString::asprintf("%.1f", magnification) + QString(QChar(0x00D7)); }

QString sliderValueText(double value, const QString& unit) {
    return QString::asprintf("%lld", truncated(value)) + QLatin1Char(' ') + unit;
}

} // namespace glimra::editor

namespace glimra::stitch {

QString stepsText(const std::vector<double>& steps) {
    QStringList parts;
    for (const double step : steps) {
        // Skipped before truncated(), which would show NaN as +0px.
        if (!std::isfinite(step)) continue;
        parts << QStringLiteral("+") + QString::number(glimra::editor::truncated(step)) + QStringLiteral("px");
    }
    // Without this, a list with no finite step would read as a bare pair of brackets.
    if (parts.isEmpty()) return {};
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString resultSizeText(QSize pixels) {
    return QString::number(pixels.width()) + QStringLiteral(" \u00D7 ") + QString::number(pixels.height()) +
           QStringLiteral(" px");
}

QString frameSizeText(QSize pixels) {
    return QString::number(pixels.width()) + QStringLiteral("\u00D7") + QString::number(pixels.height());
}

} // namespace glimra::stitch
