#pragma once
// Small label builders shared by the feedback and diagnostics views: a plain
// text in a style and colour, a symbol, a symbol followed by text, and the
// monospaced face.
// Texts are plain, never rich. GUI thread only.

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

#include "VeskKitUI/Icons/VeskIconRegistry.hpp"

namespace vesk {

QLabel* plainLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);
QLabel* symbolLabel(VeskSymbol symbol, int size, const QColor& color, QWidget* parent = nullptr);
// The symbol and the text side by side, as one row widget.
QWidget* symbolTextLabel(VeskSymbol symbol, const QString& text, const QFont& font, const QColor& color,
                         QWidget* parent = nullptr);
void setTextColor(QWidget& widget, const QColor& color);
// The same size and weight in the monospaced face.
QFont monospaced(QFont font);
QString qtext(const std::string& text);

} // namespace vesk
