/*
 * Reserves room for changing digits by measuring a text with its digits swapped for the font's
 * widest one. For a label the width comes from font metrics and margins; a button is made to
 * measure itself.
 */
#include "VeskKitUI/Foundation/VeskStableDigits.hpp"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>

namespace vesk {

QString widestDigitsForm(const QString& text, const QFontMetrics& metrics) {
    QChar widest = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (metrics.horizontalAdvance(QLatin1Char(d)) > metrics.horizontalAdvance(widest)) widest = QLatin1Char(d);
    QString result = text;
    for (QChar& c : result)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) c = widest;
    return result;
}

void setStableDigitsText(QLabel* label, const QString& text) {
    if (!label) return;
    const QFontMetrics metrics(label->font());
    // QLabel's margin() applies on both sides, on top of the contents margins.
    const int margins = label->contentsMargins().left() + label->contentsMargins().right() + 2 * label->margin();
    label->setMinimumWidth(metrics.horizontalAdvance(widestDigitsForm(text, metrics)) + margins);
    // The minimum width above is refreshed even when the text is unchanged, so a new font still
    // counts.
    if (label->text() != text) label->setText(text);
}

void setStableDigitsText(QAbstractButton* button, const QString& text) {
    if (!button) return;
    const QString widest = widestDigitsForm(text, QFontMetrics(button->font()));
    // The size hint comes from the button's own style and padding.
    button->setText(widest);
    const int width = button->sizeHint().width();
    button->setText(text);
    button->setMinimumWidth(width);
}

} // namespace vesk
