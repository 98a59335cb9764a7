#pragma once
// Small pieces the editor's and stitch page's cards share: a header (symbol
// and semibold 13-point text), captions and monospaced value texts in the
// glass tokens, and continuous accent sliders. GUI thread only.

#include <QString>

#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

class QColor;
class QLabel;
class QWidget;
class VeskSlider;

namespace glimra::editor {

QString css(const QColor& colour);
// A header row; `title` receives the text label.
QWidget* cardHeader(VeskSymbol symbol, QLabel*& title, double points = 13);
QLabel* captionLabel();
QLabel* valueLabel();
// A slider over minimum...maximum with no visible steps.
VeskSlider* continuousSlider(double minimum, double maximum);
// Sets the text only when it differs.
void setLabelText(QLabel& label, const QString& text);

} // namespace glimra::editor
