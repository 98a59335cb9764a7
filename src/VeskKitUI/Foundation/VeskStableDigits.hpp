#pragma once
// Keeps counters and clocks from changing width as their digits change. The
// text font's digits differ in width and Qt here cannot switch on tabular
// figures, so the widget reserves the width the text would have if every
// digit were the font's widest one. GUI thread only.

#include <QString>

class QAbstractButton;
class QFontMetrics;
class QLabel;

namespace vesk {

// `text` with every decimal digit replaced by the widest digit of `metrics`.
QString widestDigitsForm(const QString& text, const QFontMetrics& metrics);

// Sets the label's text and a minimum width that fits any digits in it.
void setStableDigitsText(QLabel* label, const QString& text);
// Likewise for a button: its minimum width is its size hint for the widest
// digits.
void setStableDigitsText(QAbstractButton* button, const QString& text);

} // namespace vesk
