#pragma once
// The value texts beside the editor's sliders and in the stitch page: whole
// numbers are truncated toward zero, one-decimal values rounded by the
// formatter. Independent of the user's locale. Any thread.

#include <vector>

#include <QSize>
#include <QString>

namespace glimra::editor {

// Toward zero; 0 for NaN, clamped far outside any slider's range.
long long truncated(double value);

QString qualityText(double quality);     // 0.92 -> "92%"
QString strokeWidthText(double width);   // 15.9 -> "15 pt"
QString blurText(double intensity);      // 16.0 -> "16"
QString loupeText(double magnification); // 3.46 -> "3.5×"
// The beautify card's slider rows: "%lld" of the value, a blank and the unit.
QString sliderValueText(double value, const QString& unit);

} // namespace glimra::editor

namespace glimra::stitch {

// "(+612px, +598px)"; steps that are not finite are left out; empty when none remain.
QString stepsText(const std::vector<double>& steps);
// "1440 × 5210 px"
QString resultSizeText(QSize pixels);
// "1440×5210"
QString frameSizeText(QSize pixels);

} // namespace glimra::stitch
